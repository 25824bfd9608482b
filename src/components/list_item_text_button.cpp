/*
 * Draws a button in two sub-passes, the style image first and the caption after it, both with the
 * strength that DrawOpacity works out. The pressed look needs the base class's pressed and over
 * flags together. Style values are taken in the constructor and again when the button type
 * changes, and the caption layout is rebuilt only when Render finds it stale.
 */
#include "components/list_item_text_button.h"

#include "components/list_item_style_resources.h"
#include "components/list_view_controller.h"
#include "components/style_image.h"

#include <cmath>

namespace kirn {

TVOListItemTextButton::TVOListItemTextButton(TVOListItem *owner)
    : TVOListItemSimpleControl(owner)
{
    m_font = ListFont { ListFont::DefaultFamily(), 12, 0 };
    // The type is still Normal here, so the normal style is taken first; SetButtonType switches to
    // the other.
    UpdateValuesFromStyle();
}

TVOListItemTextButton::~TVOListItemTextButton() = default;

void TVOListItemTextButton::SetButtonType(TVOTextButtonType value)
{
    if (value == m_buttonType)
        return;
    m_buttonType = value;
    UpdateValuesFromStyle();
    // Needed even after the style update: if both styles share font and colours, those setters do
    // nothing, yet the background image differs.
    Invalidate();
}

void TVOListItemTextButton::UpdateValuesFromStyle()
{
    TVOListItemStyleResources *resources = GetStyleResources();
    if (!resources)
        return;
    const bool normal = m_buttonType == TVOTextButtonType::Normal;
    SetFont(normal ? resources->ButtonTextFont : resources->DeleteButtonTextFont);
    const TAlphaColor color = normal ? resources->ButtonTextColor : resources->DeleteButtonTextColor;
    const TAlphaColor pressed = normal ? resources->ButtonTextPressedColor : resources->DeleteButtonTextPressedColor;
    // As 0 stands for a colour the style does not give, the present one is kept.
    if (color != 0)
        SetTextColor(color);
    if (pressed != 0)
        SetPressedTextColor(pressed);
}

void TVOListItemTextButton::SetData(ListValue value)
{
    SetText(value.isEmpty() ? QString() : value.toString());
}

void TVOListItemTextButton::DoResize()
{
    m_layoutChanged = true;
    Invalidate();
}

void TVOListItemTextButton::DoEnabledChange()
{
    m_layoutChanged = true;
    Invalidate();
}

void TVOListItemTextButton::CalculateLocalRect(
    const QRectF &destRect, double sceneScale, TVOListItemDrawStates drawStates)
{
    TVOListItemObject::CalculateLocalRect(destRect, sceneScale, drawStates);
    // Snapping works on the finished rectangle, so it has to follow the base layout.
    SnapToPixels(sceneScale);
}

bool TVOListItemTextButton::IsClickOpaque() const
{
    // A text button takes no presses while edit mode is showing.
    IVOListViewController *controller = Controller();
    // Without a controller the button accepts presses. MouseDown asks this before a press starts,
    // so a press already under way still ends normally in MouseUp.
    return !(controller && controller->GetEditModeTransitionAlpha() > 0.01);
}

double TVOListItemTextButton::DrawOpacity(TVOListItemDrawStates drawStates) const
{
    // The factors multiply: a disabled button of opacity 1, in a row whose edit transition stands
    // at 0.5, is drawn at 0.6 x 0.5 = 0.3.
    double opacity = GetAbsoluteOpacity();
    if (!Enabled())
        opacity *= 0.6;
    if (drawStates.contains(TVOListItemDrawState::Deleting) && Owner())
        opacity *= GetDeletingUnwantedOpacity(Owner()->Parent());
    if (drawStates.contains(TVOListItemDrawState::EditMode))
        if (IVOListViewController *controller = Controller())
            opacity *= 1 - controller->GetEditModeTransitionAlpha();
    // Tiny values become exactly 0, which lets Render leave before it touches images or layout.
    return opacity < kMinDrawOpacity ? 0 : opacity;
}

void TVOListItemTextButton::Render(QPainter &canvas, int, TVOListItemDrawStates drawStates, int subPassNo)
{
    const double opacity = DrawOpacity(drawStates);
    if (opacity <= 0)
        return;
    // Dragging off the button shows the normal look while the press goes on; dragging back shows
    // the pressed one again.
    const bool reallyPressed = Pressed() && MouseOver();
    if (subPassNo == 0) {
        TVOListItemStyleResources *resources = GetStyleResources();
        if (!resources)
            return;
        const TButtonStyleObject &images = m_buttonType == TVOTextButtonType::Normal
            ? resources->ButtonNormalStyleImage
            : resources->ButtonDeleteStyleImage;
        // With no image for the state the background is left out, and the caption is still drawn
        // in its own sub-pass.
        if (const StyleImage *image = reallyPressed ? images.Pressed : images.Normal)
            image->Draw(canvas, LocalRect(), m_tintColor, opacity);
        return;
    }
    if (subPassNo != 1)
        return;
    if (!m_textLayout) {
        m_textLayout = std::make_unique<TextLayout>();
        m_layoutChanged = true;
    }
    const QRectF &local = LocalRect();
    // The caption gets the full size of the rectangle, without the three-line limit of
    // TVOListItemText.
    if (!m_layoutChanged && m_textLayout->MaxSize() != local.size())
        m_layoutChanged = true;
    // Pressing swaps the colour, so the layout is rebuilt at press and release when the two
    // colours differ.
    const TAlphaColor color = reallyPressed ? m_pressedTextColor : m_textColor;
    if (!m_layoutChanged
        && (m_textLayout->Color() != color || std::abs(m_textLayout->Opacity() - opacity) > kMinDrawOpacity))
        m_layoutChanged = true;
    if (m_layoutChanged) {
        m_textLayout->BeginUpdate();
        m_textLayout->SetHorizontalAlign(m_textAlign);
        m_textLayout->SetVerticalAlign(m_textVertAlign);
        // The caption is drawn at its font's own size.
        m_textLayout->SetFont(m_font);
        m_textLayout->SetFontSize(m_font.size);
        m_textLayout->SetColor(color);
        m_textLayout->SetRightToLeft(false);
        m_textLayout->SetMaxSize(local.size());
        m_textLayout->SetText(m_text);
        m_textLayout->SetTrimming(m_trimming);
        m_textLayout->SetWordWrap(m_wordWrap);
        m_textLayout->EndUpdate();
        m_layoutChanged = false;
    }
    m_textLayout->RenderWithShadow(canvas, local.topLeft(), opacity, m_textShadowColor, m_textShadowOffset);
}

} // namespace kirn
