/*
 * Calls the mover's keyboard handlers directly with a made-up keyboard rectangle and checks where
 * the container ends up. The mover looks at the focused edit and asks a callback which widget to
 * slide, so a test that expects movement sets both before it reports the keyboard. The slide
 * duration is set to 0, which lets positions be read right after the call.
 */
#include "app/control_mover.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace kirn {
namespace {

// A 400 x 600 window whose layout places a container; an edit sits at y 500 (40 high) in it.
struct MoverFixture {
    // The window owns the widgets below it through Qt's parent relation, so the plain pointers
    // need no delete.
    QWidget window;
    QWidget *container;
    QLineEdit *edit;
    QLineEdit *topEdit;

    MoverFixture()
    {
        window.resize(400, 600);
        auto *layout = new QVBoxLayout(&window);
        // Without margins the container starts at y 0 of the window, so an edit's position in it
        // is also its position in the window.
        layout->setContentsMargins(0, 0, 0, 0);
        container = new QWidget(&window);
        layout->addWidget(container);
        edit = new QLineEdit(container);
        edit->setGeometry(10, 500, 200, 40);
        topEdit = new QLineEdit(container);
        topEdit->setGeometry(10, 20, 200, 40);
        window.show();
        // Qt reports a focus widget just for the active window, so setFocus alone would not be
        // enough.
        QApplication::setActiveWindow(&window);
    }
    // A keyboard 300 high along the bottom of the window.
    QRect keyboard() const { return QRect(window.mapToGlobal(QPoint(0, 300)), QSize(400, 300)); }
};

TEST(ControlMoverTest, TheFocusedEditIsSlidAboveTheKeyboardAndPutBackWhenItHides)
{
    MoverFixture f;
    TControlMover mover(&f.window);
    mover.SetSlideDuration(0);
    mover.SetOnGetMoveControl([&](QObject *, QWidget *, QWidget *&move) { move = f.container; });
    QSignalSpy shown(&mover, &TControlMover::OnKeyboardShown);
    f.edit->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), f.edit);

    mover.FormVirtualKeyboardShown(true, f.keyboard());
    // offset = 500 + 40 + 2 - (600 - 300) + 30 = 272
    EXPECT_EQ(f.container->y(), -272);
    EXPECT_EQ(shown.count(), 1);

    // The same control again: nothing happens.
    mover.FormVirtualKeyboardShown(true, f.keyboard());
    // A repeated report must not add a second 272 to the slide.
    EXPECT_EQ(f.container->y(), -272);
    EXPECT_EQ(shown.count(), 1);

    mover.FormVirtualKeyboardHidden(false, QRect());
    EXPECT_EQ(f.container->y(), 0);
    EXPECT_FALSE(mover.KeyboardVisible());
    // The new size makes the layout work again, which shows that it still manages the container
    // after the slide.
    f.window.resize(400, 610);
    QApplication::processEvents();
    EXPECT_EQ(f.container->height(), 610) << "the layout places the container again";
}

// The edit ends at 20 + 40 = 60, far above the keyboard's top at 300. The same formula gives 60 +
// 2 - 300 + 30 = -208, and a negative offset must not push the container down.
TEST(ControlMoverTest, AnEditAboveTheKeyboardIsNotMoved)
{
    MoverFixture f;
    TControlMover mover(&f.window);
    mover.SetSlideDuration(0);
    mover.SetOnGetMoveControl([&](QObject *, QWidget *, QWidget *&move) { move = f.container; });
    f.topEdit->setFocus();
    mover.FormVirtualKeyboardShown(true, f.keyboard());
    EXPECT_EQ(f.container->y(), 0);
}

// The focused edit is the covered one from the first test, so the missing callback alone keeps the
// container in place.
TEST(ControlMoverTest, WithoutAMoveControlNothingMovesButTheEventsArePassedOn)
{
    MoverFixture f;
    TControlMover mover(&f.window);
    mover.SetSlideDuration(0);
    QSignalSpy formShown(&mover, &TControlMover::FormKeyboardShown);
    QSignalSpy hidden(&mover, &TControlMover::OnKeyboardHidden);
    f.edit->setFocus();
    mover.FormVirtualKeyboardShown(true, f.keyboard());
    EXPECT_EQ(f.container->y(), 0);
    EXPECT_EQ(formShown.count(), 1);
    mover.FormVirtualKeyboardHidden(false, QRect());
    EXPECT_EQ(hidden.count(), 1);
}

} // namespace
} // namespace kirn
