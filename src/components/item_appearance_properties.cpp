/*
 * Holds the row appearance of one slot and swaps it when another class is selected. Selection by
 * name, class name or example ends in SetAppearanceClass, which parks the old appearance, creates
 * the new one and hooks its two change handlers. Later edits reach the owner through those
 * handlers, while DoChangeObjects reports the swap itself. Without an owner the notices are
 * dropped.
 */
#include "components/item_appearance_properties.h"

#include "components/appearance_registry.h"
#include "components/list_errors.h"

namespace kirn {

TVOItemAppearanceProperties::TVOItemAppearanceProperties(ListViewHost *owner, TAppearanceType appearanceType)
    : m_owner(owner)
    , m_appearanceType(appearanceType)
{
    switch (appearanceType) {
    case TAppearanceType::Item:
    case TAppearanceType::ItemEdit:
        m_purpose = TVOListItemPurpose::None;
        break;
    case TAppearanceType::Header:
        m_purpose = TVOListItemPurpose::Header;
        break;
    case TAppearanceType::Footer:
        m_purpose = TVOListItemPurpose::Footer;
        break;
    // An unexpected type throws out of the constructor, so no slot with an undecided purpose can
    // exist.
    default:
        throw ListAssertion();
    }
}

TVOItemAppearanceProperties::~TVOItemAppearanceProperties()
{
    m_appearanceCache.clear();
    m_retired.clear();
    m_appearance.reset();
}

// Coming back to a class creates a fresh appearance; the cached one isn't reused. Selecting A, B,
// A, B makes A1, then B1 with A1 cached, then A2 with B1 cached, then B2, at which point A2 takes
// the cache place and A1 moves to m_retired.
void TVOItemAppearanceProperties::SetAppearanceClass(const AppearanceClass *appearanceClass)
{
    if (appearanceClass == m_appearanceClass)
        return;
    m_name.clear();
    if (m_appearance) {
        m_appearance->SetOwner(m_owner);
        // The handlers capture this slot, so they are cleared to keep a parked appearance from
        // reporting changes as if it were current.
        m_appearance->SetOnChange({});
        m_appearance->SetOnChangeHeight({});
        const AppearanceClass *cls = &m_appearance->ClassType();
        // One row appearance per class is kept in the cache.
        auto &cached = m_appearanceCache[cls];
        if (cached)
            m_retired.push_back(std::move(cached));
        // The move leaves m_appearance null, which the assertion before the creation below depends
        // on.
        cached = std::move(m_appearance);
    }
    m_appearanceClass = appearanceClass;
    m_name.clear();
    if (appearanceClass) {
        if (const TRegisterAppearanceValue *value = AppearanceRegistry::Instance().Find(appearanceClass))
            m_name = value->Name;
        ListAssert(!m_appearance);
        m_appearance = appearanceClass->Create();
        m_appearance->SetOwner(m_owner);
        m_appearance->SetOnChange([this] { PropertiesChange(); });
        m_appearance->SetOnChangeHeight([this] { PropertiesChangeHeight(); });
    }
    DoChangeObjects();
}

void TVOItemAppearanceProperties::SetName(const QString &name)
{
    const AppearanceClass *cls = nullptr;
    if (name.isEmpty())
        cls = &TVOEmptyItemObjects::StaticClass();
    else if (name == QLatin1String("Null"))
        cls = &TVONullItemObjects::StaticClass();
    else
        cls = AppearanceRegistry::Instance().FindByName(name);
    // Checked here because SetAppearanceClass accepts null and would simply empty the slot.
    ListAssert(cls != nullptr);
    SetAppearanceClass(cls);
}

QString TVOItemAppearanceProperties::AppearanceClassName() const
{
    return m_appearanceClass ? m_appearanceClass->ClassName() : QString();
}

void TVOItemAppearanceProperties::SetAppearanceClassName(const QString &className)
{
    const AppearanceClass *cls = AppearanceRegistry::Instance().FindByClassName(className);
    SetAppearanceClass(cls ? cls : &TVOEmptyItemObjects::StaticClass());
}

void TVOItemAppearanceProperties::SetObjects(const TVOItemAppearanceObjects *example)
{
    if (!example) {
        SetAppearanceClassName(QString());
        return;
    }
    SetAppearanceClassName(example->ClassName());
    // When the example's class was already selected nothing has been swapped, and the copy goes
    // into the current appearance.
    if (m_appearance)
        example->AssignTo(*m_appearance);
}

// In edit mode the Item slot stays active only if the ItemEdit slot is absent or has no
// appearance, so rows still have one to use. Headers and footers are active whenever they have an
// appearance.
bool TVOItemAppearanceProperties::GetActive() const
{
    if (!m_appearance)
        return false;
    const bool editMode = m_owner && m_owner->EditMode();
    switch (m_appearanceType) {
    case TAppearanceType::ItemEdit:
        return editMode;
    case TAppearanceType::Item:
        if (editMode) {
            TVOItemAppearanceProperties *edit = m_owner->AppearanceSlot(TAppearanceType::ItemEdit);
            return !edit || !edit->Objects();
        }
        return true;
    case TAppearanceType::Header:
    case TAppearanceType::Footer:
        break;
    }
    return true;
}

int TVOItemAppearanceProperties::GetHeight() const
{
    if (!m_appearance)
        return 44;
    // A stored height of 0 or less is reported as 1, so callers get a positive height.
    // IsHeightStored compares the raw value instead.
    const int height = m_appearance->GetHeight();
    return height > 0 ? height : 1;
}

bool TVOItemAppearanceProperties::IsHeightStored() const
{
    return m_appearance && m_appearance->GetHeight() != m_appearance->DefaultHeight();
}

void TVOItemAppearanceProperties::SetHeight(int value)
{
    if (m_appearance)
        m_appearance->SetHeight(value);
}

TVOItemAppearanceObjects *TVOItemAppearanceProperties::CachedAppearance(const AppearanceClass *appearanceClass) const
{
    auto found = m_appearanceCache.find(appearanceClass);
    return found == m_appearanceCache.end() ? nullptr : found->second.get();
}

void TVOItemAppearanceProperties::PropertiesChange()
{
    if (m_owner)
        m_owner->ItemAppearanceChange(this);
}

void TVOItemAppearanceProperties::PropertiesChangeHeight()
{
    if (m_owner)
        m_owner->ItemAppearanceChangeHeight(this);
}

void TVOItemAppearanceProperties::DoChangeObjects()
{
    if (m_owner)
        m_owner->ItemAppearanceChangeObjects(this);
}

} // namespace kirn
