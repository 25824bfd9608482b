#include "app/controls/control_mover.h"

#include <QApplication>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace kirn {
namespace {

// A 400 x 600 window whose layout places a container; an edit sits at y 500 (40 high) in it.
struct MoverFixture {
    QWidget window;
    QWidget *container;
    QLineEdit *edit;
    QLineEdit *topEdit;

    MoverFixture()
    {
        window.resize(400, 600);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        container = new QWidget(&window);
        layout->addWidget(container);
        edit = new QLineEdit(container);
        edit->setGeometry(10, 500, 200, 40);
        topEdit = new QLineEdit(container);
        topEdit->setGeometry(10, 20, 200, 40);
        window.show();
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
    EXPECT_EQ(f.container->y(), -272);
    EXPECT_EQ(shown.count(), 1);

    mover.FormVirtualKeyboardHidden(false, QRect());
    EXPECT_EQ(f.container->y(), 0);
    EXPECT_FALSE(mover.KeyboardVisible());
    f.window.resize(400, 610);
    QApplication::processEvents();
    EXPECT_EQ(f.container->height(), 610) << "the layout places the container again";
}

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

// A page of a stacked widget holds a vertical scroll area whose content is 1500 high; the edit
// lies at 900 in it. The area is scrolled, not moved, and scrolls back when the keyboard hides.
TEST(ControlMoverTest, InsideAScrollAreaTheAreaScrollsTheFocusedEditAboveTheKeyboard)
{
    QWidget window;
    window.resize(400, 600);
    auto *pages = new QStackedWidget(&window);
    pages->setGeometry(0, 0, 400, 600);
    auto *area = new QScrollArea;
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget;
    content->resize(400, 1500);
    auto *edit = new QLineEdit(content);
    edit->setGeometry(10, 900, 200, 40);
    area->setWidget(content);
    pages->addWidget(area);
    window.show();
    QApplication::setActiveWindow(&window);
    edit->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), edit);
    ASSERT_EQ(area->verticalScrollBar()->maximum(), 900);

    TControlMover mover(&window);
    mover.SetSlideDuration(0);
    mover.SetOnGetMoveControl([&](QObject *, QWidget *, QWidget *&move) { move = area; });
    mover.FormVirtualKeyboardShown(true, QRect(window.mapToGlobal(QPoint(0, 300)), QSize(400, 300)));
    // visible = 600 - 300 + 30 - 150 = 180; the edit's top 900 less 180 gives the scroll, within
    // the 900 the area can scroll, so the page stays where it is.
    EXPECT_EQ(area->verticalScrollBar()->value(), 720);
    EXPECT_EQ(pages->y(), 0);

    mover.FormVirtualKeyboardHidden(false, QRect());
    EXPECT_EQ(area->verticalScrollBar()->value(), 0);
    EXPECT_EQ(pages->y(), 0);
}

} // namespace
} // namespace kirn
