#include "app/controller_main.h"

#include "app/controls/control_mover.h"
#include "app/controls/rectangle.h"
#include "app/view_main.h"
#include "helpers/error.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>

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
        if (m_view->TCMain->currentWidget() != tab)
            m_view->TCMain->setCurrentWidget(tab);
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
