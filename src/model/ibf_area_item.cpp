/*
 * Describes the item record to the class builder, converts its visibility column to and from
 * objects, and refreshes the item's hash and date when it is saved.
 */
#include "model/ibf_area_item.h"

#include "model/record_support.h"

namespace kirn {

KIRN_DEFINE_CLASS(TIBF_AreaItem)

void TIBF_AreaItem::DescribeClass(ClassBuilder<TIBF_AreaItem> &builder)
{
    using namespace declare;
    builder.classAttributes(specs(
        Entity, Automapping, Id, DisplayName("Item"), DisplayGroupOrder("General~~##~~Deemed Savings~~##~~Financial")));
    builder.key();
    KIRN_MEMBERS_TIBF_AreaItem(KIRN_DESCRIBE)
}

QStringList TIBF_AreaItem::GetSExpressions() const
{
    return NonEmptyTexts(FSExpressions);
}

DynamicVisibilitiesPtr TIBF_AreaItem::GetDynamicVisibilities() const
{
    return DynamicVisibilitiesFromColumn(FDynamicVisibility);
}

void TIBF_AreaItem::SetDynamicVisibilities(const JSONDynamicVisibilities *value)
{
    SetDynamicVisibility(DynamicVisibilitiesColumnText(value));
}

void TIBF_AreaItem::OnSaving()
{
    TBOBaseObject::OnSaving();
    // Taken before the new date is set, so the time of this save cannot influence the hash.
    const QString hash = GModelServices().GetObjectHash(*this);
    SetLastModifiedDate(DateTime::currentUtc());
    // An unchanged hash skips the setter, so a save without hashed changes writes just the date
    // here.
    if (hash != FAreaItemHashID)
        SetAreaItemHashID(hash);
}

} // namespace kirn
