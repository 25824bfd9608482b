/*
 * Gathers a file's areas under their comparison identifier's text, each area joining the first
 * group with an equal key or starting a new one, and then sorts the groups.
 */
#include "app/unique_areas.h"

#include "app/case_finders.h"
#include "app/unique_order.h"
#include "model/ibf_area.h"
#include "model/ibf_file.h"

namespace kirn {

TUniqueAreas::TUniqueAreas(const TIBF_File *file)
{
    Collect(file);
}

void TUniqueAreas::Collect(const TIBF_File *file)
{
    Items.clear();
    for (TIBF_Area *area : file->Areas()) {
        const QString key = AreaCompareIDText(area);
        auto group = std::find_if(Items.begin(), Items.end(), [&](const auto &each) { return each->hash == key; });
        if (group == Items.end()) {
            Items.push_back(std::make_unique<TUniqueArea>(key));
            group = std::prev(Items.end());
        }
        (*group)->areas.append(area);
    }
    // Only the first area in file order gives the date; a newer area later in the group does not
    // move it.
    SortNewestFirst(Items, [](const TUniqueArea &group) { return group.areas.first()->LastModifiedDate(); });
}

} // namespace kirn
