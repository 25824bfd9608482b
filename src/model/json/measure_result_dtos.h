// The computed results of a file's proposals: per proposal the case totals, one projection per
// unique item with its occurrences in the areas, and copies of the client, building and user data
// the report page shows. The synchronisation stores all proposals' results in the file's
// "ProposalResults" column; the proposal screen serves the last one to its report page. Each record
// owns what it holds.
#pragma once

#include "model/json/json_members.h"
#include "model/json/vlx_model_user.h"

namespace kirn {

// The definitions below follow this same order, parts before the records that hold them, and must
// keep it. JsonArray overrides appendNew with T& as its return type, which the compiler accepts
// only once T is complete and known to derive from ReflectedObject; having its name declared is
// not enough.
class ProposalCostItem;
class ProposalResultProjectionToFileEnergyKeyValuePair;
class ProposalResultProjectionToFile;
class ProposalResultProjectionUniqueItemEnergySavings;
class ProposalResultProjectionToUniqueItemOccurence;
class ProposalResultProjectionToUniqueItemPhotoURI;
class ProposalResultProjectionToUniqueItem;
class ProposalResultCostItem;
class ProposalClientInfo;
class ProposalBuildingInfo;
class ProposalResultProjections;
class AllProposalResults;

// clang-format off
#define KIRN_JSON_MEMBERS_ProposalCostItem(E) \
    E(double, netCost) \
    E(double, margin) \
    E(double, totalCost)

// A member list is expanded twice, once into data members and once into their descriptions, so an
// entry added to it is also read and written. A type with a comma outside parentheses would be
// split into two macro arguments, and a // comment inside a list would swallow the lines joined
// after it.
#define KIRN_JSON_MEMBERS_ProposalResultProjectionToFileEnergyKeyValuePair(E) \
    E(QString, energyType) \
    E(double, value)

// SIR and NPV declare their keys because the naming rule would lower the first letter and give sIR
// and nPV. Several arrays go under a shorter key than their member name:
// energyCostSavingsPerYearNonPeak is written as savingsPerYearNonPeak, and
// totalEnergyReductionPerYearInPeak as energyReductionPerYearInPeak. Code working on the JSON has
// to use the key, not the member name.
#define KIRN_JSON_MEMBERS_ProposalResultProjectionToFile(E) \
    E(std::unique_ptr<ProposalCostItem>, totalItemCost) \
    E(std::unique_ptr<ProposalCostItem>, totalInstallationCost) \
    E(std::unique_ptr<ProposalCostItem>, incentiveAmount) \
    E(std::unique_ptr<ProposalCostItem>, proposalIncentiveAmount) \
    E(std::unique_ptr<ProposalCostItem>, proposalFundingSourceIncentiveAmount) \
    E(std::unique_ptr<ProposalCostItem>, proposalTotalAdditonalCosts) \
    E(double, savingsPerYear) \
    E(double, simplePaybackYears) \
    E(double, SIR, JsonKey("SIR")) \
    E(double, NPV, JsonKey("NPV")) \
    E(JsonArray<ProposalResultProjectionToFileEnergyKeyValuePair>, energyCostSavingsPerYearNonPeak, \
        JsonKey("savingsPerYearNonPeak")) \
    E(JsonArray<ProposalResultProjectionToFileEnergyKeyValuePair>, totalEnergyReductionPerYearNonPeak, \
        JsonKey("energyReductionPerYearNonPeak")) \
    E(JsonArray<ProposalResultProjectionToFileEnergyKeyValuePair>, totalEnergySavingsOfControlsPerYearNonPeak, \
        JsonKey("energySavingsOfControlsPerYearNonPeak")) \
    E(JsonArray<ProposalResultProjectionToFileEnergyKeyValuePair>, energyCostSavingsOfControlsPerYearNonPeak, \
        JsonKey("energyCostSavingsOfControlsPerYearNonPeak")) \
    E(JsonArray<ProposalResultProjectionToFileEnergyKeyValuePair>, energyCostSavingsPerYearInPeak, \
        JsonKey("savingsPerYearInPeak")) \
    E(JsonArray<ProposalResultProjectionToFileEnergyKeyValuePair>, totalEnergyReductionPerYearInPeak, \
        JsonKey("energyReductionPerYearInPeak")) \
    E(JsonArray<ProposalResultProjectionToFileEnergyKeyValuePair>, totalEnergySavingsOfControlsPerYearInPeak, \
        JsonKey("energySavingsOfControlsPerYearInPeak")) \
    E(JsonArray<ProposalResultProjectionToFileEnergyKeyValuePair>, energyCostSavingsOfControlsPerYearInPeak, \
        JsonKey("energyCostSavingsOfControlsPerYearInPeak"))

// Of these amounts GetTotalCostSavingsPerYear adds up energyCostSavingsPerYear alone; the in-peak
// and deemed values do not enter its result.
#define KIRN_JSON_MEMBERS_ProposalResultProjectionUniqueItemEnergySavings(E) \
    E(QString, energyType) \
    E(double, energySavingsPerYear) \
    E(double, energySavingsPerYearInPeak) \
    E(double, energyCostSavingsPerYear) \
    E(double, energyCostSavingsPerYearInPeak) \
    E(double, originalEnergyConsumptionPerYear) \
    E(double, originalEnergyConsumptionPerYearInPeak) \
    E(double, deemedSavingsPerYear)

// The installation date is a text member, so the marshaller's date format does not apply and
// whoever fills it chooses the form. Members without a JsonKey take their key from their name:
// renaming one, even by a letter, means that documents already stored no longer fill it.
#define KIRN_JSON_MEMBERS_ProposalResultProjectionToUniqueItemOccurence(E) \
    E(QString, area) \
    E(QString, areaCompareId) \
    E(qint32, existingCount) \
    E(qint32, recommendedCount) \
    E(double, operatingSchedule) \
    E(double, operatingScheduleInPeak) \
    E(qint32, availableIndicator) \
    E(QString, installationDateTime)

#define KIRN_JSON_MEMBERS_ProposalResultProjectionToUniqueItemPhotoURI(E) \
    E(QString, text) \
    E(QString, uri)

// The key of recommendedNote differs from the member name by one letter and has to stay as it is:
// with another key, reading a stored document would leave the note empty without any error.
#define KIRN_JSON_MEMBERS_ProposalResultProjectionToUniqueItem(E) \
    E(QString, name) \
    E(QString, measureID) \
    E(QString, classIdentifier) \
    E(qint64, count) \
    E(QString, originalName) \
    E(QString, originalMeasureID) \
    E(qint64, originalCount) \
    E(double, materialCost) \
    E(double, installationCost) \
    E(double, totalCost) \
    E(double, materialPrice) \
    E(double, installationPrice) \
    E(double, totalPrice) \
    E(double, taxMaterial) \
    E(double, taxInstallation) \
    E(JsonArray<ProposalResultProjectionUniqueItemEnergySavings>, energySavingsAndCostPerYear) \
    E(double, simplePaybackYears) \
    E(bool, useDeemedSavings) \
    E(bool, hasExistingItem) \
    E(bool, hasRecommendedItem) \
    E(bool, isAssociatedItem) \
    E(JsonArray<ProposalResultProjectionToUniqueItemOccurence>, occurences) \
    E(QString, existingNote) \
    E(JsonArray<ProposalResultProjectionToUniqueItemPhotoURI>, existingPhotos) \
    E(QString, recommendedNote, JsonKey("recommenedNote")) \
    E(QString, recommendedMeasureID) \
    E(QString, recommendedTransformationID) \
    E(QString, associatedMeasureID) \
    E(QString, associatedTransformationID)

#define KIRN_JSON_MEMBERS_ProposalResultCostItem(E) \
    E(QString, name) \
    E(double, value)

// The keys start with a capital letter, which the naming rule cannot produce: without its JsonKey,
// Company would be written as company.
#define KIRN_JSON_MEMBERS_ProposalClientInfo(E) \
    E(QString, Company, JsonKey("Company")) \
    E(QString, FirstName, JsonKey("FirstName")) \
    E(QString, LastName, JsonKey("LastName")) \
    E(QString, StreetAddress1, JsonKey("StreetAddress1")) \
    E(QString, StreetAddress2, JsonKey("StreetAddress2")) \
    E(QString, SuiteOrUnit, JsonKey("SuiteOrUnit")) \
    E(QString, City, JsonKey("City")) \
    E(QString, State, JsonKey("State")) \
    E(QString, Zip, JsonKey("Zip"))

#define KIRN_JSON_MEMBERS_ProposalBuildingInfo(E) \
    E(QString, BuildingType, JsonKey("BuildingType")) \
    E(QString, BuildingStatus, JsonKey("BuildingStatus"))

// Unique items and areas use the same record type, so a change to that type's member list alters
// both arrays. The std::unique_ptr members may be absent and need a test before use, while the
// arrays are part of the record and are at worst empty.
#define KIRN_JSON_MEMBERS_ProposalResultProjections(E) \
    E(QString, proposalID) \
    E(QString, proposalName) \
    E(QString, proposalDescription) \
    E(JsonArray<ProposalResultProjectionToUniqueItem>, uniqueItemProjections) \
    E(JsonArray<ProposalResultProjectionToUniqueItem>, areaProjections) \
    E(std::unique_ptr<ProposalResultProjectionToFile>, fileProjection) \
    E(JsonTextArray, usedButMissingUtilities) \
    E(std::unique_ptr<ProposalClientInfo>, clientInfo) \
    E(std::unique_ptr<ProposalBuildingInfo>, buildingInfo) \
    E(QString, fileID) \
    E(JsonArray<ProposalResultCostItem>, additionalCostItems) \
    E(JsonArray<ProposalResultCostItem>, additionalSavingsItems) \
    E(QString, lastChanged) \
    E(QString, lastChangedUserOID) \
    E(std::unique_ptr<TVLXModel_User>, userData) \
    E(QString, fileHash)

// The array sits under the key items because a document has to be a JSON object; a bare array as
// the root is refused on reading.
#define KIRN_JSON_MEMBERS_AllProposalResults(E) \
    E(JsonArray<ProposalResultProjections>, items)
// clang-format on

// Net cost, the margin added to it, and the total.
class ProposalCostItem : public ReflectedObject {
    // The three amounts are independent fields starting at 0. Nothing here recomputes the total:
    // whoever sets a net cost of 100 and a margin of 20 must also set totalCost to 120.
    KIRN_JSON_MODEL(ProposalCostItem)
};

// The record does not say whether its value is money or energy; that follows from the array it
// stands in. Nothing keeps an energy type from appearing twice in one array.
class ProposalResultProjectionToFileEnergyKeyValuePair : public ReflectedObject {
    KIRN_JSON_MODEL(ProposalResultProjectionToFileEnergyKeyValuePair)
};

// The case totals of one proposal.
class ProposalResultProjectionToFile : public ReflectedObject {
    // In a new record the cost items are null, not zero amounts, so each must be created before
    // its netCost or totalCost is set.
    KIRN_JSON_MODEL(ProposalResultProjectionToFile)
};

class ProposalResultProjectionUniqueItemEnergySavings : public ReflectedObject {
    KIRN_JSON_MODEL(ProposalResultProjectionUniqueItemEnergySavings)
};

// One area in which a unique item occurs.
class ProposalResultProjectionToUniqueItemOccurence : public ReflectedObject {
    KIRN_JSON_MODEL(ProposalResultProjectionToUniqueItemOccurence)
};

class ProposalResultProjectionToUniqueItemPhotoURI : public ReflectedObject {
    KIRN_JSON_MODEL(ProposalResultProjectionToUniqueItemPhotoURI)
};

// One unique item: an existing item with what the measures make of it, or a recommended item.
class ProposalResultProjectionToUniqueItem : public ReflectedObject {
    // The macro ends in a public section, so the members can be set directly, and totals such as
    // totalCost are stored values that do not follow later changes to the prices or counts.
    KIRN_JSON_MODEL(ProposalResultProjectionToUniqueItem)

public:
    // The yearly cost savings over all energy types; 0 without entries.
    double GetTotalCostSavingsPerYear() const;
};

// Used for additional costs and additional savings alike; only the array that holds the entry
// tells which one it is.
class ProposalResultCostItem : public ReflectedObject {
    KIRN_JSON_MODEL(ProposalResultCostItem)
};

class ProposalClientInfo : public ReflectedObject {
    KIRN_JSON_MODEL(ProposalClientInfo)
};

class ProposalBuildingInfo : public ReflectedObject {
    KIRN_JSON_MODEL(ProposalBuildingInfo)
};

// The results of one proposal.
class ProposalResultProjections : public ReflectedObject {
    // Owning members make this record movable at best, never copyable: to hand it on, pass the
    // std::unique_ptr or take it out of its array with takeAt.
    KIRN_JSON_MODEL(ProposalResultProjections)
};

// The results of every proposal of a file, in the order of its proposals document.
class AllProposalResults : public ReflectedObject {
    // The array stores pointers to its records, so a pointer to one proposal's results stays valid
    // while others are appended, and dangles once that record is removed or the array is cleared.
    KIRN_JSON_MODEL(AllProposalResults)
};

} // namespace kirn
