#include "app/controls/standard_styles.h"

#include "app/controls/click_area.h"
#include "app/controls/icon_font.h"
#include "app/controls/style_book.h"
#include "components/ui_font.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVariantAnimation>

namespace kirn {

namespace {

// Parts that only show something let presses through to the control beneath them.
QLabel *passiveLabel(const QString &name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

QFrame *passiveFrame(const QString &name, QWidget *parent)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(name);
    frame->setAttribute(Qt::WA_TransparentForMouseEvents);
    return frame;
}

// Child fills its parent, as the style's "client" alignment does.
void fill(QWidget *parent, QWidget *child)
{
    auto *layout = new QGridLayout(parent);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(child, 0, 0);
}

QWidget *glyphLabel(const QString &name, QWidget *parent, double size)
{
    QLabel *label = passiveLabel(name, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setFont(IconFont(size));
    return label;
}

QWidget *buttonStyle(QWidget *owner)
{
    auto *root = new QWidget(owner);
    root->setObjectName(QStringLiteral("buttonstyle"));
    root->setAttribute(Qt::WA_TransparentForMouseEvents);
    QFrame *background = passiveFrame(QStringLiteral("normalbackground"), root);
    fill(root, background);
    QLabel *text = passiveLabel(QStringLiteral("text"), background);
    text->setAlignment(Qt::AlignCenter);
    fill(background, text);
    return root;
}

// The three glyph layers are stacked on one spot, back to front; the caption sits at the bottom.
QWidget *imageButtonStyle(QWidget *owner)
{
    QFrame *root = passiveFrame(QStringLiteral("background"), owner);
    passiveFrame(QStringLiteral("normalbackground"), root);
    auto *glyphLayout = new QWidget(root);
    glyphLayout->setObjectName(QStringLiteral("glyphlayout"));
    glyphLayout->setAttribute(Qt::WA_TransparentForMouseEvents);
    QWidget *back = glyphLabel(QStringLiteral("backgroundtext"), glyphLayout, 48);
    fill(glyphLayout, back);
    QWidget *middle = glyphLabel(QStringLiteral("middletext"), back, 48);
    fill(back, middle);
    QWidget *front = glyphLabel(QStringLiteral("foregroundtext"), middle, 36);
    fill(middle, front);
    QLabel *text = passiveLabel(QStringLiteral("text"), root);
    text->setAlignment(Qt::AlignBottom | Qt::AlignHCenter);
    text->setWordWrap(true);
    return root;
}

QFrame *badge(const QString &rectangleName, const QString &textName, QWidget *parent)
{
    QFrame *rectangle = passiveFrame(rectangleName, parent);
    rectangle->setFixedSize(28, 28);
    QLabel *text = passiveLabel(textName, rectangle);
    text->setAlignment(Qt::AlignCenter);
    text->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));
    fill(rectangle, text);
    return rectangle;
}

QHBoxLayout *rowOf(QWidget *parent, int left, int right)
{
    auto *row = new QHBoxLayout(parent);
    row->setContentsMargins(left, 6, right, 6);
    row->setSpacing(6);
    return row;
}

// Header band: the click areas hold the two ends, so a press on the picture or a badge toggles
// the expander, while the expand button and the check box take their own presses.
QWidget *expanderStyle(QWidget *owner)
{
    auto *root = new QWidget(owner);
    root->setObjectName(QStringLiteral("veltrinexpanderstyle"));
    root->setFixedHeight(kExpanderHeaderHeight);
    QHBoxLayout *band = rowOf(root, 0, 0);
    band->setContentsMargins(0, 0, 0, 0);

    auto *left = new ClickArea(root);
    left->setObjectName(QStringLiteral("clickarealeft"));
    QHBoxLayout *leftRow = rowOf(left, 4, 0);
    QLabel *image = passiveLabel(QStringLiteral("image"), left);
    image->setFixedSize(40, 40);
    image->setAlignment(Qt::AlignCenter);
    leftRow->addWidget(image);
    auto *button = new QToolButton(left);
    button->setObjectName(QStringLiteral("button"));
    button->setFixedSize(40, 40);
    button->setAutoRaise(true);
    leftRow->addWidget(button);
    band->addWidget(left);

    QLabel *title = passiveLabel(QStringLiteral("text"), root);
    title->setFont(UiFont(18));
    title->setStyleSheet(QStringLiteral("color: grey;"));
    band->addWidget(title, 1);

    auto *right = new ClickArea(root);
    right->setObjectName(QStringLiteral("clickarearight"));
    QHBoxLayout *rightRow = rowOf(right, 0, 8);
    QLabel *validationImage = passiveLabel(QStringLiteral("validationimage"), right);
    validationImage->setFont(IconFont(24));
    validationImage->setText(QStringLiteral("%"));
    rightRow->addWidget(validationImage);
    rightRow->addWidget(badge(QStringLiteral("validationrectangle"), QStringLiteral("validationtext"), right));
    QLabel *listImage = passiveLabel(QStringLiteral("listimage"), right);
    listImage->setFont(IconFont(24));
    listImage->setText(QStringLiteral("r"));
    rightRow->addWidget(listImage);
    rightRow->addWidget(badge(QStringLiteral("listrectangle"), QStringLiteral("listtext"), right));
    auto *check = new QCheckBox(right);
    check->setObjectName(QStringLiteral("checkbox"));
    rightRow->addWidget(check);
    band->addWidget(right);

    // The glow of the title is never shown; its animation stays a part so that it can be stopped.
    auto *glow = new QVariantAnimation(root);
    glow->setObjectName(QStringLiteral("glowanimation"));
    return root;
}

} // namespace

void AddStandardStyles(StyleBook &book)
{
    book.addStyle(QStringLiteral("buttonstyle"), buttonStyle);
    book.addStyle(QStringLiteral("imagebuttonstyle"), imageButtonStyle);
    book.addStyle(QStringLiteral("veltrinexpanderstyle"), expanderStyle);
}

QString StandardStyleSheet()
{
    // The text font is named here too: a style sheet's font rule would otherwise pick the family.
    return QStringLiteral(R"(
kirn--TVeltrinEdit, kirn--TVeltrinNumberBox { min-height: 32px; font-family: "%1"; font-size: 16px; }
)")
        .arg(kUiFontFamily);
}

} // namespace kirn
