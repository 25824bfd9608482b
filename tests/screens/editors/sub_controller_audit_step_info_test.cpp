#include "screens/editors/sub_controller_audit_step_info.h"

#include "app/controls/veltrin_button.h"
#include "app/controls/veltrin_web_container.h"
#include "fixtures/case_store.h"
#include "fixtures/tap.h"
#include "model/ibf_to_do.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTest>
#include <QTextCursor>

#include <gtest/gtest.h>

#include <memory>

namespace kirn {
namespace {

// A file with one stored to-do, "Photograph the meter".
class AuditStepDialogTest : public testing::Test {
protected:
    AuditStepDialogTest()
    {
        file = cases.newFile();
        stored = new TIBF_ToDo;
        stored->SetTask(QStringLiteral("Photograph the meter"));
        stored->SetBacklink(file);
        file->ToDo().append(stored);
        cases.app.SetCurrentFile(file);
        cases.app.SaveAnchor();
        page.setObjectName(QStringLiteral("page"));
        page.setStyleSheet(QStringLiteral("QWidget#page { background: white; }"));
        page.resize(520, 480);
        page.show();
    }
    ~AuditStepDialogTest() override
    {
        // The dialog goes first, while its page, the to-do and the current file still exist.
        dialog.reset();
        cases.app.SetCurrentFile(nullptr);
    }

    // Replaces the dialog of an earlier call and returns the new one's view. item may be null only
    // when isNew is false, because the close callback dereferences the item of a new to-do.
    TUSubViewAuditStepInfo &open(TIBF_ToDo *item, bool isNew, bool isAuditStep = false)
    {
        closes = 0;
        dialog = std::make_unique<TSubControllerAuditStepInfo>();
        dialog->dto.item = item;
        dialog->dto.isNewTodo = isNew;
        dialog->dto.isAuditStep = isAuditStep;
        dialog->dto.auTitle = QStringLiteral("Opener's title");
        dialog->dto.auHtml = QStringLiteral("<p>Opener's text</p>");
        // The case dashboard's part: a new to-do closed with Done joins the list and is committed.
        dialog->SetOnClose([this, item] {
            ++closes;
            // Cancel on a new to-do sets isDeleteNewToDo, which keeps it out of the list; for a
            // stored to-do or an audit step the callback only counts.
            if (dialog->dto.isNewTodo && !dialog->dto.isDeleteNewToDo) {
                item->SetBacklink(file);
                file->ToDo().append(item);
                cases.app.SaveAnchor();
            }
        });
        // Comes last, so that the dto is filled and the close callback set when the dialog
        // appears.
        dialog->Present(&page);
        return *dialog->View();
    }
    // Gives one line per to-do, sorted by task, such as "Photograph the meter|0" for one not
    // completed. Error output is appended, so a failed query shows in the comparison instead of
    // passing for an empty table.
    QString toDos()
    {
        QProcess sqlite;
        sqlite.start(QStringLiteral("sqlite3"),
            { cases.folder.databaseFile(),
                QStringLiteral("SELECT TASK || '|' || COMPLETED FROM ZAZ_TO_DO ORDER BY TASK") });
        sqlite.waitForFinished(30000);
        return QString::fromUtf8(sqlite.readAllStandardOutput()).trimmed()
            + QString::fromUtf8(sqlite.readAllStandardError()).trimmed();
    }

    CaseStore cases;
    TIBF_File *file = nullptr;
    TIBF_ToDo *stored = nullptr;
    QWidget page;
    std::unique_ptr<TSubControllerAuditStepInfo> dialog;
    int closes = 0;
};

TEST_F(AuditStepDialogTest, ANewToDoIsStoredOnDoneAndDroppedOnCancel)
{
    const QString before = toDos();
    // The callback does not append a cancelled to-do, so the test keeps ownership of it.
    auto cancelled = std::make_unique<TIBF_ToDo>();
    TUSubViewAuditStepInfo &view = open(cancelled.get(), true);
    EXPECT_EQ(view.lblTitle->text(), QStringLiteral("Edit Todo Item"));
    QTest::keyClicks(view.Memo1, QStringLiteral("Ask for the gas bill"));
    kirn::Tap(view.btnCancel);
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(dialog->dto.isDeleteNewToDo);
    EXPECT_EQ(toDos(), before);

    // A plain pointer this time, because Done makes the callback append the to-do to the file's
    // list.
    auto *added = new TIBF_ToDo;
    TUSubViewAuditStepInfo &again = open(added, true);
    QTest::keyClicks(again.Memo1, QStringLiteral("Ask for the gas bill"));
    kirn::Tap(again.chbCompleted);
    QDir().mkpath(QStringLiteral(KIRN_TEST_ARTEFACTS));
    EXPECT_TRUE(page.grab().save(QStringLiteral(KIRN_TEST_ARTEFACTS "/todo-dialog.png")));
    kirn::Tap(again.btnDone);
    EXPECT_FALSE(dialog->dto.isDeleteNewToDo);
    EXPECT_EQ(toDos(), QStringLiteral("Ask for the gas bill|1\nPhotograph the meter|0"));
}

TEST_F(AuditStepDialogTest, AClickBesideTheFrameDoesNothing)
{
    TUSubViewAuditStepInfo &view = open(stored, false);
    // Without this the typed words would go in wherever the cursor stands.
    view.Memo1->moveCursor(QTextCursor::End);
    QTest::keyClicks(view.Memo1, QStringLiteral(" twice"));
    kirn::Tap(dialog->Background(), QPoint(2, 2));
    EXPECT_EQ(closes, 0);
    EXPECT_TRUE(view.isVisible());
    // The callback saves nothing for a stored to-do, so the new text can reach the database only
    // through the dialog's own Done.
    kirn::Tap(view.btnDone);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(toDos(), QStringLiteral("Photograph the meter twice|0"));
}

TEST_F(AuditStepDialogTest, AnAuditStepShowsItsOwnStoredTextsAndWritesNothing)
{
    stored->SetAuditStepTitle(QStringLiteral("Check the boiler room"));
    stored->SetAuditStepHTMLText(QStringLiteral("<h3>Boiler</h3><p>Read the plate.</p>"));
    const struct {
        TIBF_ToDo *item;
        QString title;
        QString html;
    } cases[] = {
        { stored, QStringLiteral("Check the boiler room"), QStringLiteral("<h3>Boiler</h3><p>Read the plate.</p>") },
        { nullptr, QStringLiteral("Opener's title"), QStringLiteral("<p>Opener's text</p>") },
    };
    for (const auto &c : cases) {
        TUSubViewAuditStepInfo &view = open(c.item, false, true);
        EXPECT_EQ(view.lblTitle->text(), c.title);
        ASSERT_NE(dialog->HtmlContainer(), nullptr);
        EXPECT_EQ(dialog->HtmlContainer()->HTML(), c.html);
        // isHidden() asks whether the widget itself was hidden, whatever the state of its parents.
        EXPECT_TRUE(view.Memo1->isHidden());
        EXPECT_TRUE(view.chbCompleted->isHidden());
        kirn::Tap(view.btnDone);
        EXPECT_EQ(closes, 1);
    }
    EXPECT_EQ(toDos(), QStringLiteral("Photograph the meter|0"));
}

} // namespace
} // namespace kirn
