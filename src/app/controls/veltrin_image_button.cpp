/*
 * Builds a button out of the parts of a style instead of painting it. The fields hold the state
 * and the parts mirror it: a setter stores its value and passes it to the part it concerns, while
 * ApplyStyle makes the parts anew and fills them from the fields. A part the style lacks is
 * skipped, and its value waits in the field for the next ApplyStyle. Geometry is left to
 * placeParts, which runs after styling and on each resize.
 */
#include "app/controls/veltrin_image_button.h"

#include "app/controls/icon_font.h"
#include "app/controls/style_book.h"

#include <QFrame>
#include <QLabel>

#include <cmath>

namespace kirn {

TVeltrinImageButton::TVeltrinImageButton(QWidget *parent)
    : QAbstractButton(parent)
{
    // Replaces the focus policy that QAbstractButton takes from the platform's style, so that both
    // Tab and a click give the button focus.
    setFocusPolicy(Qt::StrongFocus);
    // Comes before ApplyStyle, whose placeParts lays the parts out from the button's present size.
    resize(80, 80);
    ApplyStyle();
}

TVeltrinImageButton::~TVeltrinImageButton() = default;

// The old parts are deleted first, so a pointer taken from styleRoot() earlier must not be used
// after this call. When no style is found, the button keeps its state but shows nothing, since
// paintEvent draws nothing either.
void TVeltrinImageButton::ApplyStyle()
{
    FreeStyle();
    m_styleRoot = StyleBook::active().createStyle(QStringLiteral("imagebuttonstyle"), this);
    if (!m_styleRoot)
        return;
    FText = FindStylePart<QLabel>(m_styleRoot, QStringLiteral("text"));
    if (FText)
        FText->setWordWrap(true);
    FBackground = FindStylePart<QFrame>(m_styleRoot, QStringLiteral("normalbackground"));
    FBackgroundText = FindStylePart<QLabel>(m_styleRoot, QStringLiteral("backgroundtext"));
    FMiddleText = FindStylePart<QLabel>(m_styleRoot, QStringLiteral("middletext"));
    FForegroundText = FindStylePart<QLabel>(m_styleRoot, QStringLiteral("foregroundtext"));
    FGlyphLayout = FindStylePart<QWidget>(m_styleRoot, QStringLiteral("glyphlayout"));
    applyCaption();
    applyBackground();
    applyGlyph(FBackgroundText, FBackgroundGlyph, FBackgroundGlyphSize, FBackgroundGlyphColor);
    applyGlyph(FMiddleText, FMiddleGlyph, FMiddleGlyphSize, FMiddleGlyphColor);
    applyGlyph(FForegroundText, FForegroundGlyph, FForegroundGlyphSize, FForegroundColor);
    placeParts();
    // A child widget made while its parent is already on screen stays hidden until it is shown, as
    // happens when a setter applies the style again.
    m_styleRoot->show();
}

void TVeltrinImageButton::FreeStyle()
{
    FText = nullptr;
    FBackground = nullptr;
    FBackgroundText = nullptr;
    FMiddleText = nullptr;
    FForegroundText = nullptr;
    FGlyphLayout = nullptr;
    // The root is deleted at once, not through the event loop, and takes its child widgets with
    // it; a null root is fine for delete.
    delete m_styleRoot.data();
    m_styleRoot = nullptr;
}

// The caption sits on the bottom edge, as high as three of its lines (so that a third line is
// shown whole, not cut), as wide as the button; the glyph layout fills the button inside the glyph
// margins.
void TVeltrinImageButton::placeParts()
{
    if (!m_styleRoot)
        return;
    m_styleRoot->setGeometry(rect());
    if (FBackground)
        FBackground->setGeometry(m_styleRoot->rect());
    // For example, margins of 10 on every side in an 80 x 80 button leave the glyphs 60 x 60 at
    // (10, 10).
    if (FGlyphLayout)
        FGlyphLayout->setGeometry(m_styleRoot->rect().marginsRemoved(FGlyphMargins));
    if (FText) {
        // With a line spacing of 16 the caption is 48 high and starts at 32 in a button 80 high.
        // In a button lower than 48 the top becomes negative, so the upper lines are cut and the
        // bottom one stays.
        const int captionHeight = 3 * FText->fontMetrics().lineSpacing();
        FText->setGeometry(0, height() - captionHeight, width(), captionHeight);
        FText->raise();
    }
}

void TVeltrinImageButton::applyCaption()
{
    if (!FText)
        return;
    FText->setText(text());
    // The caption is always centred at the bottom; TextAlign only makes the style apply again.
    FText->setAlignment(Qt::AlignBottom | Qt::AlignHCenter);
    FText->setStyleSheet(
        QStringLiteral("QLabel { color: %1; background: transparent; }").arg(StyleSheetColor(FTextColor)));
}

void TVeltrinImageButton::applyBackground()
{
    if (FBackground)
        FBackground->setStyleSheet(
            QStringLiteral("QFrame { background-color: %1; border: none; }").arg(StyleSheetColor(FBackgroundColor)));
}

// Gives one glyph layer its font, character and colour. The style sheet names no font, so the one
// set just before it stays in force.
void TVeltrinImageButton::applyGlyph(QLabel *layer, const QString &glyph, double size, TAlphaColor color)
{
    if (!layer)
        return;
    layer->setFont(IconFont(size));
    layer->setText(glyph);
    layer->setStyleSheet(QStringLiteral("QLabel { color: %1; background: transparent; }").arg(StyleSheetColor(color)));
}

// Does not compare with the old value: even the same alignment rebuilds the parts once there is a
// caption part.
void TVeltrinImageButton::SetTextAlign(Qt::Alignment value)
{
    FTextAlign = value;
    if (FText)
        ApplyStyle();
}

void TVeltrinImageButton::SetTextColor(TAlphaColor value)
{
    if (value == FTextColor)
        return;
    FTextColor = value;
    applyCaption();
}

void TVeltrinImageButton::SetBackgroundColor(TAlphaColor value)
{
    if (value == FBackgroundColor)
        return;
    FBackgroundColor = value;
    applyBackground();
}

void TVeltrinImageButton::SetBackgroundGlyphColor(TAlphaColor value)
{
    if (value == FBackgroundGlyphColor)
        return;
    FBackgroundGlyphColor = value;
    applyGlyph(FBackgroundText, FBackgroundGlyph, FBackgroundGlyphSize, FBackgroundGlyphColor);
}

void TVeltrinImageButton::SetMiddleGlyphColor(TAlphaColor value)
{
    if (value == FMiddleGlyphColor)
        return;
    FMiddleGlyphColor = value;
    applyGlyph(FMiddleText, FMiddleGlyph, FMiddleGlyphSize, FMiddleGlyphColor);
}

void TVeltrinImageButton::SetForegroundColor(TAlphaColor value)
{
    if (value == FForegroundColor)
        return;
    FForegroundColor = value;
    applyGlyph(FForegroundText, FForegroundGlyph, FForegroundGlyphSize, FForegroundColor);
}

void TVeltrinImageButton::SetBackGroundGlyph(const QString &value)
{
    if (value == FBackgroundGlyph)
        return;
    FBackgroundGlyph = value;
    applyGlyph(FBackgroundText, FBackgroundGlyph, FBackgroundGlyphSize, FBackgroundGlyphColor);
}

void TVeltrinImageButton::SetMiddleGlyph(const QString &value)
{
    if (value == FMiddleGlyph)
        return;
    FMiddleGlyph = value;
    applyGlyph(FMiddleText, FMiddleGlyph, FMiddleGlyphSize, FMiddleGlyphColor);
}

void TVeltrinImageButton::SetForegroundGlyph(const QString &value)
{
    if (value == FForegroundGlyph)
        return;
    FForegroundGlyph = value;
    applyGlyph(FForegroundText, FForegroundGlyph, FForegroundGlyphSize, FForegroundColor);
}

void TVeltrinImageButton::SetBackgroundGlyphSize(double value)
{
    if (value == FBackgroundGlyphSize)
        return;
    FBackgroundGlyphSize = value;
    applyGlyph(FBackgroundText, FBackgroundGlyph, FBackgroundGlyphSize, FBackgroundGlyphColor);
}

void TVeltrinImageButton::SetMiddleGlyphSize(double value)
{
    if (value == FMiddleGlyphSize)
        return;
    FMiddleGlyphSize = value;
    applyGlyph(FMiddleText, FMiddleGlyph, FMiddleGlyphSize, FMiddleGlyphColor);
}

void TVeltrinImageButton::SetForegroundGlyphSize(double value)
{
    if (value == FForegroundGlyphSize)
        return;
    FForegroundGlyphSize = value;
    applyGlyph(FForegroundText, FForegroundGlyph, FForegroundGlyphSize, FForegroundColor);
}

// The margins take effect through placeParts, reached here by a full ApplyStyle; without a glyph
// layout they are only stored.
void TVeltrinImageButton::SetGlyphMargins(const QMargins &value)
{
    FGlyphMargins = value;
    if (FGlyphLayout) {
        ApplyStyle();
        updateGeometry();
    }
}

// The base class keeps the text, and applyCaption reads it back through text(), so the base call
// must come first.
void TVeltrinImageButton::setText(const QString &text)
{
    QAbstractButton::setText(text);
    applyCaption();
}

QSize TVeltrinImageButton::sizeHint() const
{
    return QSize(80, 80);
}

// QAbstractButton leaves paintEvent pure virtual, so the class needs this empty body to be created
// at all.
void TVeltrinImageButton::paintEvent(QPaintEvent *)
{
    // The style parts draw the button.
}

void TVeltrinImageButton::resizeEvent(QResizeEvent *event)
{
    QAbstractButton::resizeEvent(event);
    placeParts();
}

} // namespace kirn
