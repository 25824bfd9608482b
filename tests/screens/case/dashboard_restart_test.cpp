// The dashboard of a file as the server sends it, looked at in the real program and looked at
// again after a new start: its step script works the step's state and the layout out at each
// look, and the store keeps every column of the file byte for byte as the server sent it.
#include "app/view_enum.h"
#include "components/list_view.h"
#include "components/list_view_item.h"
#include "fixtures/stored_columns.h"
#include "screens/case/child_program.h"
#include "screens/case/program_process_fixture.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace kirn {
namespace {

class DashboardRestartTest : public ProgramProcessFixture {
protected:
    DashboardRestartTest()
        : ProgramProcessFixture({ QStringLiteral("--seed"), QStringLiteral(KIRN_TEST_SERVER_SEED_AS_SENT) })
    {
    }
};

TEST_F(DashboardRestartTest, TheDashboardOfAFileAsSentLeavesItAsItCameAtEachStart)
{
    startProgram(
        server.url(), { QStringLiteral("--sync"), QStringLiteral("all"), QStringLiteral("--quit-after-sync") });
    ASSERT_EQ(exitStatus(), 0);
    const QMap<QString, QString> before = StoredCaseColumns(databaseFile());
    ASSERT_EQ(rowsOf(QStringLiteral("SELECT quote(AUDIT_SCRIPT_DATAS) FROM ZAZ_FILE WHERE FILE_ID = 'NW-2005'")),
        QStringList { QStringLiteral("NULL") });
    for (const char *start : { "the first start", "a new start" }) {
        SCOPED_TRACE(start);
        startChild(server.url(), QStringLiteral("DashboardRestartChild.OpensTheFileWithoutACompanyAndGoesHome"));
        EXPECT_EQ(exitStatus(), 0) << "the child's own checks";
        EXPECT_EQ(ChangedColumns(before, StoredCaseColumns(databaseFile())), QString());
    }
}

// The worker opens the file whose company is empty, sees its program's step enabled and the
// buttons its script switches on, and goes back home.
TEST(DashboardRestartChild, OpensTheFileWithoutACompanyAndGoesHome)
{
    if (ProgramChildHome().isEmpty())
        GTEST_SKIP() << "runs only as the child of DashboardRestartTest";
    ChildProgram child;
    ASSERT_TRUE(child.openFile(QString()));
    TVOListView *steps = nullptr;
    ASSERT_TRUE(child.waitFor([&] {
        steps = child.visible<TVOListView>(QStringLiteral("lvAuditSteps"));
        return steps != nullptr && steps->ItemCount() > 0;
    }));
    EXPECT_EQ(steps->GetItem(0)->Text(), QStringLiteral("Walk the building"));
    EXPECT_NE(child.visible<QWidget>(QStringLiteral("btnProjectInfo")), nullptr) << "switched on by the step's script";
    EXPECT_NE(child.visible<QWidget>(QStringLiteral("btnAddToDoItem")), nullptr) << "switched on by the step's script";
    ASSERT_TRUE(child.tap(QStringLiteral("btnLeft")));
    EXPECT_TRUE(child.waitFor([&] { return child.currentView() == TViewEnum::Home; }));
    child.settle();
}

} // namespace
} // namespace kirn
