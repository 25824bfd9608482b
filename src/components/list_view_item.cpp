/*
 * Keeps a row's values and mirrors them into the objects that draw them. The text, accessory and
 * bitmap setters store the value on the row, have the objects built if needed, then hand the value
 * to the object with the matching fixed name; without such an object the row just keeps it.
 * CreateObjects asks the parent list control for a build while m_hasObjects is false, so a row
 * needs a ListViewHost parent before these setters or Objects() are used. Check state also flows
 * back from the glyph button to the row.
 */
#include "components/list_view_item.h"

#include "components/appearance_objects.h"
#include "components/list_errors.h"
#include "components/list_item_accessory.h"
#include "components/list_item_glyph_button.h"
#include "components/list_item_image.h"
#include "components/list_item_text.h"
#include "components/list_item_text_button.h"
#include "components/list_view_host.h"
#include "components/list_view_items.h"

namespace kirn {

TVOListViewItem::TListViewItemObjects::TListViewItemObjects(TVOListViewItem *owner)
    : TVOListItemObjects(owner)
{
}

TVOListItemText *TVOListViewItem::TListViewItemObjects::TextObject() const
{
    return FindObjectT<TVOListItemText>(QStringLiteral("T"));
}

TVOListItemText *TVOListViewItem::TListViewItemObjects::DetailObject() const
{
    return FindObjectT<TVOListItemText>(QStringLiteral("D"));
}

TVOListItemImage *TVOListViewItem::TListViewItemObjects::ImageObject() const
{
    return FindObjectT<TVOListItemImage>(QStringLiteral("I"));
}

TVOListItemTextButton *TVOListViewItem::TListViewItemObjects::TextButton() const
{
    return FindObjectT<TVOListItemTextButton>(QStringLiteral("B"));
}

TVOListItemGlyphButton *TVOListViewItem::TListViewItemObjects::GlyphButton() const
{
    return FindObjectT<TVOListItemGlyphButton>(QStringLiteral("G"));
}

TVOListItemAccessory *TVOListViewItem::TListViewItemObjects::AccessoryObject() const
{
    return FindObjectT<TVOListItemAccessory>(QStringLiteral("A"));
}

void TVOListViewItem::TListViewItemObjects::Clear()
{
    TVOListItemObjects::Clear();
    // The flag drops together with the objects; otherwise CreateObjects would take the emptied
    // list for a built one.
    static_cast<TVOListViewItem *>(Owner())->m_hasObjects = false;
}

TVOListViewItem::TVOListViewItem() = default;

TVOListViewItem::~TVOListViewItem() = default;

ListViewHost *TVOListViewItem::ListView() const
{
    auto *host = dynamic_cast<ListViewHost *>(Parent());
    ListAssert(host != nullptr);
    return host;
}

// ObjectList() casts to this type without a check, so an override must return it or a class
// derived from it.
std::unique_ptr<TVOListItemObjects> TVOListViewItem::ListItemObjectsClass()
{
    return std::make_unique<TListViewItemObjects>(this);
}

TVOListViewItem::TListViewItemObjects &TVOListViewItem::Objects()
{
    CreateObjects();
    return ObjectList();
}

TVOListViewItem::TListViewItemObjects &TVOListViewItem::ObjectList()
{
    // The qualified call reaches the base class's list; a plain Objects() would come back here
    // through CreateObjects' caller and never end.
    return static_cast<TListViewItemObjects &>(TVOListItem::Objects());
}

void TVOListViewItem::InvalidateHeights()
{
    ListView()->InvalidateHeights();
}

void TVOListViewItem::Repaint()
{
    ListView()->Invalidate();
}

void TVOListViewItem::CreateObjects()
{
    if (!m_hasObjects)
        ListView()->ResetObjects(this);
}

void TVOListViewItem::SetPurpose(TVOListItemPurpose value)
{
    if (value == Purpose())
        return;
    TVOListItem::SetPurpose(value);
    if (m_hasObjects)
        ListView()->ResetObjects(this);
}

// When nothing is cached, one walk numbers every active row: with caches 0, -1, -1, a call on the
// third row leaves 0, 1, 2 and returns 2. A row hidden by the filter gives -1, or the older number
// it still caches, so a caller that may hold a hidden row must check the result against the list.
int TVOListViewItem::Index()
{
    if (m_index != -1)
        return m_index;
    TVOListViewItems &items = ListView()->Items();
    int result = -1;
    const int count = items.Count();
    for (int i = 0; i < count; ++i) {
        TVOListViewItem *row = items.GetItem(i);
        row->m_index = i;
        if (row == this)
            result = i;
    }
    return result;
}

void TVOListViewItem::SetText(const QString &value)
{
    m_text = value;
    CreateObjects();
    if (TVOListItemText *text = Objects().TextObject())
        text->SetText(value);
}

void TVOListViewItem::SetDetail(const QString &value)
{
    m_detail = value;
    CreateObjects();
    if (TVOListItemText *detail = Objects().DetailObject())
        detail->SetText(value);
}

void TVOListViewItem::SetButtonText(const QString &value)
{
    m_hasButtonText = true;
    m_buttonText = value;
    CreateObjects();
    if (TVOListItemTextButton *button = Objects().TextButton())
        button->SetText(value);
}

void TVOListViewItem::SetAccessory(TVOAccessoryType value)
{
    m_accessory = value;
    CreateObjects();
    if (TVOListItemAccessory *accessory = Objects().AccessoryObject())
        accessory->SetAccessoryType(value);
}

QImage *TVOListViewItem::Bitmap()
{
    if (!m_bitmap)
        m_bitmap = std::make_unique<QImage>();
    return m_bitmap.get();
}

// A null value empties an existing bitmap but creates none. The QImage is made once and only its
// content is replaced, so the pointer given to the image object stays valid while the row lives.
void TVOListViewItem::SetBitmap(const QImage *value)
{
    if (value && !m_bitmap)
        m_bitmap = std::make_unique<QImage>();
    if (m_bitmap)
        *m_bitmap = value ? *value : QImage();
    CreateObjects();
    if (TVOListItemImage *image = Objects().ImageObject()) {
        image->SetOwnsBitmap(false);
        image->SetBitmap(m_bitmap.get());
    }
}

// Only the pointer is kept, so the caller must keep the image alive while the row shows it. The
// row's own bitmap stays as it is.
void TVOListViewItem::SetBitmapRef(const QImage *value)
{
    m_bitmapRef = value;
    CreateObjects();
    if (TVOListItemImage *image = Objects().ImageObject()) {
        image->SetOwnsBitmap(false);
        image->SetBitmap(value);
    }
}

bool TVOListViewItem::Checked()
{
    CreateObjects();
    if (TVOListItemGlyphButton *glyph = Objects().GlyphButton())
        return glyph->Checked();
    return m_checked;
}

void TVOListViewItem::SetChecked(bool value)
{
    m_hasCheck = true;
    // Read before m_checked is overwritten, and compared with what the glyph button shows rather
    // than with the stored state: if the glyph is already on while m_checked is false,
    // SetChecked(true) updates m_checked but reports no change.
    const bool before = Checked();
    m_checked = value;
    CreateObjects();
    if (TVOListItemGlyphButton *glyph = Objects().GlyphButton())
        glyph->SetChecked(value);
    if (value != before)
        if (auto *host = dynamic_cast<ListViewHost *>(Parent()))
            host->DoItemChange(this);
}

// The reverse of SetChecked: the glyph button's state is copied to the row, and the host hears of
// it only when the two differed.
void TVOListViewItem::SyncCheckedState()
{
    CreateObjects();
    TVOListItemGlyphButton *glyph = Objects().GlyphButton();
    if (!glyph || glyph->Checked() == m_checked)
        return;
    m_checked = glyph->Checked();
    if (auto *host = dynamic_cast<ListViewHost *>(Parent()))
        host->DoItemChange(this);
}

// Looks at plain and empty values only; a name that was given just a bitmap or a data object is
// not found here.
bool TVOListViewItem::HasData(const QString &name) const
{
    return m_data && m_data->contains(name);
}

ListValue TVOListViewItem::Data(const QString &name) const
{
    if (!m_data)
        return ListValue();
    return ListValue(m_data->value(name));
}

const QImage *TVOListViewItem::DataBitmap(const QString &name) const
{
    if (!m_dataBitmaps)
        return nullptr;
    auto found = m_dataBitmaps->find(name);
    return found == m_dataBitmaps->end() ? nullptr : found->second.get();
}

void TVOListViewItem::SetData(const QString &name, ListValue value)
{
    if (!m_data)
        m_data = std::make_unique<QHash<QString, QVariant>>();
    switch (value.kind()) {
    case ListValue::Kind::Empty:
    case ListValue::Kind::Plain:
        // The plain value is copied into the row before the move below gives the original away.
        m_data->insert(name, value.plain());
        PassDataToObject(name, std::move(value));
        break;
    case ListValue::Kind::Bitmap: {
        if (!m_dataBitmaps)
            m_dataBitmaps = std::make_unique<std::map<QString, std::unique_ptr<QImage>>>();
        // Later bitmaps under the same name are assigned into the same QImage, so pointers from
        // DataBitmap and in the image object stay valid.
        auto &bitmap = (*m_dataBitmaps)[name];
        if (!bitmap)
            bitmap = std::make_unique<QImage>();
        *bitmap = value.bitmap();
        CreateObjects();
        if (auto *image = dynamic_cast<TVOListItemImage *>(Objects().FindObject(name))) {
            // The row's map frees this bitmap, so the image object must not own it as well.
            ListAssert(!image->OwnsBitmap());
            image->SetBitmap(bitmap.get());
        }
        break;
    }
    case ListValue::Kind::Object:
        // The row keeps no reference: the appearance or the object that receives it owns it.
        PassDataToObject(name, std::move(value));
        break;
    }
}

// The appearance is asked first and ends the matter by setting handled; otherwise the value moves
// to the object of that name, if there is one.
void TVOListViewItem::PassDataToObject(const QString &name, ListValue value)
{
    CreateObjects();
    bool handled = false;
    if (TVOItemAppearanceObjects *appearance = Objects().Appearance())
        appearance->SetObjectData(this, name, value, handled);
    if (handled)
        return;
    if (TVOListItemObject *object = Objects().FindObject(name))
        object->SetData(std::move(value));
    // A data object that nobody took is freed with the value here.
}

} // namespace kirn
