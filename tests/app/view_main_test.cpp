/*
 * Drives the main window through start-up, screen changes, the back key, dialogs, scaling and
 * closing, with a test application behind it. Screen frames are registered before the window is
 * built, because its constructor creates them on their tabs, and the registrations have to be
 * cleared afterwards, as they outlive the window. The first show starts a timer, which takes the
 * splash away and starts the application. Several steps run only from the event loop, so the tests
 * turn it until the expected state is reached.
 */
#include "app/view_main.h"

#include "app/controller_main.h"
#include "app/controls/callout_panel.h"
#include "app/controls/control_mover.h"
#include "app/controls/sidebar.h"
#include "app/controls/sub_dialog.h"
#include "app/controls/tool_header.h"
#include "app/program_exit.h"
#include "app/screen_frames.h"
#include "fixtures/log_capture.h"
#include "fixtures/test_main_view_application.h"
#include "helpers/version_strings.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace kirn {
namespace {

using V = TViewEnum;

// The case screen's frame of these tests: a tool header, a side bar and a plain button.
class CaseFrame : public QWidget {
public:
    CaseFrame(QWidget *tab, TPresentationController &presentation)
        : QWidget(tab)
    {
        auto *column = new QVBoxLayout(this);
        header = new TToolHeader(this);
        sidebar = new TSidebar(this);
        button = new QPushButton(QStringLiteral("Go"), this);
        column->addWidget(header);
        column->addWidget(sidebar);
        column->addWidget(button);
        // The controller is a member of the frame, so the registered pointer is good only while
        // the frame lives.
        presentation.RegisterViewController(V::CaseData, &controller);
    }
    TToolHeader *header;
    TSidebar *sidebar;
    QPushButton *button;
    TViewControllerBaseImpl controller;
};

// It has to be created before the window, whose constructor calls the registered function, and has
// to outlive it, because that function writes to this object. The frame pointer stays null until a
// window has been built.
struct RegisteredCaseFrame {
    CaseFrame *frame = nullptr;
    RegisteredCaseFrame()
    {
        RegisterScreenFrame(V::CaseData, [this](QWidget *tab, TPresentationController &presentation) {
            frame = new CaseFrame(tab, presentation);
            return frame;
        });
    }
    // Without this, the next test's window would call a function that refers to an object already
    // gone.
    ~RegisteredCaseFrame() { ClearScreenFrames(); }
};

TEST(ViewMainTest, TheWindowHoldsATabPerScreenAndOverlaysAboveThem)
{
    RegisteredCaseFrame registered;
    TestMainViewApplication application;
    TViewMain view(application);

    QStringList tabs;
    for (int i = 0; i < view.TCMain->count(); ++i)
        tabs << view.TCMain->widget(i)->objectName();
    EXPECT_EQ(tabs,
        QStringList({ "TAWelcome", "TAHome", "TAAccount", "TACaseData", "TAClientInfo", "TAMeasuresAndNotes",
            "TANotePhoto", "TACaseComplete", "TASynchronize", "TAOperatingSchedules", "TANewOperatingSchedule",
            "TAViewEditOperatingSchedule", "TAPhotoDevice", "TANewFileWithProgram", "TANewTieredCost",
            "TAViewEditTieredCost", "TABuildingInfo", "TAAttachments", "taListView", "taProposalNew", "taDrawings" }));
    // Index 1 is TAHome in the list above; no screen has been presented yet.
    EXPECT_EQ(view.TCMain->currentIndex(), 1);
    EXPECT_EQ(view.tcPopOver->count(), 2);
    EXPECT_EQ(view.windowTitle(), "Veltrin KIRN");
    EXPECT_EQ(view.size(), QSize(768, 1024));
    // The window is not shown yet, so isVisible would be false for everything in it. isVisibleTo
    // tells what would be seen once the window is shown.
    EXPECT_TRUE(view.rectSplash->isVisibleTo(&view));
    EXPECT_FALSE(view.rectWaitMessage->isVisibleTo(&view));
    EXPECT_FALSE(view.rectGrayBackground->isVisibleTo(&view));
    // The build number is a placeholder until the window is first shown.
    EXPECT_EQ(view.lblBuildNumber->text(), "Build ---");
    EXPECT_EQ(view.popAreaState->geometry(), QRect(72, 80, 633, 689));

    // The application got the window, its controller and the pop-over.
    EXPECT_EQ(application.mainView, &view);
    EXPECT_EQ(application.controllerMain, view.Controller());
    EXPECT_EQ(application.presentation.controllerMain, view.Controller());
    EXPECT_EQ(application.popover, view.popAreaState);
    // A QLocale made without arguments is the default of the whole program, so this covers numbers
    // formatted without a locale of their own.
    EXPECT_EQ(QLocale().decimalPoint(), ".");

    // The case frame sits on its tab with its controller; the other screens have stand-ins.
    ASSERT_NE(registered.frame, nullptr);
    EXPECT_EQ(registered.frame->parentWidget(), view.MainTab(V::CaseData));
    EXPECT_EQ(application.presentation.GetViewController(V::CaseData), &registered.frame->controller);
    for (int i = int(V::Welcome); i <= int(V::Drawings); ++i)
        EXPECT_NO_THROW(application.presentation.GetViewController(V(i))) << i;
}

TEST(ViewMainTest, ShowingSizesTheSharedFramesAndStartsTheApplicationOnce)
{
    RegisteredCaseFrame registered;
    TestMainViewApplication application;
    TViewMain view(application);
    // With an interval of 0 the start-up runs at the next turn of the event loop, so the test does
    // not wait out the usual delay.
    view.Timer1->setInterval(0);
    EXPECT_EQ(application.startups, 0);
    view.show();
    // The sizes are set while the window is being shown, so they can be checked before any event
    // is processed.
    EXPECT_EQ(registered.frame->header->height(), 32);
    EXPECT_EQ(registered.frame->sidebar->width(), 110);
    EXPECT_EQ(registered.frame->button->font().families(), QApplication::font().families());
    EXPECT_EQ(view.lblBuildNumber->text(), GetBuildString());

    ASSERT_TRUE(ProcessEventsUntil([&] { return application.startups == 1; }));
    EXPECT_FALSE(view.rectSplash->isVisibleTo(&view));
    EXPECT_EQ(view.TCMain->currentWidget()->objectName(), "TAWelcome");

    // The idle time is taken whenever the event loop runs out of work and waits.
    QEventLoop loop;
    // In the 20 ms before the quit the loop runs out of work and really waits. A plain
    // processEvents would return without waiting.
    QTimer::singleShot(20, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_TRUE(application.idleTickTime.isValid());

    // Showing the window a second time must not start the timer again, or the application would
    // start twice.
    view.hide();
    view.show();
    EXPECT_FALSE(view.Timer1->isActive());
    QCoreApplication::processEvents();
    EXPECT_EQ(application.startups, 1);
}

TEST(ViewMainTest, AFailingStartUpIsLoggedAndDoesNotLeaveTheSplash)
{
    LogCapture log;
    TestMainViewApplication application;
    // Set before the event loop turns, since the start-up runs from the timer.
    application.failStartup = true;
    TViewMain view(application);
    view.Timer1->setInterval(0);
    view.show();
    // The counter also counts an attempt that fails, so it shows when the timer has done its work.
    ASSERT_TRUE(ProcessEventsUntil([&] { return application.startups == 1; }));
    EXPECT_FALSE(view.rectSplash->isVisibleTo(&view));
    // The failure has to be caught in the timer's handler, since Qt does not support exceptions
    // that leave a slot. All that remains of it is one line in the log, marked EXCEPT.
    const QStringList failures = log.linesWith(QStringLiteral("TViewMain.Timer1Timer: settings cannot be read"));
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures[0].contains(QStringLiteral("EXCEPT")));
}

TEST(ViewMainTest, TheBackKeyAndClosingGoBackUnlessTheKeyboardIsShown)
{
    TestMainViewApplication application;
    TViewMain view(application);
    TPresentationController &presentation = application.presentation;
    // Three screens are presented in turn to build up a history: from CaseData the way back leads
    // to Home and then to Welcome.
    ASSERT_TRUE(presentation.PresentView(V::Welcome));
    ASSERT_TRUE(presentation.PresentView(V::Home));
    ASSERT_TRUE(presentation.PresentView(V::CaseData));
    view.show();

    // The key is acted on when it is released. Escape is not a second back key: it would have led
    // from Home to Welcome.
    QTest::keyRelease(&view, Qt::Key_Back);
    EXPECT_EQ(presentation.GetCurrentView(), V::Home);
    QTest::keyRelease(&view, Qt::Key_Escape);
    EXPECT_EQ(presentation.GetCurrentView(), V::Home);

    // With the on-screen keyboard up the key is the focused control's.
    view.Controller()->ControlMover()->FormVirtualKeyboardShown(true, QRect(0, 700, 768, 324));
    ASSERT_TRUE(view.Controller()->KeyboardVisible());
    QTest::keyRelease(&view, Qt::Key_Back);
    EXPECT_EQ(presentation.GetCurrentView(), V::Home);
    view.Controller()->ControlMover()->FormVirtualKeyboardHidden(false, QRect());

    // While there is a screen to go back to, closing the window is one more step back, here from
    // Home to Welcome.
    view.close();
    EXPECT_EQ(presentation.GetCurrentView(), V::Welcome);
    EXPECT_EQ(view.TCMain->currentWidget()->objectName(), "TAWelcome");
}

// A dialog that counts how it is left: a way out that keeps (DoLeave) goes on to Done, as a
// dialog's does unless it says otherwise.
class CountingDialog : public TSubDialog {
public:
    // This replaces the base method altogether, so it has to close the dialog itself; otherwise
    // the dialog would stay in the list of open ones.
    void DoOk() override
    {
        ++dones;
        Close();
    }
    void DoCancel() override
    {
        ++cancels;
        Close();
    }
    // The base method leads on to DoOk, so one way out through here raises both leaves and dones
    // by one.
    void DoLeave() override
    {
        ++leaves;
        TSubDialog::DoLeave();
    }
    void WaitForAnswer(bool waiting) { SetWaitingForAnswer(waiting); }
    int dones = 0;
    int cancels = 0;
    int leaves = 0;

protected:
    // The frame is a child of the overlay, so Qt deletes it together with the overlay.
    QWidget *CreateFrame(QWidget *overlay) override { return new QWidget(overlay); }
};

TEST(ViewMainTest, TheBackKeyLeavesAnOpenDialogFirstAndNoDialogStaysOnAScreenLeft)
{
    TestMainViewApplication application;
    TViewMain view(application);
    TPresentationController &presentation = application.presentation;
    ASSERT_TRUE(presentation.PresentView(V::Home));
    ASSERT_TRUE(presentation.PresentView(V::CaseData));
    view.show();

    CountingDialog dialog;
    dialog.Present(view.MainTab(V::CaseData));
    EXPECT_EQ(TSubDialog::OpenDialogsIn(&view), QList<TSubDialog *> { &dialog });
    // Waiting for the answer to its question, it is left by that answer, and the screen stays.
    dialog.WaitForAnswer(true);
    // The press is used up without any effect: the dialog is not left and the screen does not
    // change.
    QTest::keyRelease(&view, Qt::Key_Back);
    EXPECT_EQ(dialog.leaves, 0);
    EXPECT_EQ(presentation.GetCurrentView(), V::CaseData);
    dialog.WaitForAnswer(false);
    QTest::keyRelease(&view, Qt::Key_Back);
    EXPECT_EQ(dialog.leaves, 1);
    EXPECT_EQ(dialog.dones, 1) << "left as its Done leaves it";
    EXPECT_EQ(dialog.cancels, 0);
    EXPECT_TRUE(TSubDialog::OpenDialogsIn(&view).isEmpty());
    EXPECT_EQ(presentation.GetCurrentView(), V::CaseData) << "the press that closed the dialog went no further";
    // With no dialog open any more, the same key reaches the screens again and goes from CaseData
    // to Home.
    QTest::keyRelease(&view, Qt::Key_Back);
    EXPECT_EQ(presentation.GetCurrentView(), V::Home);

    // A dialog still open on a screen that goes out of view is cancelled once the change is over.
    ASSERT_TRUE(presentation.PresentView(V::CaseData));
    CountingDialog left;
    left.Present(view.MainTab(V::CaseData));
    // The dialog belongs to the CaseData tab, which now goes out of view. Its cancelling is left
    // to the event loop, so the count is still 0 when PresentView returns.
    ASSERT_TRUE(presentation.PresentView(V::Account));
    EXPECT_EQ(left.cancels, 0) << "not inside the change";
    ASSERT_TRUE(ProcessEventsUntil([&] { return left.cancels == 1; }));
    EXPECT_TRUE(TSubDialog::OpenDialogsIn(&view).isEmpty());
    // One on the screen shown stays.
    CountingDialog shown;
    shown.Present(view.MainTab(V::Account));
    // This gives a clean-up still waiting in the event loop the chance to run, so the 0 below
    // means that the dialog was spared and not just that it was too early.
    QCoreApplication::processEvents();
    EXPECT_EQ(shown.cancels, 0);
    EXPECT_EQ(TSubDialog::OpenDialogsIn(&view), QList<TSubDialog *> { &shown });
}

// A dialog with a box of every kind, which counts how it is left.
class BoxesDialog : public CountingDialog {
public:
    QList<QWidget *> boxes;

protected:
    QWidget *CreateFrame(QWidget *overlay) override
    {
        auto *frame = new QWidget(overlay);
        auto *column = new QVBoxLayout(frame);
        auto *combo = new QComboBox(frame);
        combo->addItems({ QStringLiteral("LED"), QStringLiteral("Halogen") });
        // The list is filled only when the dialog is presented. The test below goes through it by
        // index up to 8, so a new kind of box needs that number raised as well.
        boxes = { new QLineEdit(frame), new QDoubleSpinBox(frame), new QSpinBox(frame), new QTimeEdit(frame),
            new QDateEdit(frame), new QPlainTextEdit(frame), combo, new QCheckBox(QStringLiteral("Dimmable"), frame) };
        for (QWidget *box : boxes)
            column->addWidget(box);
        return frame;
    }
};

// The device's back key leaves the dialog on top by a way that keeps what is typed, as its Done
// does, whichever box has the focus: a number or time box takes other keys, not this one. Closing
// the window leaves an open dialog the same way before the screen under it.
TEST(ViewMainTest, TheBackKeyLeavesADialogFromAnyBoxAsDoneDoes)
{
    TestMainViewApplication application;
    TViewMain view(application);
    TPresentationController &presentation = application.presentation;
    ASSERT_TRUE(presentation.PresentView(V::Home));
    ASSERT_TRUE(presentation.PresentView(V::CaseData));
    view.show();
    // A widget can get the keyboard focus only in a window that is really on the screen, so the
    // test waits for that first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    for (int box = 0; box < 8; ++box) {
        // The key closes the dialog, so every box needs a new one.
        BoxesDialog dialog;
        dialog.Present(view.MainTab(V::CaseData));
        ASSERT_EQ(dialog.boxes.size(), 8);
        QWidget *focused = dialog.boxes[box];
        SCOPED_TRACE(focused->metaObject()->className());
        focused->setFocus();
        QCoreApplication::processEvents();
        // A widget with a focus proxy passes the focus on, so the proxy is the one expected to
        // have it.
        ASSERT_EQ(QApplication::focusWidget(), focused->focusProxy() ? focused->focusProxy() : focused);
        // The key goes where the keys go: to the control with the focus.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Back);
        EXPECT_TRUE(dialog.IsClosed()) << "the box took the key";
        EXPECT_EQ(dialog.dones, 1);
        EXPECT_EQ(dialog.cancels, 0);
        EXPECT_EQ(presentation.GetCurrentView(), V::CaseData) << "the press that left the dialog went no further";
    }

    BoxesDialog open;
    open.Present(view.MainTab(V::CaseData));
    // One close takes both steps, unlike one press of the back key: the dialog is left as by Done,
    // and then the screen goes from CaseData back to Home.
    view.close();
    EXPECT_EQ(open.dones, 1);
    EXPECT_EQ(open.cancels, 0);
    EXPECT_EQ(presentation.GetCurrentView(), V::Home);
}

TEST(ViewMainTest, TheWaitMessageShowsAndHidesAroundATimedScreenChange)
{
    TestMainViewApplication application;
    TViewMain view(application);
    view.show();
    TPresentationController &presentation = application.presentation;
    ASSERT_TRUE(presentation.PresentView(V::Home));

    // The call returns before the screen has changed. The message is already up while TAHome is
    // still the current tab, so the user has something to read during the wait.
    ASSERT_TRUE(presentation.PresentViewWithWaitMessage(V::CaseData, QStringLiteral("Loading the case")));
    EXPECT_TRUE(view.rectWaitMessage->isVisible());
    EXPECT_EQ(view.lblWaitMessage->text(), "Loading the case");
    EXPECT_EQ(view.TCMain->currentWidget()->objectName(), "TAHome");

    // The change itself runs from the event loop. When it is no longer pending, the message must
    // be gone and the new tab in front.
    ASSERT_TRUE(ProcessEventsUntil([&] { return !presentation.IsTimedChangePending(); }));
    EXPECT_FALSE(view.rectWaitMessage->isVisible());
    EXPECT_EQ(view.TCMain->currentWidget()->objectName(), "TACaseData");
    EXPECT_EQ(presentation.GetCurrentView(), V::CaseData);
}

TEST(ViewMainTest, ASmallHighDensityScreenScalesTheLayout)
{
    // The sizes follow from the pixels: 1080 by 1920 has a diagonal of about 2203, which at 400.5
    // per inch is 5.5 inches, and 1600 by 2560 at 300 gives about 10. Only a small screen with a
    // scale of 2 is halved. The last one measures under 5 inches but has scale 1, so it keeps 1.0
    // and its size is not even logged.
    const struct {
        const char *name;
        std::optional<DisplayMetrics> metrics;
        double scale;
        bool logsSize;
    } cases[] = {
        { "desktop", std::nullopt, 1.0, false },
        { "5.5 inch phone at scale 2", DisplayMetrics { 1080, 1920, 400.5, 2.0 }, 0.5, true },
        { "10 inch tablet at scale 2", DisplayMetrics { 1600, 2560, 300, 2.0 }, 1.0, true },
        { "small screen at scale 1", DisplayMetrics { 480, 800, 200, 1.0 }, 1.0, false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        TestMainViewApplication application;
        TViewMain view(application);
        // The service has to be in place before the window is shown, because the scale is worked
        // out while the window is being resized.
        view.SetDisplayMetricsService([&] { return c.metrics; });
        view.resize(700, 900);
        view.show();
        EXPECT_EQ(screenScale, c.scale);
        EXPECT_FALSE(log.linesWith(QStringLiteral("TViewMain.FormResize : Start")).isEmpty());
        EXPECT_EQ(log.linesWith(QStringLiteral("TViewMain.FormResize : DisplayMetrics")).isEmpty(), !c.metrics);
        EXPECT_EQ(log.linesWith(QStringLiteral("screen size (inches) : ")).isEmpty(), !c.logsSize);
    }
    // The scale is a global, so it is put back for the tests that follow.
    screenScale = 1.0;
}

TEST(ViewMainTest, ClosingTheWindowDuringASynchronisationCancelsItAndEndsTheProgramAfterTheRun)
{
    TestMainViewApplication application;
    TViewMain view(application);
    view.show();
    int cancelled = 0;
    // Only the address of this variable matters: it identifies the run, and the end has to be
    // reported with the same pointer as the start.
    const int run = 0;
    SyncRunStarted(&run, [&cancelled] { ++cancelled; });
    // The close is refused, the run is told to cancel, and the wish to end the program is
    // remembered until the run is over.
    EXPECT_FALSE(view.close()) << "the window closed during the run";
    EXPECT_TRUE(view.isVisible());
    EXPECT_TRUE(IsProgramExitPending());
    EXPECT_EQ(cancelled, 1) << "the run is cancelled, not waited for";
    // The run's end carries the wish out (not done here: it would end this test's event loops).
    ResetProgramExit();
    SyncRunEnded(&run);
    EXPECT_FALSE(IsSyncRunActive());
    // No run is active now and this test has presented no screen to go back to, so the window
    // really closes.
    EXPECT_TRUE(view.close());
}

// A screen that waits in an event loop of its own while it goes (a finished synchronisation logs
// out), and another screen's timer that fires in that loop and asks the presentation controller to
// reset the control mover, as a closing count pop-up does.
struct SlowlyClosingScreens {
    TViewControllerBaseImpl controller;
    SlowlyClosingScreens()
    {
        RegisterScreenFrame(V::Welcome, [](QWidget *tab, TPresentationController &) {
            auto *frame = new QWidget(tab);
            // The signal comes while the frame is being destroyed, in the middle of the window's
            // own destruction. The loop of 30 ms started there lets other timers fire at a window
            // that is half gone.
            QObject::connect(frame, &QObject::destroyed, [] {
                QEventLoop loop;
                QTimer::singleShot(30, &loop, &QEventLoop::quit);
                loop.exec();
            });
            return frame;
        });
        RegisterScreenFrame(V::CaseData, [this](QWidget *tab, TPresentationController &presentation) {
            auto *frame = new QWidget(tab);
            presentation.RegisterViewController(V::CaseData, &controller);
            auto *timer = new QTimer(frame);
            // At 1 ms the timer can fire many times within the 30 ms of the other screen's loop.
            timer->setInterval(1);
            QObject::connect(timer, &QTimer::timeout, frame, [&presentation] { presentation.ResetControlMover(); });
            timer->start();
            return frame;
        });
    }
    ~SlowlyClosingScreens() { ClearScreenFrames(); }
};

TEST(ViewMainTest, AScreenTimerFiringWhileTheScreensGoDoesNotReachTheMainController)
{
    SlowlyClosingScreens screens;
    TestMainViewApplication application;
    {
        // The inner block destroys the window while the application still lives, so that its
        // presentation controller can be examined afterwards.
        TViewMain view(application);
        view.show();
        // The wait lets the timer get going while the window is still whole.
        QTest::qWait(5);
    }
    // A null pointer shows that the window has withdrawn its controller. Left in place, it would
    // give later timer calls a controller that no longer exists.
    EXPECT_EQ(application.PresentationController().controllerMain, nullptr);
}

} // namespace
} // namespace kirn
