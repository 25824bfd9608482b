/*
 * Checks what the two tool header controllers put into their views and what the buttons set off.
 * Both read the user name from the global shell services, so a test installs a ShellWithUser
 * before it calls Initialize, and the services return to their defaults when that object goes out
 * of scope.
 */
#include "app/controls/controller_part_tool_header.h"
#include "app/controls/rectangle.h"
#include "app/controls/shell_services.h"
#include "app/controls/tool_header.h"
#include "app/controls/veltrin_button.h"
#include "fixtures/tap.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace kirn {
namespace {

// Sets the shell's user name for one test and forgets it afterwards.
struct ShellWithUser {
    explicit ShellWithUser(const QString &name)
    {
        GetShellServices().userName = [name] { return name; };
    }
    // Replaces the whole set of services, so a presentHome installed by a test goes too; its
    // lambda refers to a local variable of that test.
    ~ShellWithUser() { GetShellServices() = ShellServices(); }
};

TEST(ControllerPartToolHeaderSimpleTest, PrefixSaysWhetherSomeoneIsSignedIn)
{
    struct Case {
        QString user;
        QString prefix;
    };
    for (const Case &c : { Case { QString(), QStringLiteral("Not signed in") },
             Case { QStringLiteral("inspector7"), QStringLiteral("Signed in as") } }) {
        ShellWithUser shell(c.user);
        TToolHeaderSimple view;
        TControllerPartToolHeaderSimple controller(&view);
        controller.Initialize();
        EXPECT_EQ(view.lblPrefix->text(), c.prefix);
        EXPECT_EQ(view.lblUserName->text(), c.user);
        // The fill is the same whether or not someone is signed in.
        EXPECT_EQ(view.Rectangle1->Fill(), 0xFF3E943Bu);
    }
}

TEST(ControllerPartToolHeaderTest, HelpReportsOnlyToAConnectedHandlerAndAllFilesGoesHome)
{
    ShellWithUser shell(QStringLiteral("auditor"));
    int homes = 0;
    GetShellServices().presentHome = [&] { ++homes; };
    TToolHeader view;
    view.btnHelp->show();
    view.resize(768, 32);
    view.show();
    TControllerPartToolHeader controller(&view);
    controller.Initialize();
    controller.Initialize(); // entering the screen again must not wire the buttons twice
    EXPECT_EQ(view.lblUserName->text(), QStringLiteral("auditor"));

    kirn::Tap(view.btnHelp); // nobody listens: nothing happens
    QSignalSpy help(&controller, &TControllerPartToolHeader::OnHelp);
    kirn::Tap(view.btnHelp);
    // The spy was connected after the first tap, so the one report is from the second.
    ASSERT_EQ(help.count(), 1);
    EXPECT_EQ(help.first().first().value<QObject *>(), &controller);

    kirn::Tap(view.btnSwitchCase);
    // Initialize ran twice; a second connection would make this 2.
    EXPECT_EQ(homes, 1);
}

} // namespace
} // namespace kirn
