/*
 * Edits the additional costs and manual incentives of a proposal in place. Adding copies chosen
 * fields into a new record under a fresh id, and that id is what the matching delete function
 * later looks for.
 */
#include "webservices/proposal_item_edits.h"

#include "helpers/guid_text.h"
#include "model/json/proposals.h"

namespace kirn {

namespace {

template <typename T> bool removeWithId(JsonArray<T> &items, const QString &id)
{
    // Returning right after the removal matters, as the positions behind it shift. An empty list
    // gives false.
    for (qsizetype index = 0; index < items.count(); ++index) {
        if (items.at(index)->id == id) {
            items.removeAt(index);
            return true;
        }
    }
    return false;
}

} // namespace

QString AddAdditionalCostItem(Proposal &proposal, const AdditionalCostItem &from)
{
    AdditionalCostItem &item = proposal.additionalCosts.appendNew();
    // The id in `from` is ignored, so adding the same record twice gives two entries that can be
    // deleted separately.
    item.id = GuidToText(NewGuid());
    item.title = from.title;
    item.cost = from.cost;
    item.marginPercent = from.marginPercent;
    return item.id;
}

QString AddManualIncentive(Proposal &proposal, const ManualIncentive &from)
{
    ManualIncentive &incentive = proposal.additionalProposalIncentives.appendNew();
    incentive.id = GuidToText(NewGuid());
    incentive.title = from.title;
    incentive.comment = from.comment;
    incentive.amount = from.amount;
    incentive.lockKeyAspects = from.lockKeyAspects;
    return incentive.id;
}

bool DeleteAdditionalCostItem(Proposal &proposal, const QString &id)
{
    return removeWithId(proposal.additionalCosts, id);
}

bool DeleteManualIncentive(Proposal &proposal, const QString &id)
{
    return removeWithId(proposal.additionalProposalIncentives, id);
}

} // namespace kirn
