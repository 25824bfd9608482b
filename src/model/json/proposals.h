// The proposals document of a file: each proposal names its measures (proposal copies of the
// collector measures) and carries its own cost lines, incentives and funding source.
#pragma once

#include "model/json/json_members.h"
#include "model/json/measures.h"

namespace kirn {

class AdditionalCostItem;
class Proposal;
class Proposals;

// clang-format off
#define KIRN_JSON_MEMBERS_AdditionalCostItem(E) \
    E(QString, id) \
    E(QString, title) \
    E(double, cost) \
    E(double, marginPercent)

#define KIRN_JSON_MEMBERS_Proposal(E) \
    E(QString, id) \
    E(QString, title) \
    E(QString, assumptions) \
    E(JsonArray<AdditionalCostItem>, additionalCosts) \
    E(JsonArray<ManualIncentive>, additionalProposalIncentives) \
    E(QString, selectedFundingSourceName) \
    E(double, fundingSourceIncentivePercentage) \
    E(JsonTextArray, measureIDs) \
    E(QString, classIdentifierFilter) \
    E(QString, lastChanged) \
    E(QString, lastChangedUserOID)

#define KIRN_JSON_MEMBERS_Proposals(E) \
    E(JsonArray<Proposal>, items)
// clang-format on

class AdditionalCostItem : public ReflectedObject {
    KIRN_JSON_MODEL(AdditionalCostItem)
};

class Proposal : public ReflectedObject {
    KIRN_JSON_MODEL(Proposal)
};

class Proposals : public ReflectedObject {
    KIRN_JSON_MODEL(Proposals)
};

} // namespace kirn
