// A styled button with a caption inside a list row, in a normal or a delete style. Backgrounds of
// all rows are drawn in the first sub-pass, captions in the second.
#pragma once

#include "components/list_font.h"
#include "components/list_item_simple_control.h"
#include "components/text_layout.h"

namespace kirn {

// Adds a caption, a tint and a choice of two styles to the clickable base class, which tracks the
// press. Setters for what the cached caption layout holds go through changeLayout; tint and
// shadow, which are passed at each drawing, go through changeLook. CalculateLocalRect places the
// button on the pixel grid before Render draws it. IsClickOpaque can refuse a press before the
// base class records it.
class TVOListItemTextButton : public TVOListItemSimpleControl {
public:
    explicit TVOListItemTextButton(TVOListItem *owner);
    ~TVOListItemTextButton() override;

    TVOTextButtonType ButtonType() const { return m_buttonType; }
    void SetButtonType(TVOTextButtonType value);
    TAlphaColor TintColor() const { return m_tintColor; }
    // The tint reaches only the background image, so the caption layout stays valid.
    void SetTintColor(TAlphaColor value) { changeLook(m_tintColor, value); }
    const ListFont &Font() const { return m_font; }
    void SetFont(const ListFont &font) { changeLayout(m_font, font); }
    const QString &Text() const { return m_text; }
    void SetText(const QString &value) { changeLayout(m_text, value); }
    TTextAlign TextAlign() const { return m_textAlign; }
    void SetTextAlign(TTextAlign value) { changeLayout(m_textAlign, value); }
    TTextAlign TextVertAlign() const { return m_textVertAlign; }
    void SetTextVertAlign(TTextAlign value) { changeLayout(m_textVertAlign, value); }
    bool WordWrap() const { return m_wordWrap; }
    void SetWordWrap(bool value) { changeLayout(m_wordWrap, value); }
    TAlphaColor TextColor() const { return m_textColor; }
    void SetTextColor(TAlphaColor value) { changeLayout(m_textColor, value); }
    TAlphaColor PressedTextColor() const { return m_pressedTextColor; }
    // Marks the layout as stale even when the button is not pressed; the next caption drawing then
    // rebuilds it in the normal colour.
    void SetPressedTextColor(TAlphaColor value) { changeLayout(m_pressedTextColor, value); }
    TAlphaColor TextShadowColor() const { return m_textShadowColor; }
    void SetTextShadowColor(TAlphaColor value) { changeLook(m_textShadowColor, value); }
    QPointF TextShadowOffset() const { return m_textShadowOffset; }
    void SetTextShadowOffset(QPointF value) { changeLook(m_textShadowOffset, value); }
    TTextTrimming Trimming() const { return m_trimming; }
    void SetTrimming(TTextTrimming value) { changeLayout(m_trimming, value); }

    const TextLayout *Layout() const { return m_textLayout.get(); }

    void SetData(ListValue value) override;
    void DoResize() override;
    void CalculateLocalRect(const QRectF &destRect, double sceneScale, TVOListItemDrawStates drawStates) override;
    // An empty caption needs no sub-pass after the background, so setting or clearing the text
    // changes this count.
    int GetRenderPassCount() const override { return m_text.isEmpty() ? 0 : 2; }
    void UpdateValuesFromStyle() override;
    void Render(QPainter &canvas, int drawItemIndex, TVOListItemDrawStates drawStates, int subPassNo) override;
    bool IsClickOpaque() const override;
    // Replaces the base version and also marks the layout as stale, since a disabled button is
    // drawn at 0.6 of its strength.
    void DoEnabledChange() override;

    // The button's opacity for the draw states (0 when it is not drawn at all).
    double DrawOpacity(TVOListItemDrawStates drawStates) const;

private:
    // Use this for values that Render copies into the text layout. With changeLook instead, the
    // old caption could stay on screen until something else made the layout stale.
    template <typename T> void changeLayout(T &field, const T &value)
    {
        if (field == value)
            return;
        field = value;
        m_layoutChanged = true;
        Invalidate();
    }
    // For values read afresh at each drawing: it repaints but spares the cost of a new layout.
    template <typename T> void changeLook(T &field, const T &value)
    {
        if (field == value)
            return;
        field = value;
        Invalidate();
    }

    TVOTextButtonType m_buttonType = TVOTextButtonType::Normal;
    TAlphaColor m_tintColor = 0;
    QString m_text;
    ListFont m_font;
    // Created by the first caption drawing, so it is null until then, and stays null while the
    // button is never drawn in sub-pass 1.
    std::unique_ptr<TextLayout> m_textLayout;
    TTextAlign m_textAlign = TTextAlign::Center;
    TTextAlign m_textVertAlign = TTextAlign::Center;
    bool m_wordWrap = false;
    // Set by the setters, resizing and enabling, and cleared only after Render has rebuilt the
    // layout.
    bool m_layoutChanged = true;
    TAlphaColor m_textColor = kListBlack;
    TTextTrimming m_trimming = TTextTrimming::None;
    QPointF m_textShadowOffset { 0, 1 };
    TAlphaColor m_textShadowColor = 0;
    TAlphaColor m_pressedTextColor = kListWhite;
};

} // namespace kirn
