// Adding and removing the page's additional cost items and manual incentives of a proposal. The
// measures engine gains these operations of its own; until then the resources use these, which
// change the engine's proposal the same way.
#pragma once

#include <QString>

namespace kirn {

class AdditionalCostItem;
class ManualIncentive;
class Proposal;

// Each appends a copy of the record's page fields with a new braced GUID and returns that id.
QString AddAdditionalCostItem(Proposal &proposal, const AdditionalCostItem &from);
QString AddManualIncentive(Proposal &proposal, const ManualIncentive &from);
// False when the proposal holds no record of that id (exact comparison).
bool DeleteAdditionalCostItem(Proposal &proposal, const QString &id);
bool DeleteManualIncentive(Proposal &proposal, const QString &id);

} // namespace kirn
