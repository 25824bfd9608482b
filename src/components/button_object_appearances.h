// The appearances of the clickable objects of a list row: the text button ("B") and the glyph
// button ("G"). A click on the row's button reaches the row appearance through the handlers the
// copy installs on it.
#pragma once

#include "components/list_font.h"
#include "components/list_item_object.h"
#include "components/object_appearance.h"

namespace kirn {

// What both buttons share: the handlers a click or a change of the row's button reaches.
class TVOButtonObjectAppearance : public TVOCommonObjectAppearance {
public:
    // The reference points at the stored handler, so a later SetOnControlClick changes what it
    // refers to; copy it if it must outlast that.
    const TNotifyEvent &OnControlClick() const { return m_onControlClick; }
    // Handlers are moved straight into the member, without the change() call that the property
    // setters of the derived classes go through.
    void SetOnControlClick(TNotifyEvent handler) { m_onControlClick = std::move(handler); }
    const TNotifyEvent &OnControlChange() const { return m_onControlChange; }
    void SetOnControlChange(TNotifyEvent handler) { m_onControlChange = std::move(handler); }
    // The sender is the object in the row, not this appearance. Both calls are virtual, so a
    // derived appearance can step in before or instead of the shared handling.
    virtual void DoControlClick(TVOListItemObject *sender);
    virtual void DoControlChange(TVOListItemObject *sender);

private:
    TNotifyEvent m_onControlClick;
    TNotifyEvent m_onControlChange;
};

// Holds the text button's values and passes them on through two AssignTo overloads, one for
// another appearance and one for the object in a row.
class TVOCustomTextButtonObjectAppearance : public TVOButtonObjectAppearance {
public:
    // Marked explicit so that a plain bool can't turn into an appearance by accident.
    explicit TVOCustomTextButtonObjectAppearance(bool isDefaultValues = false);
    QString ClassName() const override { return QStringLiteral("TVOCustomTextButtonObjectAppearance"); }

    TVOTextButtonType ButtonType() const { return m_buttonType; }
    // Setters hand the member and the new value to change() instead of assigning. A property added
    // here should do the same, or it would bypass what the others share.
    void SetButtonType(TVOTextButtonType value) { change(m_buttonType, value); }
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool value) { change(m_enabled, value); }
    const ListFont &Font() const { return m_font; }
    // To alter one part of the font, copy Font(), edit the copy and pass it back here; the
    // getter's const reference leaves no other way in.
    void SetFont(const ListFont &font) { change(m_font, font); }
    const QString &Text() const { return m_text; }
    void SetText(const QString &value) { change(m_text, value); }
    TTextAlign TextAlign() const { return m_textAlign; }
    void SetTextAlign(TTextAlign value) { change(m_textAlign, value); }
    TTextAlign TextVertAlign() const { return m_textVertAlign; }
    // Vertical and horizontal alignment share the type TTextAlign, so the compiler won't notice
    // when the two are swapped.
    void SetTextVertAlign(TTextAlign value) { change(m_textVertAlign, value); }
    bool WordWrap() const { return m_wordWrap; }
    void SetWordWrap(bool value) { change(m_wordWrap, value); }
    TTextTrimming Trimming() const { return m_trimming; }
    void SetTrimming(TTextTrimming value) { change(m_trimming, value); }
    TAlphaColor TextColor() const { return m_textColor; }
    void SetTextColor(TAlphaColor value) { change(m_textColor, value); }
    TAlphaColor TintColor() const { return m_tintColor; }
    void SetTintColor(TAlphaColor value) { change(m_tintColor, value); }
    TAlphaColor PressedTextColor() const { return m_pressedTextColor; }
    void SetPressedTextColor(TAlphaColor value) { change(m_pressedTextColor, value); }
    TAlphaColor TextShadowColor() const { return m_textShadowColor; }
    void SetTextShadowColor(TAlphaColor value) { change(m_textShadowColor, value); }

    // The pointer is not const although the method is, so writing through it alters the defaults
    // themselves.
    TVOCustomTextButtonObjectAppearance *GetDefaultValues() const;

    // Both overloads have to be declared in this class: overriding just one would hide the other
    // from calls made on this type.
    void AssignTo(TVOObjectAppearance &destination) const override;
    void AssignTo(TVOListItemObject &destination) const override;
    void CreateObject(TVOListViewItem *row) override;
    void ResetObject(TVOListViewItem *row) override;

protected:
    // The caller owns the returned object.
    std::unique_ptr<TVOObjectAppearance> CreateDefaultValues() const override;

private:
    TVOTextButtonType m_buttonType = TVOTextButtonType::Normal;
    QString m_text;
    ListFont m_font;
    TTextTrimming m_trimming = TTextTrimming::None;
    TTextAlign m_textVertAlign = TTextAlign::Center;
    TTextAlign m_textAlign = TTextAlign::Center;
    bool m_wordWrap = false;
    // These initializers run before the constructor body, so a colour assigned there replaces the
    // 0.
    TAlphaColor m_textColor = 0;
    TAlphaColor m_tintColor = 0;
    TAlphaColor m_pressedTextColor = 0;
    TAlphaColor m_textShadowColor = 0;
    bool m_enabled = true;
    // Set only while a row with a button text of its own is refreshed: its text then stays.
    bool m_hasButtonText = false;
};

// Adds just its own class name. Constructors aren't inherited, so this type can only be built
// without arguments, which leaves isDefaultValues false.
class TVOTextButtonObjectAppearance : public TVOCustomTextButtonObjectAppearance {
public:
    QString ClassName() const override { return QStringLiteral("TVOTextButtonObjectAppearance"); }
};

class TVOCustomGlyphButtonObjectAppearance : public TVOButtonObjectAppearance {
public:
    explicit TVOCustomGlyphButtonObjectAppearance(bool isDefaultValues = false);
    QString ClassName() const override { return QStringLiteral("TVOCustomGlyphButtonObjectAppearance"); }

    TVOGlyphButtonType ButtonType() const { return m_buttonType; }
    void SetButtonType(TVOGlyphButtonType value) { change(m_buttonType, value); }
    // Enabled and ButtonType are declared separately in the text and glyph classes, so code
    // holding a TVOButtonObjectAppearance can't reach them without a cast.
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool value) { change(m_enabled, value); }
    // TVOListItem::HasClickOnSelectItems asks the glyph button object in the row, not this
    // appearance, so a value set here counts there only once the object has it.
    bool ClickOnSelect() const { return m_clickOnSelect; }
    void SetClickOnSelect(bool value) { change(m_clickOnSelect, value); }

    TVOCustomGlyphButtonObjectAppearance *GetDefaultValues() const;

    void AssignTo(TVOObjectAppearance &destination) const override;
    void AssignTo(TVOListItemObject &destination) const override;
    void CreateObject(TVOListViewItem *row) override;
    void ResetObject(TVOListViewItem *row) override;

protected:
    std::unique_ptr<TVOObjectAppearance> CreateDefaultValues() const override;

private:
    TVOGlyphButtonType m_buttonType = TVOGlyphButtonType::Add;
    bool m_enabled = true;
    bool m_clickOnSelect = true;
};

// As with the text button, only default construction is possible here, with isDefaultValues false.
class TVOGlyphButtonObjectAppearance : public TVOCustomGlyphButtonObjectAppearance {
public:
    QString ClassName() const override { return QStringLiteral("TVOGlyphButtonObjectAppearance"); }
};

} // namespace kirn
