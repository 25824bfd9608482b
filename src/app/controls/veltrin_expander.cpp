/*
 * A panel with a header from the style book and a content widget that folds away beneath it. The
 * members hold the state, such as title, badges, check mark and expansion, while the header's
 * parts are replaceable: ApplyStyle deletes them, builds new ones, connects them and writes the
 * state back. Folding hides the content and shrinks the fixed height to the header's button, after
 * saving the height to return to. Controls added to the expander are moved into the content
 * widget, except the style root, which is marked by a property.
 */
#include "app/controls/veltrin_expander.h"

#include "app/controls/click_area.h"
#include "app/controls/style_book.h"
#include "app/guarded_call.h"

#include <QCheckBox>
#include <QChildEvent>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QToolButton>
#include <QVariantAnimation>

namespace kirn {

namespace {

// Top edge of the content widget; at the initial height of 200 it leaves 140 for the content.
constexpr int kContentTopMargin = 60;

} // namespace

TVeltrinExpander::TVeltrinExpander(QWidget *parent)
    : QWidget(parent)
{
    FContent = new QWidget(this);
    FContent->setObjectName(QStringLiteral("content"));
    FContent->setGeometry(0, kContentTopMargin, 200, 200 - kContentTopMargin);
    resize(200, 200);
    ApplyStyle();
}

TVeltrinExpander::~TVeltrinExpander()
{
    FreeStyle();
}

void TVeltrinExpander::childEvent(QChildEvent *event)
{
    QWidget::childEvent(event);
    // Every control put on the expander goes into the content panel, so that it folds with it.
    if (event->added() && FContent && event->child() != FContent && event->child()->isWidgetType()
        && !event->child()->property("kirnStyleRoot").toBool()) {
        auto *child = static_cast<QWidget *>(event->child());
        // For a control created with the expander as parent, the event comes from within QWidget's
        // constructor, so only its QWidget part may be used here. setParent hides a widget, so one
        // that was already visible has to be shown again.
        if (child->parentWidget() == this)
            child->setParent(FContent);
    }
}

void TVeltrinExpander::ApplyStyle()
{
    FreeStyle();
    QWidget *root = nullptr;
    {
        // The style root is built as the expander's own child and must stay there.
        root = StyleBook::active().createStyle(QStringLiteral("veltrinexpanderstyle"), nullptr);
        // Without the style the part pointers stay null, and the methods that use a part test for
        // that first.
        if (!root)
            return;
        // Must be set before setParent, which triggers childEvent at once: an unmarked root would
        // be moved into the content widget and fold with it.
        root->setProperty("kirnStyleRoot", true);
        root->setParent(this);
    }
    m_styleRoot = root;
    // The width follows the expander, the height stays as the style made it.
    m_styleRoot->setGeometry(0, 0, width(), m_styleRoot->height());
    // Parts get their places now, so that the header's measures are right before it is shown.
    if (root->layout())
        root->layout()->activate();
    // The root's own layout ran first, so the nested ones divide up sizes that are already
    // settled. Folding reads the button's position, and the picture is fitted to the image label's
    // size.
    for (QWidget *part : root->findChildren<QWidget *>()) {
        if (part->layout())
            part->layout()->activate();
    }

    FCheck = FindStylePart<QCheckBox>(root, QStringLiteral("checkbox"));
    if (FCheck) {
        FCheck->setVisible(FShowCheck);
        FCheck->setChecked(FIsChecked);
        // Bound to clicked, not toggled, so that setChecked from code does not come back as a
        // user's change.
        connect(FCheck, &QCheckBox::clicked, this,
            [this] { GuardedCall(QStringLiteral("TVeltrinExpander.DoCheckChange"), [this] { DoCheckChange(); }); });
    }
    FButton = FindStylePart<QToolButton>(root, QStringLiteral("button"));
    if (FButton) {
        connect(FButton, &QToolButton::clicked, this,
            [this] { GuardedCall(QStringLiteral("TVeltrinExpander.DoButtonClick"), [this] { DoButtonClick(); }); });
        FButton->setFocusPolicy(Qt::NoFocus);
    }
    for (const QString &name : { QStringLiteral("clickarealeft"), QStringLiteral("clickarearight") }) {
        // Both areas beside the button do what the button does; either may be missing from the
        // style.
        if (auto *area = FindStylePart<ClickArea>(root, name))
            connect(area, &ClickArea::clicked, this,
                [this] { GuardedCall(QStringLiteral("TVeltrinExpander.DoButtonClick"), [this] { DoButtonClick(); }); });
    }
    FImage = FindStylePart<QLabel>(root, QStringLiteral("image"));
    m_title = FindStylePart<QLabel>(root, QStringLiteral("text"));
    FValidationRectangle = FindStylePart<QFrame>(root, QStringLiteral("validationrectangle"));
    FValidationText = FindStylePart<QLabel>(root, QStringLiteral("validationtext"));
    FValidationIcon = FindStylePart<QLabel>(root, QStringLiteral("validationimage"));
    FListCountRectangle = FindStylePart<QFrame>(root, QStringLiteral("listrectangle"));
    FListCountText = FindStylePart<QLabel>(root, QStringLiteral("listtext"));
    FListBadgeIcon = FindStylePart<QLabel>(root, QStringLiteral("listimage"));
    FGlowAnimation = root->findChild<QVariantAnimation *>(QStringLiteral("glowanimation"));

    // From here on the stored state is written into the new parts, which know nothing of what the
    // previous ones showed.
    applyTitle();
    DoBitmapChanged();
    applyBadge(FValidationRectangle, FValidationIcon, FShowValidationRectangle, FValidationRectangleColor);
    if (FValidationText)
        FValidationText->setText(QString::number(FValidationCount));
    applyBadge(FListCountRectangle, FListBadgeIcon, FShowListCountRectangle, FListCountRectangleColor);
    if (FListCountText)
        FListCountText->setText(FListBadgeText);
    if (FGlowAnimation)
        FGlowAnimation->stop();
    startExpandedTrigger();
    m_styleRoot->show();
}

void TVeltrinExpander::FreeStyle()
{
    // Cleared before the tree is deleted, so no member points to a part that is gone.
    FImage = nullptr;
    FGlowAnimation = nullptr;
    FButton = nullptr;
    FCheck = nullptr;
    FValidationRectangle = nullptr;
    FValidationText = nullptr;
    FListCountRectangle = nullptr;
    FListCountText = nullptr;
    FValidationIcon = nullptr;
    FListBadgeIcon = nullptr;
    m_title = nullptr;
    delete m_styleRoot.data();
    m_styleRoot = nullptr;
}

// The expand button's arrow shows the state (the style's "IsExpanded" trigger).
void TVeltrinExpander::startExpandedTrigger()
{
    if (FButton)
        FButton->setArrowType(FIsExpanded ? Qt::DownArrow : Qt::RightArrow);
}

void TVeltrinExpander::applyTitle()
{
    if (!m_title)
        return;
    m_title->setText(m_text);
    m_title->setStyleSheet(QStringLiteral("QLabel { color: %1; }").arg(StyleSheetColor(m_fontColor)));
}

void TVeltrinExpander::applyBadge(QFrame *rectangle, QLabel *image, bool visible, TAlphaColor color)
{
    if (rectangle) {
        rectangle->setVisible(visible);
        // The colour is set even while the badge is hidden, so it is right when the badge is shown
        // later. Rectangle and icon are tested separately, as a style may have only one of them.
        rectangle->setStyleSheet(
            QStringLiteral("QFrame { background-color: %1; border-radius: 14px; }").arg(StyleSheetColor(color)));
    }
    if (image)
        image->setVisible(visible);
}

void TVeltrinExpander::SetText(const QString &text)
{
    m_text = text;
    applyTitle();
}

void TVeltrinExpander::SetFontColor(TAlphaColor color)
{
    m_fontColor = color;
    applyTitle();
}

void TVeltrinExpander::DoButtonClick()
{
    SetIsExpanded(!FIsExpanded);
}

void TVeltrinExpander::setHeight(int height)
{
    // Fixes minimum and maximum alike, so a surrounding layout can neither stretch nor squeeze the
    // expander.
    setFixedHeight(height);
}

void TVeltrinExpander::collapseHeight(bool saveHeight)
{
    // Must be read before the height changes below; this is the height that the next expansion
    // restores.
    if (saveHeight)
        FOldHeight = height();
    update();
    FContent->hide();
    // Folded, the expander ends at the button's lower edge: a button at y = 10 that is 32 high
    // gives 42. mapTo takes in the offsets of nested parts, and without a button the height stays
    // as it is.
    if (FButton)
        setHeight(FButton->mapTo(this, QPoint(0, 0)).y() + FButton->height());
}

void TVeltrinExpander::SetIsExpanded(bool value)
{
    if (value == FIsExpanded)
        return;
    ApplyStyle();
    // Set before the height changes, because DoRealign, which runs on the resize, places the
    // content only while this is true.
    FIsExpanded = value;
    if (FIsExpanded) {
        FContent->show();
        setHeight(FOldHeight);
        update();
    } else {
        collapseHeight(true);
    }
    // ApplyStyle ran before the flag changed and set the arrow for the former state, so it is set
    // again here.
    startExpandedTrigger();
    DoExpandedChanged();
}

void TVeltrinExpander::RestoreExpanded()
{
    // Brings header, content and height into line with the stored state without changing it, and
    // so without calling DoExpandedChanged.
    ApplyStyle();
    if (FIsExpanded) {
        FContent->show();
        // Zero means that no expanded height has been saved; the present height is then kept.
        if (FOldHeight != 0)
            setHeight(FOldHeight);
    } else {
        // The height saved when it was folded stays: the folded height is not the one to restore.
        collapseHeight(false);
    }
}

void TVeltrinExpander::SetExpandedHeight(int height)
{
    // While folded the value is only stored, and takes effect at the next expansion.
    FOldHeight = height;
    if (FIsExpanded)
        setHeight(height);
}

void TVeltrinExpander::SetIsChecked(bool value)
{
    if (value == FIsChecked)
        return;
    FIsChecked = value;
    // Unchecking disables the content but leaves it unfolded; checking and folding are independent
    // states.
    FContent->setEnabled(FIsChecked);
    DoCheckedChanged();
    if (FCheck)
        FCheck->setChecked(FIsChecked);
}

void TVeltrinExpander::DoCheckChange()
{
    if (!FCheck)
        return;
    // The box has already switched itself when clicked arrives, so its state is copied rather than
    // toggled. This path emits OnCheckChange, which SetIsChecked does not emit itself.
    FIsChecked = FCheck->isChecked();
    FContent->setEnabled(FIsChecked);
    emit OnCheckChange(this);
}

void TVeltrinExpander::SetShowCheck(bool value)
{
    if (value == FShowCheck)
        return;
    // Hiding the box leaves the check state alone: content disabled by an unchecked box stays
    // disabled.
    FShowCheck = value;
    if (FCheck)
        FCheck->setVisible(FShowCheck);
}

void TVeltrinExpander::SetShowValidation(bool value)
{
    if (value == FShowValidationRectangle)
        return;
    FShowValidationRectangle = value;
    applyBadge(FValidationRectangle, FValidationIcon, FShowValidationRectangle, FValidationRectangleColor);
}

void TVeltrinExpander::SetValidationColor(TAlphaColor value)
{
    if (value == FValidationRectangleColor)
        return;
    FValidationRectangleColor = value;
    applyBadge(FValidationRectangle, FValidationIcon, FShowValidationRectangle, FValidationRectangleColor);
}

void TVeltrinExpander::SetValidationCount(int value)
{
    if (value == FValidationCount)
        return;
    // Stored even when the style has no such label; ApplyStyle writes it into the next one that
    // does.
    FValidationCount = value;
    if (FValidationText)
        FValidationText->setText(QString::number(FValidationCount));
}

void TVeltrinExpander::SetShowListCount(bool value)
{
    if (value == FShowListCountRectangle)
        return;
    FShowListCountRectangle = value;
    applyBadge(FListCountRectangle, FListBadgeIcon, FShowListCountRectangle, FListCountRectangleColor);
}

void TVeltrinExpander::SetListCountColor(TAlphaColor value)
{
    if (value == FListCountRectangleColor)
        return;
    FListCountRectangleColor = value;
    applyBadge(FListCountRectangle, FListBadgeIcon, FShowListCountRectangle, FListCountRectangleColor);
}

void TVeltrinExpander::SetListBadgeText(const QString &value)
{
    if (value == FListBadgeText)
        return;
    FListBadgeText = value;
    if (FListCountText)
        FListCountText->setText(FListBadgeText);
}

void TVeltrinExpander::SetBitmap(const QPixmap &bitmap)
{
    FBitmap = bitmap;
    DoBitmapChanged();
}

// The picture is fitted into the image part keeping its aspect ratio.
void TVeltrinExpander::DoBitmapChanged()
{
    // With a null picture the label is left untouched. Without the label, the picture waits in
    // FBitmap for the next ApplyStyle.
    if (!FImage || FBitmap.isNull())
        return;
    // A picture of 64 by 32 in a label of 28 by 28 becomes 28 by 14.
    const QSize fitted = FBitmap.size().scaled(FImage->size(), Qt::KeepAspectRatio);
    QPixmap picture(fitted);
    picture.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixmap it draws on is handed to the label.
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(QRect(QPoint(0, 0), fitted), FBitmap, FBitmap.rect());
    }
    FImage->setPixmap(picture);
}

void TVeltrinExpander::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    DoRealign();
}

void TVeltrinExpander::DoRealign()
{
    // Keeps a resize caused by the geometry changes below from starting the work again.
    if (m_realigning)
        return;
    m_realigning = true;
    if (m_styleRoot)
        m_styleRoot->setGeometry(0, 0, width(), m_styleRoot->height());
    // While folded the content keeps its last geometry, since the folded height would leave it
    // little or no room. At a height of 200 it gets 140.
    if (FContent && FIsExpanded)
        FContent->setGeometry(0, kContentTopMargin, width(), height() - kContentTopMargin);
    m_realigning = false;
}

} // namespace kirn
