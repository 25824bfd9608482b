/*
 * Copies the settings of a row's accessory mark to another appearance or onto the row object that
 * shows it. Both AssignTo overloads first test the destination's type: an accessory gets the
 * common settings and the accessory type inside one update, while anything else is left to the
 * base class. CreateObject makes the row object and fills it through the second overload.
 */
#include "components/accessory_object_appearance.h"

#include "components/list_item_accessory.h"
#include "components/list_view_item.h"

namespace kirn {

TVOCustomAccessoryObjectAppearance::TVOCustomAccessoryObjectAppearance(bool isDefaultValues)
{
    m_isDefaultValues = isDefaultValues;
    // CreateObject passes this name on to the row object.
    SetName(QStringLiteral("A"));
    LoadDefaultValues();
}

std::unique_ptr<TVOObjectAppearance> TVOCustomAccessoryObjectAppearance::CreateDefaultValues() const
{
    auto twin = std::make_unique<TVOCustomAccessoryObjectAppearance>(true);
    InitDefaultValues(*twin);
    return twin;
}

TVOCustomAccessoryObjectAppearance *TVOCustomAccessoryObjectAppearance::GetDefaultValues() const
{
    // The unchecked cast relies on the default twin being of this class, which is what
    // CreateDefaultValues makes; an override must keep to this class or a descendant.
    return static_cast<TVOCustomAccessoryObjectAppearance *>(DefaultValues());
}

void TVOCustomAccessoryObjectAppearance::AssignTo(TVOObjectAppearance &destination) const
{
    auto *accessory = dynamic_cast<TVOCustomAccessoryObjectAppearance *>(&destination);
    if (!accessory) {
        TVOCommonObjectAppearance::AssignTo(destination);
        return;
    }
    WithinUpdate(*accessory, [&] {
        assignCommon(*accessory);
        accessory->SetAccessoryType(m_accessoryType);
    });
}

void TVOCustomAccessoryObjectAppearance::AssignTo(TVOListItemObject &destination) const
{
    auto *accessory = dynamic_cast<TVOListItemAccessory *>(&destination);
    if (!accessory) {
        TVOCommonObjectAppearance::AssignTo(destination);
        return;
    }
    WithinUpdate(*accessory, [&] {
        assignCommon(static_cast<TVOListItemObject &>(*accessory));
        accessory->SetAccessoryType(m_accessoryType);
    });
}

void TVOCustomAccessoryObjectAppearance::CreateObject(TVOListViewItem *row)
{
    auto *object = TVOListItemObject::Create<TVOListItemAccessory>(row);
    WithinUpdate(*object, [&] {
        object->SetName(Name());
        AssignTo(static_cast<TVOListItemObject &>(*object));
    });
}

void TVOCustomAccessoryObjectAppearance::ResetObject(TVOListViewItem *row)
{
    ResetObjectT<TVOListItemAccessory>(row);
}

} // namespace kirn
