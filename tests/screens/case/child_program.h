// The program of a child copy of a test program (see ProgramProcessFixture::startChild), on the
// home screen of a filled device: built as the program's entry builds it, shown, and driven
// through its window.
#pragma once

#include "app/controls/sub_dialog.h"
#include "app/presentation_controller.h"
#include "components/list_item_object.h"
#include "components/list_view.h"
#include "components/list_view_item.h"
#include "composition/running_program.h"
#include "fixtures/process_program_events_until.h"
#include "fixtures/tap.h"
#include "helpers/log.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>

#include <functional>
#include <memory>

namespace kirn {

class ChildProgram {
public:
    ChildProgram()
    {
        QCoreApplication::setApplicationName(QStringLiteral("KIRN"));
        InitializeLog();
        m_running = std::make_unique<RunningProgram>(0);
        m_running->window().show();
    }
    ~ChildProgram()
    {
        m_running.reset();
        FinalizeLog();
    }

    RunningProgram &program() { return *m_running; }
    TViewMain &window() { return m_running->window(); }
    TPresentationController &presentation() { return m_running->application().PresentationController(); }
    TViewEnum currentView() { return presentation().GetCurrentView(); }

    static bool waitFor(const std::function<bool()> &condition, int milliseconds = 60000)
    {
        return ProcessProgramEventsUntil(condition, milliseconds);
    }

    // Settles what the last change armed (deferred clicks, dialogs released from a timer).
    static void settle()
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 300)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    template <typename W> W *visible(const QString &objectName)
    {
        for (W *widget : window().findChildren<W *>(objectName))
            if (widget->isVisible())
                return widget;
        return nullptr;
    }

    bool tap(const QString &objectName)
    {
        QWidget *widget = nullptr;
        if (!waitFor([&] { return (widget = visible<QWidget>(objectName)) != nullptr; }, 20000))
            return false;
        kirn::Tap(widget);
        return true;
    }

    // Opens the file from the home list by its company, as a person taps its row's button.
    bool openFile(const QString &company)
    {
        if (!waitFor([&] { return currentView() == TViewEnum::Home; }))
            return false;
        TVOListView *list = nullptr;
        if (!waitFor([&] {
                list = visible<TVOListView>(QStringLiteral("VOListView1"));
                return list && list->ItemCount() > 0;
            }))
            return false;
        for (int row = 0; row < list->ItemCount(); ++row) {
            if (list->GetItem(row)->Text() != company)
                continue;
            TVOListItemObject *object = list->GetItem(row)->Objects().FindObject(QStringLiteral("ButtonRight"));
            if (object == nullptr)
                return false;
            list->ScrollTo(row);
            if (!waitFor([&] { return !object->LocalRect().isEmpty(); }))
                return false;
            kirn::Tap(list, object->LocalRect().center().toPoint());
            return waitFor([&] { return currentView() == TViewEnum::CaseData; });
        }
        return false;
    }

    // The first row of the list whose text holds the words; -1 when none does.
    static int rowOf(TVOListView *list, const QString &words)
    {
        for (int row = 0; list && row < list->ItemCount(); ++row)
            if (list->GetItem(row)->Text().contains(words))
                return row;
        return -1;
    }

    // The open dialogs of the window, the top one first.
    QList<TSubDialog *> openDialogs() { return TSubDialog::OpenDialogsIn(&window()); }

    // The device's back key (XF86Back, which Qt takes as its back key), pressed and released where
    // the keys go.
    void pressBackKey()
    {
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : &window();
        QTest::keyClick(target, Qt::Key_Back);
        settle();
    }

private:
    std::unique_ptr<RunningProgram> m_running;
};

} // namespace kirn
