// The inventory counts of the application object.
#include "app/area_visibility.h"
#include "app/case_engines.h"
#include "app/count_weight.h"
#include "app/vo_application.h"
#include "helpers/log.h"
#include "model/ibf_area.h"
#include "model/ibf_area_item.h"
#include "model/ibf_file.h"
#include "model/json/measures.h"
#include "model/json/transformation.h"

namespace kirn {

// Each visible area adds its weight, not just one: visible areas with counts 4, 0 and none give 4
// + 1 + 1 = 6. A hidden area adds nothing, whatever its count.
qint32 TVOApplication::GetAreaCount(const TIBF_File *file) const
{
    qint32 count = 0;
    for (const TIBF_Area *area : file->Areas()) {
        if (IsAreaVisible(area))
            count += CountWeight(area->AreaCount());
    }
    return count;
}

qint32 TVOApplication::GetAreaItemCount(const TIBF_File *file) const
{
    // Taken once for the whole file: item visibility depends on the file's type and last stage,
    // while area visibility needs neither.
    const qint32 lastStageID = GetLastStageID(file);
    qint32 count = 0;
    for (const TIBF_Area *area : file->Areas()) {
        if (!IsAreaVisible(area))
            continue;
        for (const TIBF_AreaItem *item : area->AreaItems()) {
            // The area's weight multiplies every item, so an area counted 3 times with an item
            // counted 5 times adds 15, and an item without a count in that area adds 3.
            if (IsAreaItemVisible(item, file->FileType(), lastStageID))
                count += CountWeight(area->AreaCount()) * CountWeight(item->ItemCount());
        }
    }
    return count;
}

qint32 TVOApplication::GetAreaItemExistingCount(const TIBF_File *file) const
{
    return GetAreaItemCount(file);
}

qint32 TVOApplication::GetAreaItemRecommendationCount(TIBF_File *file) const
{
    std::unique_ptr<CaseMeasuresEngine> engine = GCaseEngines().CreateMeasuresEngine();
    if (!engine)
        return 0;
    try {
        // Reading the file's texts can raise here. Only Error is turned into a count of 0; an
        // exception of another type still reaches the caller.
        engine->SetFile(file);
    } catch (const Error &error) {
        // Measures, proposals or configuration that do not read: the screens show the rest.
        Log(ltExcept,
            QStringLiteral("GetAreaItemRecommendationCount: the measures of file %1 cannot be read: %2")
                .arg(file->FileID(), error.message()));
        return 0;
    }
    const TMeasures *measures = engine->GetMeasures();
    if (!measures)
        return 0;
    qint32 count = 0;
    for (const auto &measure : measures->items) {
        // Only the measures that collect the file's recommendations; proposal copies would count
        // the same occurrences again.
        if (!measure || measure->usage != QLatin1String(Measure::kUsageCollection))
            continue;
        for (const auto &transformation : measure->transformations) {
            if (!transformation || !transformation->actionV1)
                continue;
            for (const auto &target : transformation->actionV1->targets) {
                // Each live target counts once, without the area and item weights used above: two
                // transformations with 3 and 2 live targets give 5.
                if (target && !target->isDeleted)
                    ++count;
            }
        }
    }
    return count;
}

} // namespace kirn
