// The measures engine's working picture of a file's inventory: per unique area one collection,
// in it one entry per unique existing item or per item a measure adds, each with the cost and
// savings records of the measures that touched it. Rebuilt from the file, never stored.
#pragma once

#include "app/unique_area_items.h"
#include "model/fuel_consumption.h"

#include <QList>
#include <QString>

#include <memory>
#include <vector>

namespace kirn {

class ControlTarget;
class TransformationActionV1;

using TFuelConsumptionArray = std::vector<TFuelConsumptionKeyValuePair>;

enum class TProposalViewItemType { original, removed, added, exchanged, changeCount, associated };

// The state of one entry after one measure (or before any, with an empty responsibleMeasureID).
// Consumption totals are per single area; the entry's area multiplicity weighs them.
class TCostAndSavingsValueAfterMeasure {
public:
    // Every array a fresh six-fuel array of zeros.
    TCostAndSavingsValueAfterMeasure();

    QString responsibleMeasureID;
    double itemCost = 0;
    // 64 bits: a group's sum record adds the counts of every copy of every area.
    qint64 itemCount = 0;
    double itemPrice = 0;
    double installationCost = 0;
    double installationPrice = 0;
    double maintenanceItemCost = 0;
    double maintenanceLaborCost = 0;
    double maintenanceOtherCost = 0;
    double itemTaxMaterial = 0;
    double itemTaxInstallation = 0;
    TFuelConsumptionArray energyConsumptionRatePerItem;
    TFuelConsumptionArray energyConsumptionTotalPerSingleAreaNonPeak;
    TFuelConsumptionArray energyConsumptionTotalPerSingleAreaAfterControlSavingsNonPeak;
    TFuelConsumptionArray energySavingsTotalForControlNonPeak;
    TFuelConsumptionArray energyConsumptionTotalPerSingleAreaInPeak;
    TFuelConsumptionArray energyConsumptionTotalPerSingleAreaAfterControlSavingsInPeak;
    TFuelConsumptionArray energySavingsTotalForControlInPeak;
    bool useDeemedSavings = false;
    TFuelConsumptionArray deemedSavings;

    // Adds the consumption of count units at the rates for the schedule (hours per year, of which
    // inPeak in peak); deemed savings stand for the yearly non-peak total instead. The after-control
    // totals become copies of the totals.
    void AddConsumption(double schedule, double inPeak, qint32 count);
};

using TCostAndSavingsValues = std::vector<std::unique_ptr<TCostAndSavingsValueAfterMeasure>>;

class TProposalViewItemData {
public:
    TProposalViewItemData(qint32 itemCount, TProposalViewItemType itemType, const QString &title,
        const QString &detail1, const QString &detail2, const QString &itemHash, const QString &transformationID,
        const QString &tag, const TFuelConsumptionArray &energyConsumption, TOperatingScheduleAndCountPairs osPairs,
        bool hasPhotos, double multiplier, bool isControl, double controlSavingsPercentage);
    // A copy of the source's identity, counts, schedules and consumption for an item a measure
    // names but the data lacks; costs, identifiers and records are not copied.
    TProposalViewItemData(const TProposalViewItemData &source, const QString &transformationID,
        const QString &operation, const QString &measureID);

    double GetTotalCost() const { return modifiedMaterialCost + modifiedLaborCost; }
    double GetTotalPrice() const { return modifiedMaterialPrice + modifiedLaborPrice; }
    // Per fuel: the last record's consumption per unit less the first record's (with deemed
    // savings the last record's alone); empty for an untouched entry.
    TFuelConsumptionArray GetEnergySavingsKWh() const;
    TFuelConsumptionArray GetEnergySavingsKWhInPeak() const;
    // The first and last records; none without records.
    const TCostAndSavingsValueAfterMeasure *FirstRecord() const;
    const TCostAndSavingsValueAfterMeasure *LastRecord() const;

    qint32 itemCount = 0;
    TProposalViewItemType itemType = TProposalViewItemType::original;
    QString title;
    QString detail1;
    QString detail2;
    QString originalItemHash;
    QString originalTitle;
    QString transformationID;
    QString Tag;
    TFuelConsumptionArray originalEnergyConsumption;
    TFuelConsumptionArray modifiedEnergyConsumption;
    TFuelConsumptionArray modifiedDeemedSavings;
    bool useDeemedSavings = false;
    double modifiedLaborCost = 0;
    double modifiedMaterialCost = 0;
    double modifiedLaborPrice = 0;
    double modifiedMaterialPrice = 0;
    double modifiedMaintenanceItemCost = 0;
    double modifiedMaintenanceLaborCost = 0;
    double modifiedMaintenanceOtherCost = 0;
    double optionalDeinstallationCost = 0;
    double estimatedLifetimeYears = 5.0;
    double multiplier = 1.0;
    bool hasPhotos = false;
    TOperatingScheduleAndCountPairs osAndCountPairs;
    double modifiedMaterialTax = 0;
    double modifiedInstallationTax = 0;
    bool isControl = false;
    bool isNetworkControl = false;
    QString networkControlLocation;
    double controlSavingsPercentageOriginal = 0;
    double controlSavingsPercentageProposal = 0;
    QString ClassIdentifier;
    QString measureID;
    QString originalMeasureID;
    qint32 areaMultiplicty = 1;
    QString responsibleMeasureID;
    // The control targets that apply to a control entry; they belong to the measures document.
    QList<ControlTarget *> controlTargets;
    TCostAndSavingsValues measureCostAndSavings;
    QString associatedMeasureID;
    QString associatedTransformationID;
    qint32 availableIndicator = 0;
    QString installationDateTime;
};

using TProposalViewItemDataList = std::vector<std::unique_ptr<TProposalViewItemData>>;

// The entries of one unique area.
class TAreaViewItemDataCollection {
public:
    TAreaViewItemDataCollection(const QString &areaID, qint32 areaMultiplicity)
        : areaID(areaID)
        , areaMultiplicity(areaMultiplicity)
    {
    }
    void AddItem(std::unique_ptr<TProposalViewItemData> item) { items.push_back(std::move(item)); }

    TProposalViewItemDataList items;
    QString areaID;
    qint32 areaMultiplicity = 1;
};

// Some entries of one area; the entries stay owned by their collection.
class TAreaVIDProjection {
public:
    QList<TProposalViewItemData *> items;
    QString areaID;
};

// The unit costs, prices, taxes and lifetime of the item an action installs, taken onto the entry.
void CopyActionUnitValues(const TransformationActionV1 &action, TProposalViewItemData &entry);

// A per-energy line of the proposal screen's control energy-reduction editor.
class TAggregatedEnergyEntry {
public:
    double Cost() const { return 0.0; }

    double laborPrice = 0;
    double materiaPrice = 0;
    double maintananceCost = 0;
    double costPerEnergyUnit = 0;
    bool costPerEnergyUnitAvailable = false;
    double energyOriginal = 0;
    double energyProposal = 0;
    double controlEnergyValueFactorOriginal = 0;
    double controlEnergyValueFactorProposal = 0;
    bool isOverridden = false;
};

} // namespace kirn
