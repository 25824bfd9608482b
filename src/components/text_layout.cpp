/*
 * Splits a string into lines, trims them to a maximum size and paints them. Setters only mark the
 * lines as outdated; the first size query, line query or drawing afterwards lays them out again,
 * and later calls reuse the result. Measuring and painting derive the font by the same rule, which
 * keeps the stored line widths valid for alignment. Colour, opacity and position are read only
 * while painting, so the shadow and the text share one layout.
 */
#include "components/text_layout.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTextLayout>

namespace kirn {

namespace {

// Text is measured on a 96 dpi device, the device the list control paints on.
QPaintDevice *MeasureDevice()
{
    static QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
    return &device;
}

const QString kEllipsis = QString(QChar(0x2026));

// The text without its trailing blanks; leading ones indent it and stay.
QString WithoutTrailingBlanks(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    return text.left(end);
}

// The longest run of whole words that fits with an ellipsis; characters when not even one word fits.
QString ElideWords(const QString &text, double width, const QFontMetricsF &metrics)
{
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    qsizetype end = text.size();
    // Each pass steps back to the previous blank. For "one two three" the candidates are "one two"
    // and then "one", each with the ellipsis.
    while ((end = text.lastIndexOf(QLatin1Char(' '), end - 1)) > 0) {
        const QString kept = WithoutTrailingBlanks(text.left(end));
        // Only indentation is left, so no whole word fits and the cut is made by characters.
        if (kept.trimmed().isEmpty())
            break;
        const QString candidate = kept + kEllipsis;
        if (metrics.horizontalAdvance(candidate) <= width)
            return candidate;
    }
    return metrics.elidedText(text, Qt::ElideRight, width);
}

} // namespace

void TextLayout::EndUpdate()
{
    // A surplus call leaves the count at zero instead of making it negative.
    if (m_updating > 0)
        --m_updating;
}

void TextLayout::ensureLayout() const
{
    if (!m_dirty)
        return;
    m_dirty = false;
    ++m_layoutCount;
    m_lines.clear();
    m_width = 0;

    const QFont font = m_font.toQFont(m_fontSize > 0 ? m_fontSize : m_font.size);
    const QFontMetricsF metrics(font, MeasureDevice());
    m_lineHeight = metrics.height();
    m_ascent = metrics.ascent();
    // A maximum of 0 or less means no limit in that direction.
    const double maxWidth = m_maxSize.width() > 0 ? m_maxSize.width() : 1e9;
    const double maxHeight = m_maxSize.height() > 0 ? m_maxSize.height() : 1e9;
    // Only whole lines count, but at least one is kept: a height of 50 with lines of 20 gives 2.
    // The small addition keeps an exact fit such as 40 / 20 from rounding down to 1.
    const auto maxLines = qMax<qsizetype>(1, static_cast<qsizetype>(maxHeight / m_lineHeight + 1e-6));

    std::vector<QString> lines;
    bool cut = false;
    for (const QString &paragraph : m_text.split(QLatin1Char('\n'))) {
        // Without wrapping a paragraph stays one line, and an empty one still takes up a line of
        // height.
        if (!m_wordWrap || paragraph.isEmpty()) {
            lines.push_back(paragraph);
            continue;
        }
        QTextLayout layout(paragraph, font, MeasureDevice());
        QTextOption option;
        // A word wider than the maximum width is broken inside the word.
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // The width must be set before the text range is read, since it determines how much
            // text the line takes.
            line.setLineWidth(maxWidth);
            // Leading blanks indent the paragraph's first line; a wrapped line starts at its word.
            const QString text = paragraph.mid(line.textStart(), line.textLength());
            lines.push_back(line.textStart() == 0 ? WithoutTrailingBlanks(text) : text.trimmed());
        }
        layout.endLayout();
    }
    if (m_wordWrap && static_cast<qsizetype>(lines.size()) > maxLines) {
        // The last line that fits shows that more text follows.
        QString rest;
        // Joins the last line that fits with everything after it, so trimming has the real
        // continuation to cut. With room for 2 lines, A, B, C, D become A and "B C D".
        for (size_t i = static_cast<size_t>(maxLines) - 1; i < lines.size(); ++i)
            rest += (rest.isEmpty() ? QString() : QStringLiteral(" ")) + lines[i];
        lines.resize(static_cast<size_t>(maxLines));
        lines.back() = rest;
        cut = true;
    }
    for (QString &text : lines) {
        const bool tooWide = metrics.horizontalAdvance(text) > maxWidth;
        // The address comparison picks out the last line, which goes through trimming after a cut
        // even when it is not too wide. With trimming None a wide line stays whole.
        if ((tooWide || (cut && &text == &lines.back())) && m_trimming != TTextTrimming::None) {
            if (m_trimming == TTextTrimming::Word)
                text = ElideWords(text, maxWidth, metrics);
            else
                text = metrics.elidedText(text, Qt::ElideRight, maxWidth);
        }
        // Measured after trimming, so alignment and TextWidth use the text that is really drawn.
        const double width = metrics.horizontalAdvance(text);
        m_width = qMax(m_width, width);
        m_lines.push_back(Line { text, width });
    }
}

double TextLayout::TextWidth() const
{
    ensureLayout();
    return m_width;
}

double TextLayout::TextHeight() const
{
    ensureLayout();
    // Empty text still gives one empty line, so its height is one line height and not 0.
    return m_lineHeight * static_cast<double>(m_lines.size());
}

QStringList TextLayout::Lines() const
{
    ensureLayout();
    QStringList lines;
    for (const Line &line : m_lines)
        lines.append(line.text);
    return lines;
}

void TextLayout::RenderWithShadow(
    QPainter &painter, QPointF topLeft, double opacity, TAlphaColor shadowColor, QPointF shadowOffset)
{
    m_opacity = opacity;
    // The shadow is painted first so that the text covers it. Swapping the colour directly does
    // not outdate the lines, and it is put back before the text is drawn.
    if ((shadowColor >> 24) != 0) {
        const TAlphaColor color = m_color;
        m_color = shadowColor;
        m_topLeft = topLeft + shadowOffset;
        RenderLayout(painter);
        m_color = color;
    }
    m_topLeft = topLeft;
    RenderLayout(painter);
}

void TextLayout::RenderLayout(QPainter &painter) const
{
    ensureLayout();
    if (m_opacity < kMinDrawOpacity || (m_color >> 24) == 0)
        return;
    const QRectF box(m_topLeft, m_maxSize);
    const double height = m_lineHeight * static_cast<double>(m_lines.size());
    double top = box.top();
    // One line of 20 in a box of 40 starts 10 lower. Text taller than the box gets a negative
    // shift and is clipped at both ends.
    if (m_verticalAlign == TTextAlign::Center)
        top += (box.height() - height) / 2;
    else if (m_verticalAlign == TTextAlign::Trailing)
        top += box.height() - height;

    painter.save();
    painter.setOpacity(m_opacity);
    // Intersecting keeps a clip the caller has already set.
    painter.setClipRect(box, Qt::IntersectClip);
    painter.setFont(m_font.toQFont(m_fontSize > 0 ? m_fontSize : m_font.size));
    painter.setPen(QColor::fromRgba(m_color));
    painter.setLayoutDirection(m_rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    for (const Line &line : m_lines) {
        double left = box.left();
        TTextAlign align = m_horizontalAlign;
        // Leading and trailing swap sides for right-to-left text, so leading text ends at the
        // right edge; centred text is unaffected.
        if (m_rightToLeft && align != TTextAlign::Center)
            align = align == TTextAlign::Leading ? TTextAlign::Trailing : TTextAlign::Leading;
        if (align == TTextAlign::Center)
            left += (box.width() - line.width) / 2;
        else if (align == TTextAlign::Trailing)
            left += box.width() - line.width;
        // The point given to drawText lies on the baseline, so the ascent is added to the top of
        // the line.
        painter.drawText(QPointF(left, top + m_ascent), line.text);
        top += m_lineHeight;
    }
    painter.restore();
}

} // namespace kirn
