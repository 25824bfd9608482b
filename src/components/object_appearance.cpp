/*
 * Holds the settings of a kind of row object and copies them to other appearances or onto the row
 * objects. LoadDefaultValues creates a twin with the default values and copies it in,
 * SetDefaultValues alters the twin, and RestoreDefaults copies it back; the last two do nothing
 * without a twin. Copying runs through AssignTo, where the base versions throw for a destination
 * no subclass has dealt with. DoChange reports to m_onChange unless IgnoreChanges holds.
 */
#include "components/object_appearance.h"

#include "components/appearance_objects.h"
#include "components/list_errors.h"
#include "components/list_item_object.h"
#include "components/list_view_host.h"

namespace kirn {

TVOObjectAppearance::TVOObjectAppearance() = default;

TVOObjectAppearance::~TVOObjectAppearance() = default;

void TVOObjectAppearance::SetVisible(bool value)
{
    change(m_visible, value);
}

void TVOObjectAppearance::LoadDefaultValues()
{
    // The twin itself stops here, so it does not go on to create a twin of its own.
    if (m_isDefaultValues)
        return;
    m_defaultValues = CreateDefaultValues();
    if (!m_defaultValues)
        return;
    ListAssert(m_defaultValues->m_isDefaultValues);
    m_defaultValues->m_isDefaultValues = true;
    // Keeps DoChange silent while the defaults are copied in. The flag is cleared on the exception
    // path too, or later changes would go unreported.
    m_initializing = true;
    try {
        m_defaultValues->AssignTo(*this);
    } catch (...) {
        m_initializing = false;
        throw;
    }
    m_initializing = false;
}

void TVOObjectAppearance::SetDefaultValues(const TVOObjectAppearance &values)
{
    if (!m_defaultValues)
        return;
    ListAssert(m_defaultValues->IgnoreChanges());
    // Only the twin changes; this appearance takes on the new defaults when RestoreDefaults runs.
    values.AssignTo(*m_defaultValues);
}

void TVOObjectAppearance::RestoreDefaults()
{
    if (!m_defaultValues)
        return;
    WithinUpdate(*this, [&] { m_defaultValues->AssignTo(*this); });
}

void TVOObjectAppearance::AssignTo(TVOObjectAppearance &destination) const
{
    throw AssignError(ClassName(), destination.ClassName());
}

void TVOObjectAppearance::AssignTo(TVOListItemObject &destination) const
{
    // typeid finds the run-time class, but how name() spells it depends on the compiler.
    throw AssignError(ClassName(), QString::fromLatin1(typeid(destination).name()));
}

void TVOObjectAppearance::CreateObject(TVOListViewItem *)
{
    // A class whose row objects are to be created must override this, as the base has none to
    // make.
    throw ListAssertion();
}

void TVOObjectAppearance::ResetObject(TVOListViewItem *)
{
    throw ListAssertion();
}

void TVOObjectAppearance::BeginUpdate()
{
    // Updates are counted against the owner, so without one both calls do nothing; each
    // BeginUpdate needs its EndUpdate.
    if (m_owner)
        m_owner->BeginUpdate();
}

void TVOObjectAppearance::EndUpdate()
{
    if (m_owner)
        m_owner->EndUpdate();
}

bool TVOObjectAppearance::IgnoreChanges() const
{
    return m_initializing || m_isDefaultValues || !IsActive();
}

void TVOObjectAppearance::DoChange()
{
    if (!IgnoreChanges() && m_onChange)
        m_onChange(this);
}

TVOCommonObjectAppearance::TVOCommonObjectAppearance() = default;

void TVOCommonObjectAppearance::SetWidth(double value)
{
    changeFloat(m_width, value < 0 ? 0 : value);
}

void TVOCommonObjectAppearance::SetHeight(double value)
{
    changeFloat(m_height, value < 0 ? 0 : value);
}

QPointF TVOCommonObjectAppearance::ActualPlaceOffset() const
{
    // Each axis is chosen by itself, and 0 counts as not set: a place offset of (0, 5) with an
    // internal one of (8, 3) gives (8, 5).
    return QPointF(m_placeOffset.x() != 0 ? m_placeOffset.x() : m_internalPlaceOffset.x(),
        m_placeOffset.y() != 0 ? m_placeOffset.y() : m_internalPlaceOffset.y());
}

void TVOCommonObjectAppearance::InitDefaultValues(TVOObjectAppearance &twin) const
{
    ListAssert(twin.IsDefaultValues());
}

void TVOCommonObjectAppearance::assignCommon(TVOCommonObjectAppearance &destination) const
{
    destination.SetWidth(m_width);
    destination.SetHeight(m_height);
    destination.SetAlign(m_align);
    destination.SetVertAlign(m_vertAlign);
    destination.SetVisible(Visible());
    destination.SetOpacity(m_opacity);
    // Both offsets are copied unmerged, so the destination makes the choice in ActualPlaceOffset
    // itself.
    destination.SetPlaceOffset(m_placeOffset);
    destination.SetInternalPlaceOffset(m_internalPlaceOffset);
    destination.SetInternalWidth(m_internalWidth);
    destination.SetInternalHeight(m_internalHeight);
}

void TVOCommonObjectAppearance::AssignTo(TVOObjectAppearance &destination) const
{
    auto *common = dynamic_cast<TVOCommonObjectAppearance *>(&destination);
    if (!common) {
        TVOObjectAppearance::AssignTo(destination);
        return;
    }
    WithinUpdate(*common, [&] { assignCommon(*common); });
}

void TVOCommonObjectAppearance::assignCommon(TVOListItemObject &destination) const
{
    // The style's values first, so that the appearance's values are laid over them.
    if (Owner() && Owner()->Owner() && Owner()->Owner()->UpdatingStyleResources())
        destination.UpdateValuesFromStyle();
    destination.SetHeight(HeightWhenVisible());
    destination.SetWidth(WidthWhenVisible());
    destination.SetAlign(m_align);
    destination.SetVertAlign(m_vertAlign);
    destination.SetVisible(Visible());
    destination.SetOpacity(m_opacity);
    if (destination.PlaceOffset() != ActualPlaceOffset())
        destination.SetPlaceOffset(ActualPlaceOffset());
}

void TVOCommonObjectAppearance::AssignTo(TVOListItemObject &destination) const
{
    WithinUpdate(destination, [&] { assignCommon(destination); });
}

void TVOCommonObjectAppearance::BindData(TVOListViewItem *row, TVOListItemObject &object) const
{
    // With nothing stored under this name, the object keeps the data it has.
    if (!row->HasData(Name()))
        return;
    ListValue value = row->Data(Name());
    bool handled = false;
    // The owner gets the first chance to deal with the value. The object receives it only if
    // handled stays false, as it does without an owner.
    if (Owner())
        Owner()->SetObjectData(row, Name(), value, handled);
    if (!handled)
        object.SetData(std::move(value));
}

} // namespace kirn
