// One string laid out in a maximum size from a top-left point: alignments, font, colour,
// trimming with an ellipsis, word wrap and opacity. Row objects keep one and rebuild it only when
// a setting changed; the laid-out lines are cached until then.
#pragma once

#include "components/list_font.h"
#include "components/list_types.h"

#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QStringList>

class QPainter;

namespace kirn {

class TextLayout {
public:
    void BeginUpdate() { ++m_updating; }
    void EndUpdate();

    void SetHorizontalAlign(TTextAlign align) { change(m_horizontalAlign, align); }
    void SetVerticalAlign(TTextAlign align) { change(m_verticalAlign, align); }
    void SetFont(const ListFont &font) { change(m_font, font); }
    void SetFontSize(double size) { change(m_fontSize, size); }
    void SetRightToLeft(bool rightToLeft) { change(m_rightToLeft, rightToLeft); }
    void SetMaxSize(QSizeF size) { change(m_maxSize, size); }
    void SetText(const QString &text) { change(m_text, text); }
    void SetTrimming(TTextTrimming trimming) { change(m_trimming, trimming); }
    void SetWordWrap(bool wordWrap) { change(m_wordWrap, wordWrap); }
    // Colour, opacity and position do not change the laid-out lines.
    void SetColor(TAlphaColor color) { m_color = color; }
    void SetOpacity(double opacity) { m_opacity = opacity; }
    void SetTopLeft(QPointF topLeft) { m_topLeft = topLeft; }

    QSizeF MaxSize() const { return m_maxSize; }
    TAlphaColor Color() const { return m_color; }
    double Opacity() const { return m_opacity; }
    const QString &Text() const { return m_text; }
    double FontSize() const { return m_fontSize; }

    // Size of the laid-out text (widest line, all lines).
    double TextWidth() const;
    double TextHeight() const;
    // The laid-out lines (after wrapping and trimming).
    QStringList Lines() const;

    // Draws the text clipped to its box at the layout's opacity.
    void RenderLayout(QPainter &painter) const;
    // Draws the text at topLeft with the given opacity, first its shadow (unless fully transparent)
    // moved by shadowOffset; the layout keeps its colour.
    void RenderWithShadow(
        QPainter &painter, QPointF topLeft, double opacity, TAlphaColor shadowColor, QPointF shadowOffset);

    // How many times the lines were laid out (the cache is rebuilt only after a setting changed).
    int LayoutCount() const { return m_layoutCount; }

private:
    template <typename T> void change(T &field, const T &value)
    {
        if (field == value)
            return;
        field = value;
        m_dirty = true;
    }
    void ensureLayout() const;

    TTextAlign m_horizontalAlign = TTextAlign::Leading;
    TTextAlign m_verticalAlign = TTextAlign::Leading;
    ListFont m_font;
    double m_fontSize = 0;
    bool m_rightToLeft = false;
    QSizeF m_maxSize;
    QString m_text;
    TTextTrimming m_trimming = TTextTrimming::None;
    bool m_wordWrap = false;
    TAlphaColor m_color = kListBlack;
    double m_opacity = 1;
    QPointF m_topLeft;
    int m_updating = 0;

    struct Line {
        QString text;
        double width = 0;
    };
    mutable bool m_dirty = true;
    mutable std::vector<Line> m_lines;
    mutable double m_lineHeight = 0;
    mutable double m_ascent = 0;
    mutable double m_width = 0;
    mutable int m_layoutCount = 0;
};

} // namespace kirn
