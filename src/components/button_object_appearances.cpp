/*
 * Carries the settings of a row's text button and glyph button and applies them to the button
 * objects in the rows. CreateObject makes a button for a row, names it and assigns the settings,
 * then lets the row's own data override them; ResetObject applies the settings again to a button
 * that exists. AssignTo has two forms, one that copies to another appearance and one that writes
 * to a row's object, and both fall back to the common settings when the target is of another kind.
 * A twin holding the default values is created through CreateDefaultValues.
 */
#include "components/button_object_appearances.h"

#include "components/list_item_glyph_button.h"
#include "components/list_item_text_button.h"
#include "components/list_view_item.h"
#include "components/text_object_appearance.h"

namespace kirn {

void TVOButtonObjectAppearance::DoControlClick(TVOListItemObject *sender)
{
    // Without a handler the click is dropped silently.
    if (m_onControlClick)
        m_onControlClick(sender);
}

void TVOButtonObjectAppearance::DoControlChange(TVOListItemObject *sender)
{
    if (m_onControlChange)
        m_onControlChange(sender);
}

TVOCustomTextButtonObjectAppearance::TVOCustomTextButtonObjectAppearance(bool isDefaultValues)
{
    m_isDefaultValues = isDefaultValues;
    // CreateObject and ResetObject compare with this name to tell the row's own button from one
    // filled by BindData. Under another name the row's button text is no longer used.
    SetName(QStringLiteral("B"));
    LoadDefaultValues();
}

std::unique_ptr<TVOObjectAppearance> TVOCustomTextButtonObjectAppearance::CreateDefaultValues() const
{
    // The argument true marks the copy as a set of default values.
    auto twin = std::make_unique<TVOCustomTextButtonObjectAppearance>(true);
    InitDefaultValues(*twin);
    return twin;
}

TVOCustomTextButtonObjectAppearance *TVOCustomTextButtonObjectAppearance::GetDefaultValues() const
{
    // The unchecked cast relies on CreateDefaultValues making a twin of exactly this class; the
    // two must change together.
    return static_cast<TVOCustomTextButtonObjectAppearance *>(DefaultValues());
}

void TVOCustomTextButtonObjectAppearance::AssignTo(TVOObjectAppearance &destination) const
{
    auto *button = dynamic_cast<TVOCustomTextButtonObjectAppearance *>(&destination);
    if (!button) {
        TVOCommonObjectAppearance::AssignTo(destination);
        return;
    }
    WithinUpdate(*button, [&] {
        // Between appearances the values are copied as they are, including colours of 0, so that
        // an unset colour stays unset in the copy.
        assignCommon(*button);
        button->SetButtonType(m_buttonType);
        button->SetText(m_text);
        button->SetFont(m_font);
        button->SetTextAlign(m_textAlign);
        button->SetTextVertAlign(m_textVertAlign);
        button->SetWordWrap(m_wordWrap);
        button->SetOpacity(Opacity());
        button->SetTrimming(m_trimming);
        button->SetTextColor(m_textColor);
        button->SetTintColor(m_tintColor);
        button->SetPressedTextColor(m_pressedTextColor);
        button->SetTextShadowColor(m_textShadowColor);
        button->SetEnabled(m_enabled);
    });
}

void TVOCustomTextButtonObjectAppearance::AssignTo(TVOListItemObject &destination) const
{
    auto *button = dynamic_cast<TVOListItemTextButton *>(&destination);
    if (!button) {
        TVOCommonObjectAppearance::AssignTo(destination);
        return;
    }
    WithinUpdate(*button, [&] {
        // The cast selects the overload for row objects.
        assignCommon(static_cast<TVOListItemObject &>(*button));
        button->SetButtonType(m_buttonType);
        // True just while ResetObject works on a row that has its own button text; the
        // appearance's text would otherwise overwrite it.
        if (!m_hasButtonText)
            button->SetText(m_text);
        button->SetOnClick(OnControlClick());
        // The appearance's font is merged with the one the button has, not put in its place.
        button->SetFont(MergeAppearanceFont(button->Font(), m_font));
        button->SetTextAlign(m_textAlign);
        button->SetTextVertAlign(m_textVertAlign);
        button->SetWordWrap(m_wordWrap);
        button->SetTrimming(m_trimming);
        // A colour of 0 counts as not set and leaves the button's own colour alone. With a text
        // colour of 0 and a tint that is set, just the tint changes.
        if (m_textColor != 0)
            button->SetTextColor(m_textColor);
        if (m_tintColor != 0)
            button->SetTintColor(m_tintColor);
        if (m_pressedTextColor != 0)
            button->SetPressedTextColor(m_pressedTextColor);
        if (m_textShadowColor != 0)
            button->SetTextShadowColor(m_textShadowColor);
        button->SetEnabled(m_enabled);
        button->SetOpacity(Opacity());
    });
}

void TVOCustomTextButtonObjectAppearance::CreateObject(TVOListViewItem *row)
{
    auto *object = TVOListItemObject::Create<TVOListItemTextButton>(row);
    WithinUpdate(*object, [&] {
        object->SetName(Name());
        AssignTo(static_cast<TVOListItemObject &>(*object));
        // The row's text comes after AssignTo, which has just written the appearance's text; in
        // the reverse order the row's text would be lost.
        if (Name() == QLatin1String("B")) {
            if (row->HasButtonText())
                object->SetText(row->ButtonText());
        } else {
            BindData(row, *object);
        }
    });
}

void TVOCustomTextButtonObjectAppearance::ResetObject(TVOListViewItem *row)
{
    // The row's objects are created first, so that the search by name has something to find. If
    // there is still no text button of that name, nothing is changed.
    row->CreateObjects();
    auto *button = row->Objects().FindObjectT<TVOListItemTextButton>(Name());
    if (!button)
        return;
    if (Name() != QLatin1String("B")) {
        AssignTo(static_cast<TVOListItemObject &>(*button));
        return;
    }
    // A row's own button text is not replaced by the appearance's text.
    m_hasButtonText = row->HasButtonText();
    // The flag must be cleared on both ways out. Left set, it would make later assignments skip
    // the text, also for rows without a text of their own.
    try {
        AssignTo(static_cast<TVOListItemObject &>(*button));
    } catch (...) {
        m_hasButtonText = false;
        throw;
    }
    m_hasButtonText = false;
}

TVOCustomGlyphButtonObjectAppearance::TVOCustomGlyphButtonObjectAppearance(bool isDefaultValues)
{
    m_isDefaultValues = isDefaultValues;
    // As with the text button, the name decides in CreateObject whether the row's check state or
    // bound data fills the button.
    SetName(QStringLiteral("G"));
    LoadDefaultValues();
}

std::unique_ptr<TVOObjectAppearance> TVOCustomGlyphButtonObjectAppearance::CreateDefaultValues() const
{
    auto twin = std::make_unique<TVOCustomGlyphButtonObjectAppearance>(true);
    InitDefaultValues(*twin);
    return twin;
}

TVOCustomGlyphButtonObjectAppearance *TVOCustomGlyphButtonObjectAppearance::GetDefaultValues() const
{
    // Valid because CreateDefaultValues builds a twin of this same class.
    return static_cast<TVOCustomGlyphButtonObjectAppearance *>(DefaultValues());
}

void TVOCustomGlyphButtonObjectAppearance::AssignTo(TVOObjectAppearance &destination) const
{
    auto *button = dynamic_cast<TVOCustomGlyphButtonObjectAppearance *>(&destination);
    // Another kind of appearance has no button type or click setting to receive, so it gets the
    // common part.
    if (!button) {
        TVOCommonObjectAppearance::AssignTo(destination);
        return;
    }
    WithinUpdate(*button, [&] {
        assignCommon(*button);
        button->SetButtonType(m_buttonType);
        button->SetClickOnSelect(m_clickOnSelect);
        button->SetOpacity(Opacity());
        button->SetEnabled(m_enabled);
    });
}

void TVOCustomGlyphButtonObjectAppearance::AssignTo(TVOListItemObject &destination) const
{
    auto *button = dynamic_cast<TVOListItemGlyphButton *>(&destination);
    if (!button) {
        TVOCommonObjectAppearance::AssignTo(destination);
        return;
    }
    WithinUpdate(*button, [&] {
        assignCommon(static_cast<TVOListItemObject &>(*button));
        button->SetButtonType(m_buttonType);
        button->SetClickOnSelect(m_clickOnSelect);
        button->SetEnabled(m_enabled);
        button->SetOpacity(Opacity());
        button->SetOnClick(OnControlClick());
        // A glyph button reports changes as well as clicks, so it takes both handlers, where the
        // text button takes the click alone.
        button->SetOnChange(OnControlChange());
    });
}

void TVOCustomGlyphButtonObjectAppearance::CreateObject(TVOListViewItem *row)
{
    auto *object = TVOListItemObject::Create<TVOListItemGlyphButton>(row);
    WithinUpdate(*object, [&] {
        object->SetName(Name());
        AssignTo(static_cast<TVOListItemObject &>(*object));
        // A row without a check state leaves the new button as AssignTo set it up.
        if (Name() == QLatin1String("G")) {
            // The state the row keeps, not the new button's own.
            if (row->HasCheck())
                object->SetChecked(row->CheckedState());
        } else {
            BindData(row, *object);
        }
    });
}

void TVOCustomGlyphButtonObjectAppearance::ResetObject(TVOListViewItem *row)
{
    // No guard like the one for button text is needed, since AssignTo makes no SetChecked call
    // that could replace the row's state.
    ResetObjectT<TVOListItemGlyphButton>(row);
}

} // namespace kirn
