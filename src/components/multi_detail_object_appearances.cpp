/*
 * Turns an appearance into the row objects that draw it: CreateObject runs MakeObject, which makes
 * the object, points it at the appearance's own data record and binds the row's data to it. The
 * objects hold a bare pointer to that record, so an appearance must outlive them. The constructors
 * set the name under which BindData later looks up a row's data.
 */
#include "components/multi_detail_object_appearances.h"

#include "components/list_view_item.h"

namespace kirn {

namespace {

// Makes the row object of class T, links it to the appearance data and fills it from the row.
template <typename T, typename Data, typename Extra, typename Bind>
T *MakeObject(TVOCommonObjectAppearance &appearance, TVOListViewItem *row, Data *data, Extra extra, Bind bind)
{
    auto *object = TVOListItemObject::Create<T>(row);
    WithinUpdate(*object, [&] {
        object->SetName(appearance.Name());
        object->SetAppearanceData(data);
        extra(*object);
        bind(*object);
        // Size, place and visibility go on last, so they overrule what extra or bind may have set
        // there.
        appearance.AssignTo(static_cast<TVOListItemObject &>(*object));
    });
    return object;
}

} // namespace

TVOTagObjectAppearance::TVOTagObjectAppearance()
{
    SetName(QStringLiteral("TagObject"));
    // This is a copy: the tags draw with the record's font, not with Font().
    m_data.Font = Font();
}

void TVOTagObjectAppearance::CreateObject(TVOListViewItem *row)
{
    MakeObject<TVOListItemTag>(
        *this, row, &m_data, [](TVOListItemTag &) {},
        [this, row](TVOListItemObject &object) { BindData(row, object); });
}

void TVOTagObjectAppearance::ResetObject(TVOListViewItem *row)
{
    ResetObjectT<TVOListItemTag>(row);
}

TVOActionButtonObjectAppearance::TVOActionButtonObjectAppearance()
{
    SetName(QStringLiteral("Button"));
    m_data.Font = Font();
}

void TVOActionButtonObjectAppearance::DoOnClick(TVOListItemObject *sender)
{
    if (m_onClick)
        m_onClick(sender);
}

void TVOActionButtonObjectAppearance::CreateObject(TVOListViewItem *row)
{
    MakeObject<TVOListItemActionButton>(
        *this, row, &m_data,
        [this](TVOListItemActionButton &button) {
            // The lambda goes through DoOnClick, which looks up m_onClick at click time, so a
            // handler set later also works for rows already made.
            button.SetOnClick([this](TVOListItemObject *sender) { DoOnClick(sender); });
        },
        [this, row](TVOListItemObject &object) { BindData(row, object); });
}

void TVOActionButtonObjectAppearance::ResetObject(TVOListViewItem *row)
{
    ResetObjectT<TVOListItemActionButton>(row);
}

TVOBackgroundObjectAppearance::TVOBackgroundObjectAppearance()
{
    // ActionButtonRowColor finds a row's background object by this exact name; under another name,
    // buttons would be judged against white.
    SetName(QStringLiteral("Background"));
}

void TVOBackgroundObjectAppearance::CreateObject(TVOListViewItem *row)
{
    MakeObject<TVOListItemBackground>(
        *this, row, &m_data, [](TVOListItemBackground &) {},
        [this, row](TVOListItemObject &object) { BindData(row, object); });
}

void TVOBackgroundObjectAppearance::ResetObject(TVOListViewItem *row)
{
    ResetObjectT<TVOListItemBackground>(row);
}

} // namespace kirn
