// The screens of the main window. The order is fixed: a view's ordinal appears in messages.
#pragma once

#include <QString>

namespace kirn {

enum class TViewEnum {
    None,
    Welcome,
    Home,
    Account,
    CaseData,
    ClientInfo,
    MeasuresAndNotes,
    NotePhoto,
    CaseComplete,
    Synchronize,
    OperatingSchedules,
    NewOperatingSchedule,
    ViewEditOperatingSchedule,
    PhotoDevice,
    NewFileWithProgram,
    NewTieredCost,
    ViewEditTieredCost,
    BuildingInfo,
    Attachments,
    PopOverrideControlEnergyReduction,
    PopMeasureInfo,
    ListViewDisplay,
    EditProposalNew,
    Drawings,
};

// The value's name as declared ("CaseData"), for log lines and tests.
QString ViewEnumName(TViewEnum view);

} // namespace kirn
