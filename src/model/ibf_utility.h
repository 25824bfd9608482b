// A utility account of a file with its price tiers.
#pragma once

#include "model/class_builder.h"

namespace kirn {

// The full class arrives with ibf_file.h at the end of the header, after both classes here are
// defined.
class TIBF_File;
// The two classes refer to each other, so one has to be named ahead: TIBF_Utility declares its
// TieredCosts list before TIBF_TieredCost is defined.
class TIBF_TieredCost;

// clang-format off
#define KIRN_MEMBERS_TIBF_Utility(E) \
    E(VALUE, Nullable<double>, Cost, Tracked, (D, L, DisplayName("Cost")), ()) \
    E(REF, TIBF_File, _File, FFile, Tracked, (DisplayName("File")), ()) \
    E(VALUE, Nullable<double>, Usage, Tracked, (D, L, DisplayName("Usage")), ()) \
    E(LIST, TIBF_TieredCost, TieredCosts, FTieredCosts, (D, Group("General"), DisplayName("Tiered Costs")), (MappedBy{"FUtility"})) \
    E(VALUE, QString, Name, Tracked, (D, L, Group("General"), DisplayName("Name"), Required), ()) \
    E(VALUE, QString, FuelType, Tracked, (D, L, Group("General"), DisplayName("Fuel Type"), Required, ValueList("ZAZ_FuelType", false)), ()) \
    E(VALUE, Nullable<double>, UsagePeak, Tracked, (D, L, DisplayName("Usage Peak")), ()) \
    E(VALUE, Nullable<double>, CostPeak, Tracked, (D, L, DisplayName("Cost Peak")), ()) \
    E(VALUE, Nullable<QString>, AccountNumber, Tracked, (D, L, Group("General"), DisplayName("Account Number")), ()) \
    E(VALUE_M, Nullable<QString>, JSONData, FJSONDatd, Tracked, (), ()) \
    E(VALUE, Nullable<double>, UnitCost, Tracked, (), ()) \
    E(VALUE, Nullable<double>, UnitCostPeak, Tracked, (), ()) \
    E(VALUE, Nullable<QString>, FuelUnit, Tracked, (), ())

// The field name FUtility is also the MappedBy text of TieredCosts, so the two must change
// together. CostPerUnit and MaxUnit are marked Required and yet are nullable, so code that reads a
// tier still has to handle an unset number.
#define KIRN_MEMBERS_TIBF_TieredCost(E) \
    E(VALUE, Nullable<double>, CostPerUnit, Tracked, (D, L, Group("General"), DisplayName("Cost per unit"), Required), ()) \
    E(VALUE, Nullable<double>, MaxUnit, Tracked, (D, L, Group("General"), DisplayName("Max Units"), Required), ()) \
    E(VALUE, QString, Name, Tracked, (D, L, Group("General"), DisplayName("Name"), Required), ()) \
    E(REF, TIBF_Utility, Utility, FUtility, Tracked, (DisplayName("Backlink")), ())
// clang-format on

class TIBF_Utility : public TBOBaseObject {
    // JSONData is declared with VALUE_M, which names its field explicitly, because that field is
    // FJSONDatd and does not follow the usual F plus property name. Code that uses the field
    // directly needs this exact spelling.
    KIRN_ENTITY(TIBF_Utility, TBOBaseObject)
    KIRN_MEMBERS_TIBF_Utility(KIRN_DECLARE)
};

// One price tier of a utility.
class TIBF_TieredCost : public TBOBaseObject {
    // A tier stores MaxUnit but no minimum and no position number, so a single tier does not tell
    // where its range begins.
    KIRN_ENTITY(TIBF_TieredCost, TBOBaseObject)
    KIRN_MEMBERS_TIBF_TieredCost(KIRN_DECLARE)
};

} // namespace kirn

#include "model/ibf_file.h"
