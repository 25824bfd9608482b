/*
 * Turns a view into readable text through a table indexed by the enum's ordinal.
 */
#include "app/view_enum.h"

#include <array>

namespace kirn {

QString ViewEnumName(TViewEnum view)
{
    static const std::array<const char *, 24> names
        = { "None", "Welcome", "Home", "Account", "CaseData", "ClientInfo", "MeasuresAndNotes", "NotePhoto",
              "CaseComplete", "Synchronize", "OperatingSchedules", "NewOperatingSchedule", "ViewEditOperatingSchedule",
              "PhotoDevice", "NewFileWithProgram", "NewTieredCost", "ViewEditTieredCost", "BuildingInfo", "Attachments",
              "PopOverrideControlEnergyReduction", "PopMeasureInfo", "ListViewDisplay", "EditProposalNew", "Drawings" };
    // The table must follow the enum's order: CaseData is 4 and finds names[4]. A value past the
    // table, such as 24, comes back as its number.
    const auto ordinal = static_cast<std::size_t>(view);
    return ordinal < names.size() ? QString::fromLatin1(names[ordinal]) : QString::number(ordinal);
}

} // namespace kirn
