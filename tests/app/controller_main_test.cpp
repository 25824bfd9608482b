/*
 * Drives the main controller through a real TViewMain and reads the outcome from the view's
 * widgets: the current pages of TCMain and tcPopOver, the grey rectangle, the vertical position of
 * layoutScaling and the wait message. A main screen changes the page of TCMain, while a pop-over
 * leaves that page alone and comes up above it with the grey rectangle. The application is built
 * before the view because the view is constructed from it, and tests share neither object.
 */
#include "app/controller_main.h"

#include "app/controls/control_mover.h"
#include "app/view_main.h"
#include "fixtures/test_main_view_application.h"
#include "helpers/error.h"

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QSignalSpy>
#include <QStackedWidget>

#include <gtest/gtest.h>

namespace kirn {
namespace {

using V = TViewEnum;

TEST(ControllerMainTest, ScreensComeToTheFrontOnTheirTabOrAboveItAsPopOver)
{
    TestMainViewApplication application;
    TViewMain view(application);
    TControllerMain &controller = *view.Controller();
    struct Step {
        V view;
        QString mainTab;
        bool grayBackground;
        QString popOverTab;
    };
    // The rows run in this order on one view, so each starts from the state the row before it
    // left. Closing a pop-over does not reset its page: Home still expects tiPopMeasureInfo, left
    // there by the PopMeasureInfo row above it.
    const Step steps[] = {
        { V::Welcome, "TAWelcome", false, "tiPopOverrideControlEnergyReduction" },
        { V::PopMeasureInfo, "TAWelcome", true, "tiPopMeasureInfo" },
        { V::PopOverrideControlEnergyReduction, "TAWelcome", true, "tiPopOverrideControlEnergyReduction" },
        { V::ListViewDisplay, "taListView", false, "tiPopOverrideControlEnergyReduction" },
        { V::Drawings, "taDrawings", false, "tiPopOverrideControlEnergyReduction" },
        { V::PopMeasureInfo, "taDrawings", true, "tiPopMeasureInfo" },
        { V::Home, "TAHome", false, "tiPopMeasureInfo" },
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(ViewEnumName(step.view).toStdString());
        controller.GotoView(step.view);
        EXPECT_EQ(view.TCMain->currentWidget()->objectName(), step.mainTab);
        // The view is not shown in this test, so isVisible() would be false throughout;
        // isVisibleTo() tells whether the rectangle would appear along with the view.
        EXPECT_EQ(view.rectGrayBackground->isVisibleTo(&view), step.grayBackground);
        EXPECT_EQ(view.tcPopOver->currentWidget()->objectName(), step.popOverTab);
    }

    try {
        controller.GotoView(V::None);
        ADD_FAILURE() << "no exception";
    } catch (const Error &error) {
        EXPECT_EQ(error.message(), "View not registered");
    }
    // Home had left the rectangle hidden, so the failed call itself showed it before throwing. The
    // main tab was not touched.
    EXPECT_TRUE(view.rectGrayBackground->isVisibleTo(&view));
    EXPECT_EQ(view.TCMain->currentWidget()->objectName(), "TAHome");
}

TEST(ControllerMainTest, TheShownScreenAgainChangesNoTabButPutsMovedControlsBack)
{
    TestMainViewApplication application;
    TViewMain view(application);
    view.resize(400, 600);
    TControllerMain &controller = *view.Controller();
    // With no animation the new position can be read straight after the call, without running the
    // event loop.
    controller.ControlMover()->SetSlideDuration(0);
    controller.GotoView(V::CaseData);
    auto *edit = new QLineEdit(view.MainTab(V::CaseData));
    // The lower edge is at 540 in the tab and the keyboard starts at 300 in the window, so the
    // edit is covered and something has to move.
    edit->setGeometry(10, 500, 200, 40);
    view.show();
    QApplication::setActiveWindow(&view);
    edit->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), edit);

    controller.ControlMover()->FormVirtualKeyboardShown(true, QRect(view.mapToGlobal(QPoint(0, 300)), QSize(400, 300)));
    ASSERT_TRUE(controller.KeyboardVisible());
    ASSERT_LT(view.layoutScaling->y(), 0);

    // Connected after the first GotoView, so that only changes made by the second one are counted.
    QSignalSpy tabChanges(view.TCMain, &QStackedWidget::currentChanged);
    controller.GotoView(V::CaseData);
    EXPECT_EQ(tabChanges.count(), 0);
    EXPECT_EQ(view.layoutScaling->y(), 0);
}

TEST(ControllerMainTest, TheControlToMoveIsTheNearestVerticalScrollAreaElseTheScalingLayout)
{
    TestMainViewApplication application;
    TViewMain view(application);
    QWidget *tab = view.MainTab(V::BuildingInfo);
    auto *scroll = new QScrollArea(tab);
    auto *content = new QWidget;
    auto *inScroll = new QLineEdit(content);
    scroll->setWidget(content);
    auto *noVertical = new QScrollArea(tab);
    // Being inside a scroll area is not enough: with its vertical bar switched off the area is
    // passed over and inRow falls back to layoutScaling.
    noVertical->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *rowContent = new QWidget;
    auto *inRow = new QLineEdit(rowContent);
    noVertical->setWidget(rowContent);
    auto *plain = new QLineEdit(tab);
    const struct {
        QWidget *focused;
        QWidget *moved;
    } cases[] = {
        { inScroll, scroll },
        { inRow, view.layoutScaling },
        { plain, view.layoutScaling },
    };
    for (const auto &c : cases) {
        // Cleared for each case, so that a result left over from the case before cannot satisfy
        // the check.
        QWidget *moved = nullptr;
        view.Controller()->GetMoveControl(nullptr, c.focused, moved);
        EXPECT_EQ(moved, c.moved);
    }
}

TEST(ControllerMainTest, TheWaitMessageShowsItsTextUntilHidden)
{
    TestMainViewApplication application;
    TViewMain view(application);
    view.Controller()->ShowWaitMessage(QStringLiteral("Processing...\r\nThis may take a few moments."));
    EXPECT_TRUE(view.rectWaitMessage->isVisibleTo(&view));
    EXPECT_EQ(view.lblWaitMessage->text(), "Processing...\r\nThis may take a few moments.");
    view.Controller()->HideWaitMessage();
    EXPECT_FALSE(view.rectWaitMessage->isVisibleTo(&view));
}

} // namespace
} // namespace kirn
