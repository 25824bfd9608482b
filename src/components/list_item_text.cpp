/*
 * Lays out and draws one text of a row. Settings come from the style or from setters and mark the
 * cached layout as stale; CalculateLocalRect then fixes the rectangle, and Render compares size
 * and colour with the cached layout before it draws. Opacity and shadow stay outside that check
 * because they are passed in at each drawing.
 */
#include "components/list_item_text.h"

#include "components/list_item_style_resources.h"
#include "components/list_view_controller.h"

#include <QPainter>

#include <algorithm>

namespace kirn {

TVOListItemText::TVOListItemText(TVOListItem *owner)
    : TVOListItemObject(owner)
{
    m_font = ListFont { ListFont::DefaultFamily(), 14, 0 };
    // The style comes after the default font, which stays in force when there are no style
    // resources. The detail flag is still false here, so a detail text gets its own style only
    // through SetIsDetailText.
    UpdateValuesFromStyle();
}

TVOListItemText::~TVOListItemText() = default;

void TVOListItemText::SetFont(const ListFont &font)
{
    if (font == m_font)
        return;
    m_font = font;
    m_layoutChanged = true;
    Invalidate();
}

void TVOListItemText::SetTextShadowColor(TAlphaColor value)
{
    if (value == m_textShadowColor)
        return;
    // The shadow is handed over at each drawing, so a repaint is enough and the layout stays
    // valid.
    m_textShadowColor = value;
    Invalidate();
}

void TVOListItemText::SetTextShadowOffset(QPointF value)
{
    if (value == m_textShadowOffset)
        return;
    m_textShadowOffset = value;
    Invalidate();
}

void TVOListItemText::SetIsDetailText(bool value)
{
    if (value == m_isDetailText)
        return;
    // Taking the style again replaces a font set by hand, and also the colours for which the style
    // has a nonzero value.
    m_isDetailText = value;
    UpdateValuesFromStyle();
}

ListValue TVOListItemText::GetData() const
{
    return ListValue(m_text);
}

void TVOListItemText::SetData(ListValue value)
{
    // An empty value clears the text.
    SetText(value.isEmpty() ? QString() : value.toString());
}

void TVOListItemText::DoResize()
{
    m_layoutChanged = true;
    Invalidate();
}

void TVOListItemText::UpdateValuesFromStyle()
{
    TVOListItemStyleResources *resources = GetStyleResources();
    if (!resources)
        return;
    const TVOListItemPurpose purpose = Owner() ? Owner()->Purpose() : TVOListItemPurpose::None;
    // Header and footer rows return early, so neither the detail flag nor the selected colour of
    // the style has an effect on them.
    if (purpose == TVOListItemPurpose::Header || purpose == TVOListItemPurpose::Footer) {
        SetFont(resources->HeaderTextFont);
        // A colour of 0 means the style names none, and the present colour is kept. The font has
        // no such test and is taken as it is.
        if (resources->HeaderTextColor != 0)
            SetTextColor(resources->HeaderTextColor);
        if (resources->HeaderTextShadowColor != 0)
            SetTextShadowColor(resources->HeaderTextShadowColor);
        SetTextVertAlign(TTextAlign::Center);
        return;
    }
    if (m_isDetailText) {
        SetFont(resources->DetailTextFont);
        if (resources->DetailTextColor != 0)
            SetTextColor(resources->DetailTextColor);
    } else {
        SetFont(resources->DefaultTextFont);
        if (resources->DefaultTextColor != 0)
            SetTextColor(resources->DefaultTextColor);
    }
    if (resources->DefaultTextSelectedColor != 0)
        SetSelectedTextColor(resources->DefaultTextSelectedColor);
}

void TVOListItemText::CalculateLocalRect(const QRectF &destRect, double sceneScale, TVOListItemDrawStates drawStates)
{
    IVOListViewController *controller = Controller();
    if (drawStates.contains(TVOListItemDrawState::EditMode)) {
        QRectF rect = destRect;
        if (controller) {
            // With a rectangle from 0 to 300 and an offset of 40, a main text is placed in 40 to
            // 300 and a detail text in 40 to 340.
            const double offset = EditOffset(drawStates);
            rect.setLeft(rect.left() + offset);
            // A detail text moves as a whole; a main text only narrows.
            if (m_isDetailText)
                rect.setRight(std::max(destRect.right() + offset, rect.left()));
        }
        TVOListItemObject::CalculateLocalRect(rect, sceneScale, drawStates);
        if (controller) {
            QRectF local = LocalRect();
            // The limit is applied after the base layout because it cuts the finished rectangle.
            // It stops a shifted detail text from running past the client margin.
            local.setRight(std::min(local.right(), controller->GetClientMargins().right()));
            setLocalRect(local);
        }
    } else {
        TVOListItemObject::CalculateLocalRect(destRect, sceneScale, drawStates);
    }
    // This cut comes last, so in edit mode the smaller of the two right limits holds.
    if (drawStates.contains(TVOListItemDrawState::Deleting) && controller) {
        QRectF local = LocalRect();
        local.setRight(std::min(local.right(), controller->GetItemDeleteCutoff(Owner())));
        setLocalRect(local);
    }
}

void TVOListItemText::Render(QPainter &canvas, int, TVOListItemDrawStates drawStates, int subPassNo)
{
    if (subPassNo != 0)
        return;
    if (!m_textLayout) {
        m_textLayout = std::make_unique<TextLayout>();
        m_layoutChanged = true;
    }
    const QRectF &local = LocalRect();
    // A font size of 0 means none was given: the font's own size (from the style) applies.
    const double drawSize = m_fontSize > 0 ? m_fontSize : m_font.size;
    // At size 14 the height limit is 42: a rectangle 60 high is laid out in 42, one 30 high keeps
    // 30.
    const QSizeF maxSize(local.width(), std::min(local.height(), 3 * drawSize));
    // CalculateLocalRect does not mark the layout as stale, so a new size is noticed only here.
    if (!m_layoutChanged && m_textLayout->MaxSize() != maxSize)
        m_layoutChanged = true;

    TAlphaColor color = m_textColor;
    const double opacity = GetAbsoluteOpacity();
    if (drawStates.contains(TVOListItemDrawState::Selected)) {
        const double alpha = GetItemSelectedAlpha(Owner());
        // While the selection fades in or out the mixed colour changes, and each new colour
        // rebuilds the layout through the test below. At 0 the normal colour stays.
        if (alpha > 0 && alpha < 1)
            color = Blend(m_textColor, m_selectedTextColor, alpha);
        else if (alpha >= 1)
            color = m_selectedTextColor;
    }
    if (!m_layoutChanged && m_textLayout->Color() != color)
        m_layoutChanged = true;

    if (m_layoutChanged) {
        m_textLayout->BeginUpdate();
        m_textLayout->SetHorizontalAlign(m_textAlign);
        m_textLayout->SetVerticalAlign(m_textVertAlign);
        m_textLayout->SetFont(m_font);
        m_textLayout->SetFontSize(drawSize);
        m_textLayout->SetColor(color);
        m_textLayout->SetRightToLeft(false);
        // A text taller than three lines of its size is laid out in that height from the top.
        m_textLayout->SetMaxSize(maxSize);
        m_textLayout->SetText(m_text);
        m_textLayout->SetTrimming(m_trimming);
        m_textLayout->SetWordWrap(m_wordWrap);
        m_textLayout->EndUpdate();
        m_layoutChanged = false;
    }

    m_textLayout->RenderWithShadow(canvas, local.topLeft(), opacity, m_textShadowColor, m_textShadowOffset);
}

} // namespace kirn
