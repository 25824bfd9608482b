#include "app/controller_main.h"

#include "app/controls/control_mover.h"
#include "app/controls/rectangle.h"
#include "app/controls/sub_dialog.h"
#include "app/guarded_call.h"
#include "app/view_main.h"
#include "helpers/error.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QStackedWidget>
#include <QTimer>

namespace kirn {

TControllerMain::TControllerMain(TViewMain *view)
    : m_view(view)
    , FControlMover(new TControlMover(view))
{
    FControlMover->SetOnGetMoveControl([this](QObject *sender, QWidget *control, QWidget *&moveControl) {
        GetMoveControl(sender, control, moveControl);
    });
}

void TControllerMain::GotoView(TViewEnum view)
{
    ResetControlMover();
    if (QWidget *tab = m_view->MainTab(view)) {
        // A main screen hides the gray background and with it any pop-over screen.
        m_view->rectGrayBackground->setVisible(false);
        if (QWidget *left = m_view->TCMain->currentWidget(); left != tab) {
            m_view->TCMain->setCurrentWidget(tab);
            CancelDialogsLeftOn(left);
        }
        return;
    }
    m_view->rectGrayBackground->setVisible(true);
    if (QWidget *tab = m_view->PopOverTab(view)) {
        // The main tab stays, so the pop-over shows above the screen that was shown before.
        if (m_view->tcPopOver->currentWidget() != tab)
            m_view->tcPopOver->setCurrentWidget(tab);
        return;
    }
    throw Error(QStringLiteral("View not registered"));
}

void TControllerMain::CancelDialogsLeftOn(QWidget *tab)
{
    if (tab == nullptr || TSubDialog::OpenDialogsIn(tab).isEmpty())
        return;
    // A dialog never outlives the screen, and the file, it was opened for: one still open on a
    // screen that went out of view is cancelled, once the change is over (its close handler may
    // change what the screens show).
    QTimer::singleShot(0, tab, [this, tab] {
        if (m_view->TCMain->currentWidget() == tab)
            return;
        // Asked anew after each: closing one may close or release others. Each is asked once.
        QSet<const TSubDialog *> asked;
        for (;;) {
            TSubDialog *next = nullptr;
            for (TSubDialog *dialog : TSubDialog::OpenDialogsIn(tab))
                if (!asked.contains(dialog)) {
                    next = dialog;
                    break;
                }
            if (next == nullptr)
                return;
            asked.insert(next);
            GuardedCall(QStringLiteral("TControllerMain.CancelDialogsLeftOn"), [next] { next->DoCancel(); });
        }
    });
}

void TControllerMain::ShowWaitMessage(const QString &message)
{
    m_view->lblWaitMessage->setText(message);
    m_view->rectWaitMessage->setVisible(true);
}

void TControllerMain::HideWaitMessage()
{
    m_view->rectWaitMessage->setVisible(false);
}

void TControllerMain::ResetControlMover()
{
    FControlMover->Reset(false);
}

bool TControllerMain::KeyboardVisible() const
{
    return FControlMover->KeyboardVisible();
}

void TControllerMain::GetMoveControl(QObject *, QWidget *control, QWidget *&moveControl) const
{
    for (QWidget *parent = control != nullptr ? control->parentWidget() : nullptr; parent != nullptr;
         parent = parent->parentWidget()) {
        auto *scroll = qobject_cast<QScrollArea *>(parent);
        if (scroll != nullptr && scroll->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff) {
            moveControl = scroll;
            return;
        }
    }
    moveControl = m_view->layoutScaling;
}

} // namespace kirn
