/*
 * Draws a button entirely through child widgets taken from the active style book: a frame for the
 * background and a label for the caption. The button itself holds the colours, switches and text,
 * and two apply methods write them into the parts as style sheets. Setters and change events go
 * through these methods, and ApplyStyle calls both after building a new tree, so the state
 * outlives any one set of parts.
 */
#include "app/controls/veltrin_button.h"

#include "app/controls/style_book.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>

namespace kirn {

namespace {

// A disabled button shows its colours faded, so that a user sees it will not react.
TAlphaColor shown(TAlphaColor color, bool enabled)
{
    if (enabled)
        return color;
    // Two fifths of the alpha are kept: 255 becomes 102, so opaque white 0xFFFFFFFF turns into
    // 0x66FFFFFF.
    const TAlphaColor alpha = (color >> 24) * 2 / 5;
    return (alpha << 24) | (color & 0x00FFFFFF);
}

} // namespace

TVeltrinButton::TVeltrinButton(QWidget *parent)
    : QAbstractButton(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    resize(80, 40);
    // Takes the book that is active now; a book set later shows only after another ApplyStyle.
    ApplyStyle();
}

TVeltrinButton::~TVeltrinButton() = default;

void TVeltrinButton::ApplyStyle()
{
    FreeStyle();
    m_styleRoot = StyleBook::active().createStyle(QStringLiteral("buttonstyle"), this);
    // Without the style the button stays usable but draws nothing; its setters still store their
    // values for a later ApplyStyle.
    if (!m_styleRoot)
        return;
    m_styleRoot->setGeometry(rect());
    FBackground = FindStylePart<QFrame>(m_styleRoot, QStringLiteral("normalbackground"));
    m_caption = FindStylePart<QLabel>(m_styleRoot, QStringLiteral("text"));
    applyBackground();
    applyCaption();
    m_styleRoot->show();
}

void TVeltrinButton::FreeStyle()
{
    // The part pointers are dropped before the tree that owns the parts. Deleting a null root does
    // nothing, so repeated calls are fine.
    FBackground = nullptr;
    m_caption = nullptr;
    delete m_styleRoot.data();
    m_styleRoot = nullptr;
}

void TVeltrinButton::SetBackgroundColor(TAlphaColor value)
{
    if (value == FBackgroundColor)
        return;
    FBackgroundColor = value;
    applyBackground();
}

void TVeltrinButton::SetShowBorder(bool value)
{
    if (value == FShowBorder)
        return;
    FShowBorder = value;
    applyBackground();
}

void TVeltrinButton::SetShowFill(bool value)
{
    if (value == FShowFill)
        return;
    FShowFill = value;
    applyBackground();
}

void TVeltrinButton::setText(const QString &text)
{
    // The base method is not virtual: a call through a QAbstractButton pointer changes the text
    // but not the caption label.
    QAbstractButton::setText(text);
    applyCaption();
}

void TVeltrinButton::SetTextColor(TAlphaColor color)
{
    m_textColor = color;
    applyCaption();
}

// Fill and stroke both take the background colour; the two switches say whether each is drawn.
void TVeltrinButton::applyBackground()
{
    if (!FBackground)
        return;
    // With the defaults, fill off and border on, the result is a transparent background with a
    // one-pixel line in the background colour.
    const QString color = StyleSheetColor(shown(FBackgroundColor, isEnabled()));
    FBackground->setStyleSheet(QStringLiteral("QFrame { background-color: %1; border: %2; border-radius: 4px; }")
                                   .arg(FShowFill ? color : QStringLiteral("transparent"),
                                       FShowBorder ? QStringLiteral("1px solid ") + color : QStringLiteral("none")));
}

void TVeltrinButton::applyCaption()
{
    if (!m_caption)
        return;
    m_caption->setText(text());
    // A label with a style sheet no longer follows its parents' font, so the caption is given the
    // button's font whenever that changes.
    m_caption->setFont(font());
    m_caption->setStyleSheet(QStringLiteral("QLabel { color: %1; background: transparent; border: none; }")
                                 .arg(StyleSheetColor(shown(m_textColor, isEnabled()))));
}

void TVeltrinButton::changeEvent(QEvent *event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        // Both style sheets contain colours that depend on the enabled state, so both are written
        // again; a new font concerns the caption alone.
        applyBackground();
        applyCaption();
    } else if (event->type() == QEvent::FontChange) {
        applyCaption();
    }
}

QSize TVeltrinButton::sizeHint() const
{
    // A text of 100 by 16 pixels gives 124 by 40: the padding widens it, while the minimum decides
    // the height.
    const QSize textSize = fontMetrics().size(Qt::TextShowMnemonic, text());
    return QSize(std::max(80, textSize.width() + 24), std::max(40, textSize.height() + 12));
}

void TVeltrinButton::paintEvent(QPaintEvent *)
{
    // The style parts draw the button.
}

void TVeltrinButton::resizeEvent(QResizeEvent *event)
{
    QAbstractButton::resizeEvent(event);
    // The style root is in no layout, so it has to be resized by hand.
    if (m_styleRoot)
        m_styleRoot->setGeometry(rect());
}

} // namespace kirn
