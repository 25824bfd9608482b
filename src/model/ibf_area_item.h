// One inventory item of an area: existing equipment or a recommended replacement, with costs,
// counts, schedules, deemed savings and consumption rates per fuel, generic slots whose meaning
// its class mapping gives, and its rules expressions. Each commit recomputes its object hash.
#pragma once

#include "model/class_builder.h"

namespace kirn {

class TIBF_Area;
// Element type of ControlledItems. MappedBy names FControl, the link's reference to the
// controlling item, so the list leads from a control to its links. The controlled item is held in
// the link as the plain QUuid AreaItemLinkID, not as a reference, and has to be looked up by that
// id.
class TIBF_ControlAreaItem;
// Type of the Organization reference, whose row carries NoSync, while the row of the Area
// reference does not.
class TIVF_Organization;

// clang-format off
#define KIRN_MEMBERS_TIBF_AreaItem(E) \
    E(VALUE, QString, ClassIdentifier, Tracked, (DisplayName("Class Identifier"), DetailView(false), ListView(false), StringSize(64)), ()) \
    E(VALUE, Nullable<QString>, MeasureUnit, Tracked, (X, StringSize(100)), ()) \
    E(VALUE, QString, Name, Tracked, (DisplayName("Name"), D, L, StringSize(128)), ()) \
    E(VALUE, Nullable<bool>, IsRecommendationItem, Tracked, (DisplayName("IsRecommendationItem"), D, Group("Recommendation Item"), X), ()) \
    E(VALUE, Nullable<bool>, IsExistingAndRecommended, Tracked, (X), ()) \
    E(VALUE, Nullable<bool>, MustBeChanged, Plain, (X), ()) \
    E(VALUE, Nullable<bool>, IsAllFundingSources, Tracked, (X), ()) \
    E(VALUE, Nullable<double>, MaterialCost, Tracked, (DisplayName("Material Cost"), D, L, Group("Financial"), X), ()) \
    E(VALUE, Nullable<double>, LaborCost, Tracked, (DisplayName("Labor Cost"), D, L, Group("Financial"), X), ()) \
    E(VALUE, Nullable<double>, UnitMaterialCost, Tracked, (DisplayName("Material Cost"), D, L, Group("Financial"), X), ()) \
    E(VALUE, Nullable<double>, UnitLaborCost, Tracked, (DisplayName("Labor Cost"), D, L, Group("Financial"), X), ()) \
    E(VALUE, Nullable<double>, MaintenanceCostPerYear, Tracked, (DisplayName("Other Costs"), D, L, Group("Financial"), X), ()) \
    E(VALUE, Nullable<double>, UtilityUnitIncentive, Tracked, (DisplayName("Utility Unit Incentive"), D, L, Group("Financial"), X), ()) \
    E(REF, TIBF_Area, Area, FArea, Tracked, (DisplayName("Area"), X), ()) \
    E(REF, TIVF_Organization, Organization, FOrganization, Tracked, (DisplayName("Organization"), X), (NoSync)) \
    E(VALUE, DateTime, LastModifiedDate, Plain, (DisplayName("Last Modified Date"), X), ()) \
    E(VALUE, QString, AreaItemHashID, Tracked, (DisplayName("Area Item Hash ID"), X), ()) \
    E(VALUE, Nullable<double>, Operating_Schedule, Tracked, (DisplayName("Operating Schedule"), D, X), ()) \
    E(VALUE, Nullable<double>, Operating_ScheduleInPeak, Tracked, (DisplayName("Operating Schedule in peak demand"), D, X), ()) \
    E(VALUE, Nullable<qint32>, ItemCount, Tracked, (DisplayName("Item Count"), X), ()) \
    E(VALUE, Nullable<double>, UnitQty, Tracked, (), ()) \
    E(VALUE, Nullable<bool>, PowerDensityExempt, Tracked, (DisplayName("Power Density Exempt"), D, L, Group("General"), X), ()) \
    E(VALUE, Nullable<QString>, AllocationName, Tracked, (DisplayName("Financial"), D, Group("Allocation Name")), ()) \
    E(VALUE, Nullable<double>, DeemedSavingElectricity, Tracked, (DisplayName("Deemed Saving Electricity"), D, Group("Deemed Savings")), ()) \
    E(VALUE, Nullable<double>, DeemedSavingGas, Tracked, (DisplayName("Deemed Saving Gas"), D, Group("Deemed Savings")), ()) \
    E(VALUE, Nullable<double>, DeemedSavingOil, Tracked, (DisplayName("Deemed Saving Oil"), D, Group("Deemed Savings")), ()) \
    E(VALUE, Nullable<double>, DeemedSavingWater, Tracked, (DisplayName("Deemed Saving Water"), D, Group("Deemed Savings")), ()) \
    E(VALUE, Nullable<double>, DeemedSavingPropane, Tracked, (), ()) \
    E(VALUE, Nullable<double>, DeemedSavingOther, Tracked, (), ()) \
    E(VALUE, Nullable<double>, EnergyConsumptionRateElectricity, Tracked, (DisplayName("Energy Consumption Rate Electricity"), D, Group("Energy Consumption Rate")), ()) \
    E(VALUE, Nullable<double>, EnergyConsumptionRateGas, Tracked, (DisplayName("Energy Consumption Rate Gas"), D, Group("Energy Consumption Rate")), ()) \
    E(VALUE, Nullable<double>, EnergyConsumptionRateOil, Tracked, (DisplayName("Energy Consumption Rate Oil"), D, Group("Energy Consumption Rate")), ()) \
    E(VALUE, Nullable<double>, EnergyConsumptionRateWater, Tracked, (DisplayName("Energy Consumption Rate Water"), D, Group("Energy Consumption Rate")), ()) \
    E(VALUE, Nullable<double>, EnergyConsumptionRatePropane, Tracked, (), ()) \
    E(VALUE, Nullable<double>, EnergyConsumptionRateOther, Tracked, (), ()) \
    E(VALUE, Nullable<QString>, MeasureID, Tracked, (X, StringSize(64)), ()) \
    E(VALUE, Nullable<QString>, AdditionalNote, Tracked, (X), ()) \
    E(VALUE, Nullable<QString>, InstallerID, Tracked, (X), ()) \
    E(VALUE, Nullable<QString>, Configuration, Plain, (X), ()) \
    E(VALUE, Nullable<QString>, History, Plain, (X), ()) \
    E(VALUE, Nullable<QString>, FilterProperty, Tracked, (X), ()) \
    E(VALUE, Nullable<QString>, DynamicVisibility, Tracked, (X), ()) \
    E(LIST, TIBF_ControlAreaItem, ControlledItems, FControlledItems, (DisplayName("Controlled Items"), DetailView(false), ListView(false), X), (MappedBy{"FControl"})) \
    E(VALUE, Nullable<double>, ControlEnergyConsumptionRateSavingsPercentage, Tracked, (DisplayName("Savings Electricity [%]"), D, Group("Control Savings")), ()) \
    E(SLOTS, SUnlimited, 1, Tracked, (), (ExplicitColumns)) \
    E(SLOTS, S8000, 1, Tracked, (), (ExplicitColumns)) \
    E(SLOTS, S100, 50, Tracked, (), (ExplicitColumns)) \
    E(SLOTS, F, 70, Tracked, (), ()) \
    E(SLOTS, I, 20, Tracked, (), ()) \
    E(SLOTS, B, 50, Direct, (), ()) \
    E(SLOTS, SExpressions, 10, Tracked, (X), ()) \
    E(MEMBER, Nullable<double>, FOtherCosts, ()) \
    E(MEMBER, Nullable<bool>, FUseDeemedSavings, ()) \
    E(MEMBER, Nullable<QString>, FID, ())
// clang-format on

class TIBF_AreaItem : public TBOBaseObject {
    // The rows above are expanded here to declare the members and again in DescribeClass to
    // register them, so a row is the one place to change a field. A MEMBER row such as
    // FUseDeemedSavings gives a field but no property name, which is why its accessors are written
    // by hand below. Among the slot rows, B is Direct and the rest are Tracked.
    KIRN_ENTITY(TIBF_AreaItem, TBOBaseObject)
    KIRN_MEMBERS_TIBF_AreaItem(KIRN_DECLARE)

        public : QString GetClassIdentifier() const override
    {
        // Returned as stored: an empty identifier stays empty here, while TIBF_BuildingInfo and
        // TIBF_ClientInfo put the name of a default mapping in its place.
        return FClassIdentifier;
    }
    // Built from the ten SExpressions slots at each call and returned by value, so a change to the
    // returned list does not reach the slots.
    QStringList GetSExpressions() const override;
    // Deemed savings stand in for the consumption rates (a member the object graph carries).
    const Nullable<bool> &UseDeemedSavings() const { return FUseDeemedSavings; }
    // A stored member written without setter: it tells the store itself.
    void SetUseDeemedSavings(const Nullable<bool> &value)
    {
        // Called without comparing old and new value, so writing the same value again marks the
        // object changed as well. A direct assignment to FUseDeemedSavings elsewhere would leave
        // out this call.
        MarkChanged();
        FUseDeemedSavings = value;
    }
    // Derived from the DynamicVisibility text column at each call. The class has no field for the
    // converted form, so the column stays the one source.
    DynamicVisibilitiesPtr GetDynamicVisibilities() const override;
    // Converts the object to column text and hands it to SetDynamicVisibility instead of assigning
    // the field, so the write takes the same path as another write of that Tracked column.
    void SetDynamicVisibilities(const JSONDynamicVisibilities *value) override;
    // Stamps LastModifiedDate with the current UTC time and keeps AreaItemHashID equal to the
    // object hash (reporting it only when it changes).
    void OnSaving() override;
};

} // namespace kirn

#include "model/ibf_area.h"
#include "model/ibf_control_area_item.h"
#include "model/ivf_organization.h"
