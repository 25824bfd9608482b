// The small controls of the drawings screen: the tool buttons of the tool bar, the round option
// buttons of the pen's option panel and the tiles of the drawings strip. Each paints itself and
// reports a tap through clicked().
#pragma once

#include "app/controls/palette.h"

#include <QAbstractButton>

namespace kirn {

// A 50-wide tool: a rectangle with a glyph of the icon font (or a circle or rectangle shape) above
// its caption.
class TDrawingToolButton : public QAbstractButton {
    Q_OBJECT
public:
    enum class Shape { Glyph, Circle, Rect };
    TDrawingToolButton(const QString &caption, const QString &glyph, Shape shape, QWidget *parent = nullptr);

    void SetStroke(quint32 color, double thickness);
    void SetFill(quint32 color);
    // The glyph's colour, or the shape's outline and fill.
    void SetGlyphColor(quint32 color);
    void SetShapeColors(quint32 stroke, quint32 fill);
    quint32 Stroke() const { return m_stroke; }
    double StrokeThickness() const { return m_strokeThickness; }
    quint32 Fill() const { return m_fill; }
    quint32 GlyphColor() const { return m_glyphColor; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_glyph;
    Shape m_shape;
    quint32 m_stroke = kGrey;
    double m_strokeThickness = 1;
    quint32 m_fill = kPaleGrey;
    quint32 m_glyphColor = kBlack;
    quint32 m_shapeStroke = kBlack;
    quint32 m_shapeFill = kWhite;
};

// A round option: a centred dot of a thickness, a colour ring, a fill disc or a number; the blue
// outer ring shows while it is the current choice.
class TDrawingOptionButton : public QAbstractButton {
    Q_OBJECT
public:
    enum class Kind { Thickness, Color, Fill, Smoothing };
    TDrawingOptionButton(Kind kind, double value, quint32 color, QWidget *parent = nullptr);

    Kind OptionKind() const { return m_kind; }
    double Value() const { return m_value; }
    quint32 Color() const { return m_color; }
    bool IsChosen() const { return m_chosen; }
    void SetChosen(bool chosen);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Kind m_kind;
    double m_value;
    quint32 m_color;
    bool m_chosen = false;
};

// A 90 by 90 tile of the drawings strip; its tag is a drawing's id, or "+" for adding one.
class TDrawingTile : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kSide = 90;
    TDrawingTile(const QString &glyph, const QString &title, const QString &tag, QWidget *parent = nullptr);

    const QString &Tag() const { return m_tag; }
    void SetColors(quint32 fill, quint32 stroke);
    quint32 Fill() const { return m_fill; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_glyph;
    QString m_tag;
    quint32 m_fill = kSilver;
    quint32 m_stroke = kSilver;
};

} // namespace kirn
