/*
 * Takes over each row's data, works out the area it may use and paints tags, action buttons and
 * backgrounds. SetData stores the instance data, CalculateLocalRect leaves the area in LocalRect,
 * and Render combines both with the shared appearance record. Render therefore draws nothing until
 * both records are there, and it needs the area calculated first. Tags and buttons share the edit
 * and delete limits, which the background ignores. A button also reads its row's background object
 * to judge whether its glyphs would show up.
 */
#include "components/multi_detail_objects.h"

#include "components/list_item.h"
#include "components/list_view_controller.h"
#include "components/text_layout.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace kirn {

namespace {

// The outline of a glyph too pale for what lies behind it: the grey of the rows' borders.
constexpr TAlphaColor kGlyphOutline = 0xFF777777;

QColor ToColor(TAlphaColor color)
{
    // fromRgba keeps the alpha byte; the QColor constructor that takes a QRgb would drop it.
    return QColor::fromRgba(color);
}

Qt::PenStyle PenStyle(TStrokeDash dash)
{
    switch (dash) {
    case TStrokeDash::Dash:
        return Qt::DashLine;
    case TStrokeDash::Dot:
        return Qt::DotLine;
    case TStrokeDash::DashDot:
        return Qt::DashDotLine;
    case TStrokeDash::DashDotDot:
        return Qt::DashDotDotLine;
    case TStrokeDash::Solid:
    // A custom pattern has no counterpart here and is drawn solid. With no default case, a
    // compiler can warn when a value is added to the enum.
    case TStrokeDash::Custom:
        break;
    }
    return Qt::SolidLine;
}

// WCAG's relative luminance of an opaque colour.
double ActionGlyphLuminance(TAlphaColor color)
{
    // Undoes the sRGB curve: channel values up to 10 (10 / 255 = 0.0392) take the straight part,
    // 11 and above the power. White comes out as 1 and black as 0; alpha is not read.
    const auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = QColor::fromRgba(color);
    return 0.2126 * channel(rgb.red()) + 0.7152 * channel(rgb.green()) + 0.0722 * channel(rgb.blue());
}

// Whether a glyph of that colour all but disappears on that colour: a pale glyph on a pale row.
bool ActionGlyphVanishes(TAlphaColor glyph, TAlphaColor behind)
{
    constexpr double kLeastContrast = 1.25;
    const double a = ActionGlyphLuminance(glyph);
    const double b = ActionGlyphLuminance(behind);
    // The larger value goes on top, so the ratio is at least 1, and the 0.05 prevents a division
    // by zero on black. Against white the limit lies at 1.05 / 1.25 - 0.05 = 0.79: a glyph of
    // higher luminance counts as vanishing.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05) < kLeastContrast;
}

// What lies behind a row's buttons: the row's background as drawn in that state; white where the
// row has none or a translucent one.
TAlphaColor ActionButtonRowColor(TVOListItemObject &button, TVOListItemDrawStates drawStates)
{
    const auto *background = button.Owner()
        ? button.Owner()->Objects().FindObjectT<TVOListItemBackground>(QStringLiteral("Background"))
        : nullptr;
    const TVOBackgroundInstanceData *data = background ? background->InstanceData() : nullptr;
    if (!data)
        return 0xFFFFFFFF;
    TAlphaColor color = data->Color;
    // This must follow the colour choice in TVOListItemBackground::Render, or glyphs are judged
    // against a colour that is not on screen.
    if (drawStates.contains(TVOListItemDrawState::Selected)) {
        const double a = GetItemSelectedAlpha(button.Owner());
        if (a > 0)
            color = Blend(data->Color, data->SelectedColor, std::min(a, 1.0));
    }
    // The luminance takes no account of alpha, so a colour such as 0x80FF0000 cannot be compared
    // as it stands.
    return (color >> 24) == 0xFF ? color : 0xFFFFFFFF;
}

// Right edge limited to the client rectangle in edit mode and to the delete cut-off while deleting:
// the part shared by the action button and the tag.
QRectF EditAndDeleteRect(TVOListItemObject &object, IVOListViewController *controller, const QRectF &destRect,
    double sceneScale, TVOListItemDrawStates drawStates)
{
    QRectF rect;
    if (drawStates.contains(TVOListItemDrawState::EditMode) && controller) {
        QRectF moved = destRect;
        // Only the left edge moves: with an edit offset of 40 and the transition at 0.5, a
        // rectangle from 10 to 200 enters the base calculation as 30 to 200.
        moved.setLeft(
            moved.left() + controller->GetItemEditOffset(object.Owner()) * controller->GetEditModeTransitionAlpha());
        // The base class is named because the overrides of CalculateLocalRect call this function;
        // a virtual call would recurse without end.
        object.TVOListItemObject::CalculateLocalRect(moved, sceneScale, drawStates);
        rect = object.LocalRect();
        rect.setRight(std::min(rect.right(), controller->GetClientMargins().right()));
    } else {
        object.TVOListItemObject::CalculateLocalRect(destRect, sceneScale, drawStates);
        rect = object.LocalRect();
    }
    // Applied after the edit limit, so with both states set the smaller right edge wins.
    if (drawStates.contains(TVOListItemDrawState::Deleting) && controller)
        rect.setRight(std::min(rect.right(), controller->GetItemDeleteCutoff(object.Owner())));
    return rect;
}

IVOListViewController *ControllerOf(const TVOListItemObject &object)
{
    // Null for an object without an owner, or when the owner's parent is not a controller; callers
    // must test for it.
    return object.Owner() ? dynamic_cast<IVOListViewController *>(object.Owner()->Parent()) : nullptr;
}

} // namespace

// ---- tag ----

TVOListItemTag::TVOListItemTag(TVOListItem *owner)
    : TVOListItemObject(owner)
{
}

// Defined here because the header only declares TextLayout, and unique_ptr needs the full type to
// delete it.
TVOListItemTag::~TVOListItemTag() = default;

void TVOListItemTag::SetData(ListValue value)
{
    if (value.isEmpty()) {
        if (m_instanceData)
            m_instanceData->Items.clear();
        return;
    }
    if (TVOTagInstanceDataList *list = value.objectAs<TVOTagInstanceDataList>()) {
        // Taking over the list already held would make unique_ptr delete it and keep a dangling
        // pointer.
        if (list == m_instanceData.get())
            return;
        m_instanceData = value.takeObject<TVOTagInstanceDataList>();
        Invalidate();
    }
}

void TVOListItemTag::CalculateLocalRect(const QRectF &destRect, double sceneScale, TVOListItemDrawStates drawStates)
{
    QRectF rect = EditAndDeleteRect(*this, ControllerOf(*this), destRect, sceneScale, drawStates);
    // The width is taken as the right edge itself, not as the distance from the left edge.
    rect.setRight(Width());
    // Leaves 3 units free at the bottom: a rectangle from 0 to 40 ends at 37.
    rect.setBottom(rect.bottom() - 3);
    setLocalRect(rect);
}

void TVOListItemTag::Render(QPainter &canvas, int, TVOListItemDrawStates, int subPassNo)
{
    // Everything is painted in sub-pass 0; painting again in another would lay translucent colours
    // over themselves.
    if (subPassNo != 0 || !m_appearanceData || !m_instanceData)
        return;
    // Made at the first drawing and then reused, so drawText sets every property it relies on
    // again for each tag.
    if (!m_textLayout)
        m_textLayout = std::make_unique<TextLayout>();
    const double opacity = GetAbsoluteOpacity();
    const QRectF local = LocalRect();
    const double e = m_appearanceData->EdgeRadius;
    const double g = m_appearanceData->Gap;

    // Lays out and measures the text, draws the box, then the text over it, and returns the x for
    // the next tag. For a leading tag x is its left edge, for a trailing one its right edge. With
    // x = 6, a text width of 30, EdgeRadius 4 and Gap 16, a leading tag runs from 6 to 44 and the
    // next one starts at 60.
    const auto drawText = [&](const TVOTagInstanceDataTag &tag, double x, double maxWidth, bool leading) {
        TextLayout &layout = *m_textLayout;
        layout.BeginUpdate();
        layout.SetHorizontalAlign(m_appearanceData->TextAlign);
        layout.SetVerticalAlign(TTextAlign::Leading);
        ListFont font = m_appearanceData->Font;
        if (tag.FontOverride) {
            font.family = tag.FontOverride->family;
            font.style = tag.FontOverride->style;
        }
        // Tags keep one small size whatever the font says.
        font.size = 10;
        layout.SetFont(font);
        layout.SetFontSize(10);
        layout.SetColor(tag.TextColor);
        layout.SetRightToLeft(false);
        layout.SetMaxSize(QSizeF(maxWidth, local.height()));
        layout.SetText(tag.Text);
        layout.SetTrimming(m_appearanceData->Trimming);
        layout.SetWordWrap(m_appearanceData->WordWrap);
        layout.SetOpacity(opacity);
        layout.SetTopLeft(QPointF(x + e, local.top()));
        layout.EndUpdate();
        const double w = layout.TextWidth();
        const double h = layout.TextHeight();
        double left = 0;
        double right = 0;
        double next = 0;
        if (leading) {
            left = x;
            right = x + w + 2 * e;
            next = x + w + g + 2 * e;
        } else {
            right = x;
            left = x - (w + 2 * e);
            // A trailing text can be placed only once its width is known, so the position set
            // before measuring is replaced here. With x = 200, w = 30 and e = 4 the text starts at
            // 166, inside a tag from 162 to 200.
            layout.SetTopLeft(QPointF(x - (w + e), local.top()));
            next = x - (w + g + 2 * e);
        }
        // The box reaches 6 past the tag on both sides, so the space between two neighbouring
        // boxes is Gap - 12: a Gap of 16 leaves 4.
        const QRectF box(QPointF(left - 6, local.top() + 4 - 4), QPointF(right + 6, local.top() + h - 4 + 6));
        canvas.save();
        canvas.setOpacity(opacity);
        canvas.setPen(Qt::NoPen);
        canvas.setBrush(ToColor(tag.BackgroundColor));
        canvas.drawRoundedRect(box, e, e);
        canvas.restore();
        layout.RenderLayout(canvas);
        return next;
    };

    // Fits the image into the area less 4 at top and bottom and keeps its proportions. If 200 x 20
    // remains, a 40 x 40 image is scaled by min(5, 0.5) = 0.5 to 20 x 20; small images are
    // enlarged the same way. A missing bitmap draws nothing but still moves x on by Gap.
    const auto drawImage = [&](const TVOTagInstanceDataImage &tag, double x, bool leading) {
        const QRectF inner(QPointF(local.left(), local.top() + 4), QPointF(local.right(), local.bottom() - 4));
        const QImage *bitmap = tag.Bitmap;
        const double bw = bitmap ? bitmap->width() : 0;
        const double bh = bitmap ? bitmap->height() : 0;
        const double sx = bw == 0 ? 1 : inner.width() / bw;
        const double sy = bh == 0 ? 1 : inner.height() / bh;
        const double s = std::min(sx, sy);
        QRectF target;
        double next = 0;
        if (leading) {
            target = QRectF(QPointF(x, inner.top()), QPointF(x + bw * s, inner.top() + bh * s));
            next = target.right() + g;
        } else {
            target = QRectF(QPointF(x - bw * s, inner.top()), QPointF(x, inner.top() + bh * s));
            next = target.left() - g;
        }
        if (bitmap && !bitmap->isNull() && !target.isEmpty()) {
            canvas.save();
            canvas.setOpacity(opacity);
            canvas.setRenderHint(QPainter::SmoothPixmapTransform, true);
            canvas.drawImage(target, *bitmap);
            canvas.restore();
        }
        return next;
    };

    // Places the tags of one side in list order, with x carrying the position from tag to tag.
    // Trailing tags grow leftwards, so the first in the list stands outermost on the right.
    const auto run = [&](TTextAlign side) {
        const bool leading = side == TTextAlign::Leading;
        // The 6 makes room for the box's overhang, so the first leading text box begins exactly at
        // the left edge.
        double x = leading ? local.left() + 6 : local.right();
        for (const auto &tag : m_instanceData->Items) {
            if (tag->align != side)
                continue;
            const double maxWidth = std::max(1.0, leading ? local.right() - x : x - local.left());
            // No room is left. Since x stays where it is, the later tags of this side are skipped
            // too.
            if (maxWidth <= 1)
                continue;
            if (auto *image = dynamic_cast<const TVOTagInstanceDataImage *>(tag.get()))
                x = drawImage(*image, x, leading);
            else if (auto *text = dynamic_cast<const TVOTagInstanceDataTag *>(tag.get()))
                x = drawText(*text, x, maxWidth, leading);
        }
    };
    run(TTextAlign::Leading);
    run(TTextAlign::Trailing);
}

// ---- action button ----

TVOListItemActionButton::TVOListItemActionButton(TVOListItem *owner)
    : TVOListItemSimpleControl(owner)
{
    // Set once, as the icon font does not depend on the appearance; m_boldFont does and is rebuilt
    // at each drawing.
    m_glyphFont.family = IconFontFamily();
}

TVOListItemActionButton::~TVOListItemActionButton() = default;

void TVOListItemActionButton::SetData(ListValue value)
{
    // An empty value takes the row's data away, and Render then draws nothing for this button.
    if (value.isEmpty()) {
        m_instanceData.reset();
        Invalidate();
        return;
    }
    if (TVOActionButtonInstanceData *data = value.objectAs<TVOActionButtonInstanceData>()) {
        // As with the tag list, taking over the object already held would delete it.
        if (data == m_instanceData.get())
            return;
        m_instanceData = value.takeObject<TVOActionButtonInstanceData>();
        Invalidate();
    }
}

void TVOListItemActionButton::CalculateLocalRect(
    const QRectF &destRect, double sceneScale, TVOListItemDrawStates drawStates)
{
    QRectF rect = EditAndDeleteRect(*this, ControllerOf(*this), destRect, sceneScale, drawStates);
    rect.setBottom(rect.bottom() - 3);
    setLocalRect(rect);
}

void TVOListItemActionButton::Render(QPainter &canvas, int, TVOListItemDrawStates drawStates, int subPassNo)
{
    // Visible starts out false, so a button stays hidden until the row's data switches it on.
    if (subPassNo != 0 || !m_appearanceData || !m_instanceData || !m_instanceData->Visible)
        return;
    if (!m_textLayout)
        m_textLayout = std::make_unique<TextLayout>();
    const double opacity = GetAbsoluteOpacity();
    const TVOActionButtonAppearanceData &data = *m_appearanceData;
    m_boldFont = data.Font;
    // Replaces the whole style rather than adding to it, so an italic caption font loses its
    // italics here.
    m_boldFont.style = ListFont::Bold;
    const QRectF local = LocalRect();

    if (data.ShowBackground) {
        canvas.save();
        canvas.setOpacity(opacity);
        canvas.setBrush(ToColor(data.BackgroundColor));
        if (data.showBorder) {
            QPen pen(ToColor(data.borderColor), 1);
            pen.setStyle(PenStyle(data.borderStrokeDash));
            canvas.setPen(pen);
        } else {
            canvas.setPen(Qt::NoPen);
        }
        // The ellipse fills the whole rectangle, so Round gives a circle only when width and
        // height are equal.
        if (data.Shape == TVOActionButtonShape::Round)
            canvas.drawEllipse(local);
        else
            canvas.drawRect(local);
        canvas.restore();
    }

    // The margins are added to the coordinates: a positive left moves its edge inwards, a positive
    // right moves its edge outwards. Trimming 2 from both sides of 10 to 50 takes left 2 and right
    // -2, which gives 12 to 48.
    const QRectF glyphRect(QPointF(local.left() + data.GlyphMargins.left(), local.top() + data.GlyphMargins.top()),
        QPointF(local.right() + data.GlyphMargins.right(), local.bottom() + data.GlyphMargins.bottom()));
    TextLayout &layout = *m_textLayout;
    // One layout serves the outlines, both glyphs and the caption in turn, so each use sets what
    // it depends on and draws before the next begins.
    const auto drawGlyph
        = [&](const ListFont &font, double size, TAlphaColor color, const QString &text, QPointF offset) {
              layout.BeginUpdate();
              layout.SetHorizontalAlign(TTextAlign::Center);
              layout.SetVerticalAlign(TTextAlign::Center);
              layout.SetRightToLeft(false);
              layout.SetFont(font);
              layout.SetTrimming(TTextTrimming::None);
              layout.SetWordWrap(false);
              layout.SetOpacity(opacity);
              layout.SetTopLeft(glyphRect.topLeft() + offset);
              layout.SetMaxSize(glyphRect.size());
              layout.SetFontSize(size);
              layout.SetColor(color);
              layout.SetText(text);
              layout.EndUpdate();
              layout.RenderLayout(canvas);
          };
    // A glyph that would vanish on what lies behind it keeps its colour and gets a thin grey
    // outline: the glyph in grey one pixel off to each side, under the glyph itself.
    const auto glyphLayer
        = [&](const ListFont &font, double size, TAlphaColor color, const QString &text, TAlphaColor behind) {
              // Full alpha is forced for the comparison only; the glyph is drawn with its own. A
              // fully transparent glyph is left out, as its grey outline would otherwise appear
              // alone.
              if (!text.isEmpty() && (color >> 24) != 0 && ActionGlyphVanishes(color | 0xFF000000, behind)) {
                  for (const QPointF offset : { QPointF(-1, 0), QPointF(1, 0), QPointF(0, -1), QPointF(0, 1) })
                      drawGlyph(font, size, kGlyphOutline, text, offset);
              }
              drawGlyph(font, size, color, text, QPointF());
          };
    const TAlphaColor rowColor = ActionButtonRowColor(*this, drawStates);
    // Only an opaque back glyph counts as what lies behind the front one; at alpha 0x80, for
    // example, the row's colour is used instead.
    const bool hasBackgroundGlyph
        = !m_instanceData->BackgroundGlyph.isEmpty() && (m_instanceData->BackgroundGlyphColor >> 24) == 0xFF;
    // The back layer has to come first, because the front layer is painted over it.
    glyphLayer(m_glyphFont, data.BackGroundGlyphSize, m_instanceData->BackgroundGlyphColor,
        m_instanceData->BackgroundGlyph, rowColor);
    // A size above 0 in the row's data wins over the appearance's size; the default of 0 means no
    // override.
    glyphLayer(data.useStandardFontForForegroundGlyph ? m_boldFont : m_glyphFont,
        m_instanceData->OverrideForegroundGlyphSize > 0 ? m_instanceData->OverrideForegroundGlyphSize
                                                        : data.ForeGroundGlyphSize,
        m_instanceData->ForegroundGlyphColor, m_instanceData->ForegroundGlyph,
        hasBackgroundGlyph ? m_instanceData->BackgroundGlyphColor : rowColor);

    if (data.ShowText) {
        layout.BeginUpdate();
        layout.SetHorizontalAlign(data.TextAlign);
        layout.SetVerticalAlign(data.TextVertAlign);
        layout.SetFont(data.Font);
        layout.SetFontSize(data.Font.size);
        // The flag decides, not the colour's value, so a row can override with 0, a fully
        // transparent text, as well.
        layout.SetColor(m_instanceData->IsOverrideTextColor ? m_instanceData->TextColor : data.TextColor);
        layout.SetRightToLeft(false);
        layout.SetText(m_instanceData->Text);
        layout.SetTrimming(data.Trimming);
        layout.SetWordWrap(data.WordWrap);
        layout.SetOpacity(opacity);
        switch (data.TextPosition) {
        case TVOActionButtonTextPosition::center:
            layout.SetTopLeft(local.topLeft());
            layout.SetMaxSize(local.size());
            break;
        case TVOActionButtonTextPosition::bottom:
            // A band under the button.
            layout.SetTopLeft(local.bottomLeft());
            // The band lies outside LocalRect: with the default height of 16 and a bottom edge at
            // 37 it covers 37 to 53.
            layout.SetMaxSize(QSizeF(local.width(), data.CTextHeightBottom));
            break;
        case TVOActionButtonTextPosition::right:
            layout.SetTopLeft(glyphRect.topLeft());
            layout.SetMaxSize(glyphRect.size());
            break;
        }
        layout.EndUpdate();
        layout.RenderLayout(canvas);
    }
}

// ---- background ----

TVOListItemBackground::TVOListItemBackground(TVOListItem *owner)
    : TVOListItemObject(owner)
{
}

TVOListItemBackground::~TVOListItemBackground() = default;

void TVOListItemBackground::SetData(ListValue value)
{
    // Without data the background is not painted, and ActionButtonRowColor takes white for this
    // row's buttons.
    if (value.isEmpty()) {
        m_instanceData.reset();
        Invalidate();
        return;
    }
    if (TVOBackgroundInstanceData *data = value.objectAs<TVOBackgroundInstanceData>()) {
        if (data == m_instanceData.get())
            return;
        m_instanceData = value.takeObject<TVOBackgroundInstanceData>();
        Invalidate();
    }
}

void TVOListItemBackground::CalculateLocalRect(
    const QRectF &destRect, double sceneScale, TVOListItemDrawStates drawStates)
{
    // The base calculation supplies top and bottom; the sides are replaced below, except that its
    // right edge stays when there is no controller.
    TVOListItemObject::CalculateLocalRect(destRect, sceneScale, drawStates);
    QRectF rect = LocalRect();
    // Across the whole control, whatever the side spaces, the edit offset or the delete state.
    rect.setLeft(0);
    IVOListViewController *controller = ControllerOf(*this);
    rect.setRight(controller ? controller->GetClientMargins().right() : rect.right());
    setLocalRect(rect);
}

void TVOListItemBackground::Render(QPainter &canvas, int, TVOListItemDrawStates drawStates, int subPassNo)
{
    if (subPassNo != 0 || !m_appearanceData || !m_instanceData)
        return;
    TAlphaColor fill = m_instanceData->Color;
    TAlphaColor line = m_instanceData->borderColor;
    if (drawStates.contains(TVOListItemDrawState::Selected)) {
        const double a = GetItemSelectedAlpha(Owner());
        // The selection can be partial: from 1 up the selected colours are taken as they are,
        // between 0 and 1 fill and border are both blended, and at 0 or below the normal colours
        // stay although the state is set.
        if (a >= 1) {
            fill = m_instanceData->SelectedColor;
            line = m_instanceData->borderSelectedColor;
        } else if (a > 0) {
            fill = Blend(m_instanceData->Color, m_instanceData->SelectedColor, a);
            line = Blend(m_instanceData->borderColor, m_instanceData->borderSelectedColor, a);
        }
    }
    const QRectF local = LocalRect();
    canvas.save();
    canvas.setOpacity(GetAbsoluteOpacity());
    canvas.fillRect(local, ToColor(fill));
    const TSides sides = m_instanceData->borderSides;
    // A set of bits: 5 (1 + 4) draws the top and bottom lines. They come after the fill, which
    // would otherwise cover them.
    if (sides != 0) {
        canvas.setPen(QPen(ToColor(line), 1));
        if (sides & SideTop)
            canvas.drawLine(local.topLeft(), local.topRight());
        if (sides & SideLeft)
            canvas.drawLine(local.topLeft(), local.bottomLeft());
        if (sides & SideBottom)
            canvas.drawLine(local.bottomLeft(), local.bottomRight());
        if (sides & SideRight)
            canvas.drawLine(local.topRight(), local.bottomRight());
    }
    canvas.restore();
}

} // namespace kirn
