// The building record of a file: type and status, facility label, total area, year built and the
// generic slots whose meaning the program's class mapping defines.
#pragma once

#include "model/class_builder.h"

namespace kirn {

// clang-format off
#define KIRN_MEMBERS_TIBF_BuildingInfo(E) \
    E(VALUE, Nullable<QString>, ClassIdentifier, Tracked, (DisplayName("Class Identifier"), DetailView(false), ListView(false)), ()) \
    E(VALUE, QString, BuildingType, Tracked, (DisplayName("Building Type"), D, L, Group("General"), ValueList("ZAZ_VL_BuildingType", true), StringSize(100)), ()) \
    E(VALUE, QString, FacilityLabel, Tracked, (DisplayName("Facility Label"), D, L, Group("General"), StringSize(100)), ()) \
    E(VALUE, Nullable<double>, TotalArea, Tracked, (DisplayName("Total Area"), D, L, Group("General")), ()) \
    E(VALUE, Nullable<qint32>, YearBuilt, Tracked, (DisplayName("Year Built"), D, L, Group("General")), ()) \
    E(VALUE, QString, BuildingStatus, Tracked, (DisplayName("Building Status"), D, L, Group("General"), ValueList("ZAZ_VL_BuildingStatus", true), StringSize(100)), ()) \
    E(VALUE, QString, ProposedPowerDensity, Tracked, (DisplayName("Proposed Power Density")), ()) \
    E(VALUE, Nullable<QString>, DynamicVisibility, Tracked, (X), ()) \
    E(VALUE, Nullable<QString>, Notes, Plain, (X), ()) \
    E(SLOTS, SExpressions, 5, Tracked, (), ()) \
    E(SLOTS, SUnlimited, 1, Tracked, (), ()) \
    E(SLOTS, S8000, 1, Tracked, (), ()) \
    E(SLOTS, S100, 50, Tracked, (), ()) \
    E(SLOTS, F, 70, Tracked, (), ()) \
    E(SLOTS, I, 20, Tracked, (), ()) \
    E(SLOTS, B, 50, Direct, (), ())
// clang-format on

class TIBF_BuildingInfo : public TBOBaseObject {
    KIRN_ENTITY(TIBF_BuildingInfo, TBOBaseObject)
    KIRN_MEMBERS_TIBF_BuildingInfo(KIRN_DECLARE)

        public :
        // The class identifier, or "DefaultBuildingInfoMapping" when it is missing or empty.
        QString GetClassIdentifier() const override;
    QStringList GetSExpressions() const override;
    DynamicVisibilitiesPtr GetDynamicVisibilities() const override;
    void SetDynamicVisibilities(const JSONDynamicVisibilities *value) override;
};

} // namespace kirn
