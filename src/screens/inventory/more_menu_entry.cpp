/*
 * Shows one row of the "more" menu, either as a bold title or as an action with an icon, and runs
 * the click handler it was given. The kind is fixed at construction and decides the colours, the
 * fonts and whether a click changes the background. A left release inside the row leads to
 * DoOnClicked, which recolours an action row, starts the timer for the next change of colour and
 * calls the handler last.
 */
#include "screens/inventory/more_menu_entry.h"

#include "app/controls/icon_font.h"
#include "app/controls/palette.h"
#include "app/controls/rectangle.h"
#include "app/guarded_call.h"

#include <QLabel>
#include <QMouseEvent>
#include <QTimer>

namespace kirn {

TfrmMoreMenuEntry::TfrmMoreMenuEntry(QWidget *parent, const TMoreMenuEntry &entry)
    : QWidget(parent)
    , m_isAction(!entry.isTitle)
{
    resize(kWidth, kHeight);
    rectBackground = new Rectangle(this);
    rectBackground->setObjectName(QStringLiteral("rectBackground"));
    rectBackground->SetStroke(kSilver, Qt::BottomEdge);
    // The background and both labels let the mouse through, so clicks land on the row itself and
    // positions are in its own coordinates.
    rectBackground->setAttribute(Qt::WA_TransparentForMouseEvents);
    lblIcon = new QLabel(this);
    lblIcon->setObjectName(QStringLiteral("lblIcon"));
    lblIcon->setAttribute(Qt::WA_TransparentForMouseEvents);
    lblIcon->setAlignment(Qt::AlignCenter);
    lblTitle = new QLabel(this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblTitle->setAttribute(Qt::WA_TransparentForMouseEvents);
    lblTitle->setTextFormat(Qt::PlainText);
    lblTitle->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    lblTitle->setText(entry.title);
    QFont font = lblTitle->font();
    if (entry.isTitle) {
        lblIcon->hide();
        font.setBold(true);
        font.setPointSize(18);
        lblTitle->setStyleSheet(QStringLiteral("color: #FFFFFF;"));
        rectBackground->SetFill(kGreen);
    } else {
        lblIcon->setFont(IconFont(24));
        lblIcon->setText(entry.icon);
        font.setPointSize(14);
        rectBackground->SetFill(kLightGreen);
    }
    lblTitle->setFont(font);
    TimerRestore = new QTimer(this);
    TimerRestore->setSingleShot(true);
    TimerRestore->setInterval(1000);
    connect(TimerRestore, &QTimer::timeout, this, [this] {
        GuardedCall(QStringLiteral("TfrmMoreMenuEntry.TimerRestoreTimer"), [this] {
            TimerRestore->stop();
            if (m_isAction)
                rectBackground->SetFill(kFrameGrey);
        });
    });
    FOnClick = entry.clickEvent;
}

void TfrmMoreMenuEntry::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    rectBackground->setGeometry(rect());
    // A title has no icon and its text starts at 20; an action's text starts at 50, right after
    // the icon. isHidden is used because it is already right before the row is first shown.
    const int iconWidth = lblIcon->isHidden() ? 0 : 50;
    lblIcon->setGeometry(0, 0, 50, height());
    const int left = lblIcon->isHidden() ? 20 : iconWidth;
    lblTitle->setGeometry(left, 0, qMax(0, width() - left - 8), height());
}

void TfrmMoreMenuEntry::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    // Qt sends the release to the widget that was pressed even if the pointer has left it, so the
    // position check is what lets a person cancel by dragging away.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        GuardedCall(QStringLiteral("TfrmMoreMenuEntry.DoOnClicked"), [this] { DoOnClicked(); });
}

void TfrmMoreMenuEntry::DoOnClicked()
{
    if (m_isAction) {
        rectBackground->SetFill(kSilver);
        // Starting a running timer begins its second anew, so quick repeated clicks end in one
        // colour change after the last of them.
        TimerRestore->start();
    }
    // The handler may close the menu and so release this entry: it goes after everything here.
    if (FOnClick) {
        // The handler runs from a local copy because deleting this entry would destroy FOnClick in
        // the middle of its own call. A title given a handler runs it too, only without the change
        // of colour.
        const std::function<void()> handler = FOnClick;
        handler();
    }
}

} // namespace kirn
