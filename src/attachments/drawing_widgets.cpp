/*
 * Paints three kinds of fixed-size buttons from the colours and values stored in them. The setters
 * only store a value and call update(); the next paint event draws the whole button again from the
 * fields. Clicks, the enabled state and the text come from QAbstractButton. The sizes are fixed
 * because the painting uses fixed pixel positions, so a change of size means checking those
 * positions too.
 */
#include "attachments/drawing_widgets.h"

#include "app/controls/icon_font.h"
#include "app/controls/palette.h"
#include "components/ui_font.h"

#include <QPainter>

namespace kirn {

namespace {

// fromRgba keeps the alpha byte, which the QColor constructor taking a QRgb would ignore.
QColor argb(quint32 color)
{
    return QColor::fromRgba(color);
}

constexpr int kToolWidth = 50;
constexpr int kToolHeight = 73;
constexpr int kGlyphPixels = 28;
constexpr int kCaptionPixels = 10;

} // namespace

TDrawingToolButton::TDrawingToolButton(const QString &caption, const QString &glyph, Shape shape, QWidget *parent)
    : QAbstractButton(parent)
    , m_glyph(glyph)
    , m_shape(shape)
{
    setText(caption);
    setFixedSize(kToolWidth, kToolHeight);
}

QSize TDrawingToolButton::sizeHint() const
{
    return QSize(kToolWidth, kToolHeight);
}

void TDrawingToolButton::SetStroke(quint32 color, double thickness)
{
    m_stroke = color;
    m_strokeThickness = thickness;
    update();
}

void TDrawingToolButton::SetFill(quint32 color)
{
    m_fill = color;
    update();
}

void TDrawingToolButton::SetGlyphColor(quint32 color)
{
    m_glyphColor = color;
    update();
}

void TDrawingToolButton::SetShapeColors(quint32 stroke, quint32 fill)
{
    m_shapeStroke = stroke;
    m_shapeFill = fill;
    update();
}

void TDrawingToolButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A pen is centred on its path, so half its width would fall outside the widget. With
    // thickness 4 the rectangle moves in by 2 on each side and the whole frame stays visible.
    const double inset = m_strokeThickness / 2;
    painter.setPen(QPen(argb(m_stroke), m_strokeThickness));
    painter.setBrush(argb(m_fill));
    painter.drawRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset));
    // Set after the frame is drawn, so a disabled tool fades its glyph or shape and its caption
    // but keeps its frame and background.
    if (!isEnabled())
        painter.setOpacity(0.4);
    const QRectF glyphArea(0, 6, width(), 40);
    switch (m_shape) {
    case Shape::Glyph:
        painter.setPen(argb(m_glyphColor));
        painter.setFont(IconFont(kGlyphPixels));
        painter.drawText(glyphArea, Qt::AlignCenter, m_glyph);
        break;
    case Shape::Circle:
    case Shape::Rect: {
        painter.setPen(QPen(argb(m_shapeStroke), 2));
        painter.setBrush(argb(m_shapeFill));
        // In the 50-wide button this starts at 25 - 13 = 12, which centres the 26-wide shape from
        // 12 to 38.
        const QRectF shape(width() / 2.0 - 13, 12, 26, 26);
        if (m_shape == Shape::Circle)
            painter.drawEllipse(shape);
        else
            painter.drawRect(shape);
        break;
    }
    }
    // The branches above leave their own pen behind, so the caption sets its colour again.
    painter.setPen(argb(kBlack));
    painter.setFont(UiFont(kCaptionPixels));
    // Two short lines at most ("Move Area").
    painter.drawText(
        QRectF(1, 44, width() - 2, height() - 46), int(Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextWordWrap), text());
}

TDrawingOptionButton::TDrawingOptionButton(Kind kind, double value, quint32 color, QWidget *parent)
    : QAbstractButton(parent)
    , m_kind(kind)
    , m_value(value)
    , m_color(color)
{
    setFixedSize(48, 48);
}

void TDrawingOptionButton::SetChosen(bool chosen)
{
    m_chosen = chosen;
    update();
}

void TDrawingOptionButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A circle with margins 5: its outer ring shows the current choice.
    const QRectF circle = QRectF(rect()).adjusted(5, 5, -5, -5);
    // The circle spans 5 to 43 in the 48-pixel widget; the margin leaves room for the 2-wide ring,
    // half of which lies outside it.
    painter.setPen(m_chosen ? QPen(argb(kBlue), 2) : QPen(Qt::NoPen));
    painter.setBrush(argb(kWhite));
    painter.drawEllipse(circle);
    const QPointF centre = circle.center();
    switch (m_kind) {
    case Kind::Thickness:
        painter.setPen(Qt::NoPen);
        painter.setBrush(argb(kBlack));
        // The value is a diameter and drawEllipse takes radii, so a thickness of 6 draws a dot of
        // radius 3.
        painter.drawEllipse(centre, m_value / 2, m_value / 2);
        break;
    case Kind::Color:
        // A pen of 5 on radius 12.5 covers 10 to 15 from the centre.
        painter.setPen(QPen(argb(m_color), 5));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(centre, 12.5, 12.5);
        // A hairline around the ring, so that white shows on white.
        painter.setPen(QPen(argb(kSilver), 1));
        // Width 1 on radius 15.5 covers 15 to 16, so the hairline touches the colour ring without
        // overlapping it.
        painter.drawEllipse(centre, 15.5, 15.5);
        break;
    case Kind::Fill:
        // The white outline covers 14 to 16 from the centre, so the colour shows up to radius 14.
        painter.setPen(QPen(argb(kWhite), 2));
        painter.setBrush(argb(m_color));
        painter.drawEllipse(centre, 15, 15);
        break;
    case Kind::Smoothing:
        painter.setPen(argb(kBlack));
        painter.setFont(UiFont(14));
        // The number shown is the button's text, not its value. The constructor does not set the
        // text, so whoever creates the button must.
        painter.drawText(QRectF(centre.x() - 10, centre.y() - 10, 20, 20), Qt::AlignCenter, text());
        break;
    }
}

TDrawingTile::TDrawingTile(const QString &glyph, const QString &title, const QString &tag, QWidget *parent)
    : QAbstractButton(parent)
    , m_glyph(glyph)
    , m_tag(tag)
{
    setText(title);
    setFixedSize(kSide, kSide);
}

void TDrawingTile::SetColors(quint32 fill, quint32 stroke)
{
    m_fill = fill;
    m_stroke = stroke;
    update();
}

void TDrawingTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(argb(m_stroke), 1));
    painter.setBrush(argb(m_fill));
    // Half of the 1-wide pen, so that the frame lies on whole pixels at the tile's edge.
    painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    // As in the tool button, only what is drawn after this fades.
    if (!isEnabled())
        painter.setOpacity(0.4);
    painter.setPen(argb(kBlack));
    painter.setFont(IconFont(40));
    painter.drawText(QRectF(0, 0, width(), 40), Qt::AlignCenter, m_glyph);
    // The title in the rest of the tile, word-wrapped; what does not fit is cut.
    painter.setFont(UiFont(12));
    painter.drawText(
        QRectF(3, 42, width() - 6, height() - 44), int(Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap), text());
}

} // namespace kirn
