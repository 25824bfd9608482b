// A named operating schedule of a file: hours per year and in peak demand.
#pragma once

#include "model/class_builder.h"

namespace kirn {

class TIBF_File;

// clang-format off
#define KIRN_MEMBERS_TIBF_OperatingSchedule(E) \
    E(VALUE, QString, Name, Tracked, (D, L, Group("General"), DisplayName("Name"), Required), ()) \
    E(REF, TIBF_File, _File, FFile, Tracked, (DisplayName("Backlink")), ()) \
    E(VALUE, Nullable<double>, HoursPerYear, Tracked, (D, L, Group("General"), DisplayName("Hours Per Year")), ()) \
    E(VALUE, Nullable<double>, HoursPerYearInPeak, Tracked, (D, L, Group("General"), DisplayName("Hours Per Year in peak demand")), ())
// clang-format on

class TIBF_OperatingSchedule : public TBOBaseObject {
    KIRN_ENTITY(TIBF_OperatingSchedule, TBOBaseObject)
    KIRN_MEMBERS_TIBF_OperatingSchedule(KIRN_DECLARE)
};

} // namespace kirn

#include "model/ibf_file.h"
