// A text inside a list row: the row's title, detail or a named value, drawn through a cached
// text layout that is rebuilt only when a setting, the rectangle or the colour changed.
#pragma once

#include "components/list_font.h"
#include "components/list_item_object.h"
#include "components/text_layout.h"

namespace kirn {

// Holds the settings of a row text together with the layout built from them. Most setters go
// through changeLayout, so an equal value costs nothing and a new one marks the layout as stale
// and asks for a repaint. The shadow setters only repaint, and SetIsDetailText takes the style
// again. GetData and SetData carry the text as the row's value. Render uses the rectangle left by
// CalculateLocalRect, so layout has to come before drawing.
class TVOListItemText : public TVOListItemObject {
public:
    explicit TVOListItemText(TVOListItem *owner);
    ~TVOListItemText() override;

    const ListFont &Font() const { return m_font; }
    void SetFont(const ListFont &font);
    const QString &Text() const { return m_text; }
    void SetText(const QString &value) { changeLayout(m_text, value); }
    double FontSize() const { return m_fontSize; }
    void SetFontSize(double value) { changeLayout(m_fontSize, value); }
    TTextAlign TextAlign() const { return m_textAlign; }
    void SetTextAlign(TTextAlign value) { changeLayout(m_textAlign, value); }
    TTextAlign TextVertAlign() const { return m_textVertAlign; }
    void SetTextVertAlign(TTextAlign value) { changeLayout(m_textVertAlign, value); }
    bool WordWrap() const { return m_wordWrap; }
    void SetWordWrap(bool value) { changeLayout(m_wordWrap, value); }
    TAlphaColor TextColor() const { return m_textColor; }
    void SetTextColor(TAlphaColor value) { changeLayout(m_textColor, value); }
    TAlphaColor SelectedTextColor() const { return m_selectedTextColor; }
    void SetSelectedTextColor(TAlphaColor value) { changeLayout(m_selectedTextColor, value); }
    TTextTrimming Trimming() const { return m_trimming; }
    void SetTrimming(TTextTrimming value) { changeLayout(m_trimming, value); }
    TAlphaColor TextShadowColor() const { return m_textShadowColor; }
    void SetTextShadowColor(TAlphaColor value);
    QPointF TextShadowOffset() const { return m_textShadowOffset; }
    void SetTextShadowOffset(QPointF value);
    bool IsDetailText() const { return m_isDetailText; }
    void SetIsDetailText(bool value);

    // The cached layout (none before the first drawing).
    const TextLayout *Layout() const { return m_textLayout.get(); }
    // True from a change of a setting until the next Render in sub-pass 0. A new size or colour is
    // found only inside Render and does not show here beforehand.
    bool LayoutChanged() const { return m_layoutChanged; }

    ListValue GetData() const override;
    void SetData(ListValue value) override;
    void DoResize() override;
    void CalculateLocalRect(const QRectF &destRect, double sceneScale, TVOListItemDrawStates drawStates) override;
    void UpdateValuesFromStyle() override;
    void Render(QPainter &canvas, int drawItemIndex, TVOListItemDrawStates drawStates, int subPassNo) override;

private:
    // Both arguments deduce T, so the value must have exactly the field's type. Passing the field
    // itself is harmless, since it compares equal and returns.
    template <typename T> void changeLayout(T &field, const T &value)
    {
        if (field == value)
            return;
        field = value;
        m_layoutChanged = true;
        Invalidate();
    }

    ListFont m_font;
    std::unique_ptr<TextLayout> m_textLayout;
    QString m_text;
    TTextAlign m_textAlign = TTextAlign::Leading;
    TTextAlign m_textVertAlign = TTextAlign::Leading;
    bool m_wordWrap = false;
    // Starts as true so that the first drawing fills the new layout.
    bool m_layoutChanged = true;
    TAlphaColor m_textColor = kListBlack;
    TAlphaColor m_selectedTextColor = kListWhite;
    TTextTrimming m_trimming = TTextTrimming::None;
    QPointF m_textShadowOffset { 0, 1 };
    TAlphaColor m_textShadowColor = 0;
    bool m_isDetailText = false;
    // Above 0 it takes the place of the size in m_font, both for drawing and for the three-line
    // height limit.
    double m_fontSize = 0;
};

} // namespace kirn
