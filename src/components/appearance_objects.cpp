/*
 * Makes row appearances from their class references and passes the events of their object
 * appearances on. A change in one of the six standard object appearances reaches the set's change
 * handler through ItemPropertyChange, while button clicks and glyph changes go to the owning list
 * control. Without an owner or a handler these notifications end silently. Height changes travel
 * by a handler of their own.
 */
#include "components/appearance_objects.h"

#include "components/list_errors.h"
#include "components/list_item_glyph_button.h"
#include "components/list_view_host.h"

namespace kirn {

std::unique_ptr<TVOItemAppearanceObjects> AppearanceClass::Create() const
{
    ListAssert(m_factory != nullptr);
    auto appearance = m_factory();
    // Runs after the constructors, when virtual calls reach the finished class. An appearance made
    // without Create keeps the initial height of 44, even if its DefaultHeight differs.
    appearance->AfterConstruction();
    return appearance;
}

TVOAppearanceObjects::TVOAppearanceObjects() = default;

TVOAppearanceObjects::~TVOAppearanceObjects() = default;

const AppearanceClass &TVOAppearanceObjects::StaticClass()
{
    // The root of the ancestor chain: it has no parent, and with no factory Create asserts on it.
    static const AppearanceClass cls("TVOAppearanceObjects", nullptr, nullptr);
    return cls;
}

void TVOAppearanceObjects::SetObjectData(TVOListViewItem *, const QString &, ListValue &, bool &)
{
}

void TVOAppearanceObjects::AssignTo(TVOAppearanceObjects &) const
{
}

void TVOAppearanceObjects::BeginUpdate()
{
    if (m_owner)
        m_owner->BeginAppearanceUpdate();
}

void TVOAppearanceObjects::EndUpdate()
{
    if (m_owner)
        m_owner->EndAppearanceUpdate({});
}

void TVOAppearanceObjects::DoChange()
{
    if (m_onChange)
        m_onChange();
}

void TVOAppearanceObjects::DoChangeHeight()
{
    if (m_onChangeHeight)
        m_onChangeHeight();
}

// The sender is ignored, so listeners learn that something in the set changed but not which object
// appearance.
void TVOAppearanceObjects::ItemPropertyChange(TVOObjectAppearance *)
{
    DoChange();
}

void TVOAppearanceObjects::ItemControlClick(TVOListItemObject *sender)
{
    auto *control = dynamic_cast<TVOListItemSimpleControl *>(sender);
    ListAssert(control != nullptr);
    if (m_owner)
        m_owner->DoButtonClick(control);
}

void TVOAppearanceObjects::ItemControlChange(TVOListItemObject *sender)
{
    auto *glyph = dynamic_cast<TVOListItemGlyphButton *>(sender);
    ListAssert(glyph != nullptr);
    if (m_owner)
        m_owner->DoButtonChange(glyph);
}

// Each class reference is a local static that asks its ancestor for its own, so the chain is built
// on first use, whatever the order of the source files.
KIRN_DEFINE_APPEARANCE_CLASS(TVOItemAppearanceObjects, TVOAppearanceObjects)

TVOItemAppearanceObjects::TVOItemAppearanceObjects()
    : m_text(std::make_unique<TVOTextObjectAppearance>())
    , m_detail(std::make_unique<TVOTextObjectAppearance>())
    , m_image(std::make_unique<TVOImageObjectAppearance>())
    , m_accessory(std::make_unique<TVOAccessoryObjectAppearance>())
    , m_textButton(std::make_unique<TVOTextButtonObjectAppearance>())
    , m_glyphButton(std::make_unique<TVOGlyphButtonObjectAppearance>())
{
    // Text and detail are of the same class, so the detail needs a name of its own to be told
    // apart.
    m_detail->SetName(QStringLiteral("D"));
    for (TVOObjectAppearance *object : std::initializer_list<TVOObjectAppearance *> {
             m_text.get(), m_detail.get(), m_image.get(), m_accessory.get(), m_textButton.get(), m_glyphButton.get() })
        Adopt(*object);
    m_textButton->SetOnControlClick([this](TVOListItemObject *sender) { ItemControlClick(sender); });
    m_glyphButton->SetOnControlChange([this](TVOListItemObject *sender) { ItemControlChange(sender); });
    m_glyphButton->SetOnControlClick([this](TVOListItemObject *sender) { ItemControlClick(sender); });
}

TVOItemAppearanceObjects::~TVOItemAppearanceObjects() = default;

// The handler and the owner pointer both refer to this set, so an adopted object appearance must
// not report changes once the set is gone.
void TVOItemAppearanceObjects::Adopt(TVOObjectAppearance &object)
{
    object.SetOnChange([this](TVOObjectAppearance *sender) { ItemPropertyChange(sender); });
    object.SetOwner(this);
}

void TVOItemAppearanceObjects::AfterConstruction()
{
    // The height of the class that was made, which a constructor could not ask for.
    m_height = DefaultHeight();
}

void TVOItemAppearanceObjects::SetHeight(int value)
{
    if (value == m_height)
        return;
    // Stored before the event, so a handler reading GetHeight sees the new value. Going from 44 to
    // 60 raises one event; setting 60 again raises none.
    m_height = value;
    DoChangeHeight();
}

// The lists hold plain pointers in the order of the calls; the object must outlive its use through
// them, and adding it twice lists it twice.
void TVOItemAppearanceObjects::AddObject(TVOCommonObjectAppearance &object, bool published)
{
    if (published)
        m_publishedObjects.push_back(&object);
    m_objects.push_back(&object);
}

// Copies neither the height nor the object lists. A destination that is not an item appearance is
// left unchanged.
void TVOItemAppearanceObjects::AssignTo(TVOAppearanceObjects &destination) const
{
    auto *item = dynamic_cast<TVOItemAppearanceObjects *>(&destination);
    if (!item)
        return;
    m_text->AssignTo(static_cast<TVOObjectAppearance &>(*item->m_text));
    m_detail->AssignTo(static_cast<TVOObjectAppearance &>(*item->m_detail));
    m_image->AssignTo(static_cast<TVOObjectAppearance &>(*item->m_image));
    m_accessory->AssignTo(static_cast<TVOObjectAppearance &>(*item->m_accessory));
    m_textButton->AssignTo(static_cast<TVOObjectAppearance &>(*item->m_textButton));
    m_glyphButton->AssignTo(static_cast<TVOObjectAppearance &>(*item->m_glyphButton));
}

// True for descendants of the null appearance too, but not for a plain empty one.
bool TVOItemAppearanceObjects::IsNull() const
{
    return dynamic_cast<const TVONullItemObjects *>(this) != nullptr;
}

KIRN_DEFINE_APPEARANCE_CLASS(TVOEmptyItemObjects, TVOItemAppearanceObjects)

TVOEmptyItemObjects::TVOEmptyItemObjects() = default;

// Works on the height field of this class, as GetHeight and AfterConstruction do here; the base
// class's height plays no part in empty appearances.
void TVOEmptyItemObjects::SetHeight(int value)
{
    if (value == m_ownHeight)
        return;
    m_ownHeight = value;
    DoChangeHeight();
}

KIRN_DEFINE_APPEARANCE_CLASS(TVONullItemObjects, TVOEmptyItemObjects)

TVONullItemObjects::TVONullItemObjects() = default;

} // namespace kirn
