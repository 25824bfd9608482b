/*
 * Drives the inspection state dialog over a saved case and then reads the database file with the
 * sqlite3 tool, so that these checks see what was committed and not only what the objects in
 * memory hold. The fixture's constructor builds one measure with one target, sets the script
 * properties and saves. open() makes a new dialog for that target and restarts the close counter
 * and the recorded messages. The tests then work on the returned view, leave it by a button and
 * compare the stored measures.
 */
#include "screens/editors/sub_controller_inspection_state.h"

#include "app/controls/veltrin_button.h"
#include "app/file_state_marks.h"
#include "fixtures/case_store.h"
#include "fixtures/recording_dialogs.h"
#include "fixtures/settle_timers.h"
#include "fixtures/stored_columns.h"
#include "fixtures/tap.h"
#include "model/json/global_properties.h"
#include "model/json/notes_models.h"
#include "orm/area_item_text.h"
#include "proposal/measures_engine.h"

#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace kirn {
namespace {

const QString kAreaID = QStringLiteral("{6F1C2A3B-0000-4000-8000-000000000001}");

// A file whose measure "{M1}" recommends "LED tube 12W" in one area, with the program's scripts
// naming the state "Check" and the states "Pass", "Fail" and "N/A".
class InspectionStateTest : public testing::Test {
protected:
    InspectionStateTest()
    {
        file = cases.newFile(TEnumFileType::VerificationData);
        cases.app.SetCurrentFile(file);
        TMeasuresEngine engine;
        engine.SetFile(file);
        Measure &measure = engine.GetMeasures()->items.appendNew();
        measure.id = QStringLiteral("{M1}");
        TIBF_AreaItem recommended;
        recommended.SetName(QStringLiteral("LED tube 12W"));
        recommended.SetClassIdentifier(QStringLiteral("LED"));
        transformationID = engine.AppendExchangeItem(
            QStringLiteral("H1"), SerializeAreaItemToString(&recommended), QStringLiteral("{M1}"));
        // The target must be appended before the next statement, which takes targets.first() and
        // would have no element to write to in an empty list.
        engine.AppendAreaTargetCount(transformationID, QStringLiteral("{M1}"), kAreaID, 4);
        engine.GetTransformation(QStringLiteral("{M1}"), transformationID)->actionV1->targets.first()->inspectionState
            = QStringLiteral("fail");
        // The engine is local, so what it built reaches the file only through this call.
        // SaveAnchor() has to follow it and setProperties(), because stored() opens the database
        // file itself and sees saved data only.
        engine.UpdateFile();
        setProperties(true);
        cases.app.SaveAnchor();
        page.setObjectName(QStringLiteral("page"));
        page.setStyleSheet(QStringLiteral("QWidget#page { background: white; }"));
        page.resize(600, 700);
        page.show();
    }
    ~InspectionStateTest() override
    {
        dialog.reset();
        cases.app.SetCurrentFile(nullptr);
    }

    // Changes the file in memory only; a test that calls it again must save afterwards. The \r\n
    // inside the raw string is a JSON escape, so the list arrives as one text with a line for each
    // state. The two property names differ in letter case, and both are found.
    void setProperties(bool withList)
    {
        file->SetGlobalScriptProperties(withList
                ? QStringLiteral(R"({"items":[{"name":"kirn_lv_checkboxlabel","value":"Check"},)"
                                 R"({"name":"KIRN_LV_CheckboxList","value":"Pass\r\nFail\r\nN/A"}]})")
                : QStringLiteral(R"({"items":[]})"));
    }
    // Each call replaces the former dialog, so don't use a view from an earlier open() afterwards.
    // The counter and the recorded texts start anew here, which lets a test expect closes == 1 for
    // every opening.
    TSubViewFrmInspectionState &open(const QString &measureID, bool monitor = false)
    {
        closes = 0;
        dialogs.texts.clear();
        dialog = std::make_unique<TSubControllerInspectionState>();
        dialog->dto.selfSustained = true;
        dialog->dto.suMeaureID = measureID;
        dialog->dto.suTransID = transformationID;
        dialog->dto.suAreaID = kAreaID;
        dialog->dto.isMonitorInspection = monitor;
        dialog->SetOnClose([this] { ++closes; });
        dialog->Present(&page);
        return *dialog->View();
    }
    // The path continues below the first transformation's action: "targets[0].inspectionState"
    // becomes '$.items[0].transformations[0].actionV1.targets[0].inspectionState'. A field that is
    // absent gives an empty string, as sqlite3 prints nothing for NULL.
    QString stored(const QString &path)
    {
        QProcess sqlite;
        sqlite.start(QStringLiteral("sqlite3"),
            { cases.folder.databaseFile(),
                QStringLiteral(
                    "SELECT json_extract(FILE_MEASURES, '$.items[0].transformations[0].actionV1.%1') FROM ZAZ_FILE")
                    .arg(path) });
        sqlite.waitForFinished(30000);
        // The error output is appended so that a failed query shows its message in the comparison
        // instead of looking like an empty field.
        return QString::fromUtf8(sqlite.readAllStandardOutput()).trimmed()
            + QString::fromUtf8(sqlite.readAllStandardError()).trimmed();
    }
    QStringList storedNotes()
    {
        QStringList texts;
        const auto notes = JSONNotes::FromJSONString(stored(QStringLiteral("note")));
        for (const auto &note : notes->Notes)
            texts << note->text + '|' + note->userName;
        return texts;
    }
    // The first tap starts a note and the second one ends it. With confirm false the text stays in
    // the memo, still being written, which is the state in which Done has to pick it up by itself.
    void addNote(TSubViewFrmInspectionState &view, const QString &text, bool confirm = true)
    {
        kirn::Tap(view.notesPanel->btnAddNote);
        QTest::keyClicks(view.notesPanel->memNote, text);
        if (confirm)
            kirn::Tap(view.notesPanel->btnAddNote);
    }

    CaseStore cases;
    RecordingDialogs dialogs;
    TIBF_File *file = nullptr;
    QString transformationID;
    QWidget page;
    std::unique_ptr<TSubControllerInspectionState> dialog;
    int closes = 0;
};

TEST_F(InspectionStateTest, APickedStateTheTimeAndTheNotesReachTheTargetAndTheAction)
{
    TSubViewFrmInspectionState &view = open(QStringLiteral("{M1}"));
    EXPECT_EQ(view.lblTitle->text(), QStringLiteral("Check for LED tube 12W"));
    EXPECT_EQ(view.lblState->text(), QStringLiteral("Check"));
    // Three states make four rows because row 0 is empty: Pass is row 1, Fail row 2 and N/A row 3.
    // The row numbers in the other tests rest on this.
    ASSERT_EQ(view.lbStates->count(), 4);
    EXPECT_EQ(view.lbStates->item(0)->text(), QString());
    // The stored "fail" is found ignoring letter case.
    EXPECT_EQ(view.lbStates->currentRow(), 2);
    EXPECT_TRUE(view.notesPanel->btnAddSavedNote->isHidden());
    view.lbStates->setCurrentRow(1);
    addNote(view, QStringLiteral("Lamps lit"));
    // The same words in capitals must not become a second note, and the next one is left
    // unconfirmed for Done to collect. Of three texts typed, two are therefore stored, the first
    // in its original spelling.
    addNote(view, QStringLiteral("LAMPS LIT"));
    addNote(view, QStringLiteral("Label missing"), false);
    QDir().mkpath(QStringLiteral(KIRN_TEST_ARTEFACTS));
    EXPECT_TRUE(page.grab().save(QStringLiteral(KIRN_TEST_ARTEFACTS "/inspection-state-dialog.png")));
    kirn::Tap(view.btnDone);

    EXPECT_EQ(closes, 1);
    EXPECT_EQ(stored(QStringLiteral("targets[0].inspectionState")), QStringLiteral("Pass"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d( \\d\\d:\\d\\d:\\d\\d\\.\\d{3})?$"))
                    .match(stored(QStringLiteral("targets[0].inspectionDate")))
                    .hasMatch())
        << stored(QStringLiteral("targets[0].inspectionDate")).toStdString();
    EXPECT_EQ(storedNotes(), QStringList({ "Lamps lit|Ada Inspector", "Label missing|Ada Inspector" }));
}

// The measures as a server wrote them, with a state in another letter case than the list's and no
// notes: the dialog shows the list's "Fail" and an empty notes list. Left with that, by Done or by
// Cancel, nothing is written: no state in the list's spelling, no notes, no time of inspection,
// the measures byte for byte and the file unmarked. A state chosen is stored with its time.
TEST_F(InspectionStateTest, LeavingWithTheStoredStateWritesNothing)
{
    TIBF_AreaItem recommended;
    recommended.SetName(QStringLiteral("LED tube 12W"));
    recommended.SetClassIdentifier(QStringLiteral("LED"));
    // open() passes this member on, and the constructor's transformation is no longer part of the
    // measures written below.
    transformationID = QStringLiteral("T1");
    // The serialized item contains line breaks, which are not allowed raw inside a JSON string, so
    // they are turned into the escape \r\n first. The target carries no inspectionDate, which lets
    // any later date prove a write.
    file->SetFileMeasures(
        QStringLiteral(R"({"items":[{"id":"{M1}","transformations":[{"id":"T1","operation":"exchange",)"
                       R"("filter":{"filterMode":"hash","filterHash":"H1"},"actionV1":{"jsonObject":"%1","note":"",)"
                       R"("targets":[{"areaCompareID":"%2","count":4,"inspectionState":"fail"}]}}]}]})")
            .arg(SerializeAreaItemToString(&recommended).replace(QStringLiteral("\r\n"), QStringLiteral("\\r\\n")),
                kAreaID));
    AddFileToFileStateList(file)->SetIsModified(false);
    cases.app.SaveAnchor();
    const QMap<QString, QString> before = StoredColumns(cases.folder.databaseFile());
    for (const char *wayOut : { "btnDone", "btnCancel" }) {
        SCOPED_TRACE(wayOut);
        TSubViewFrmInspectionState &view = open(QStringLiteral("{M1}"));
        ASSERT_EQ(view.lbStates->currentItem()->text(), QStringLiteral("Fail"));
        kirn::Tap(view.findChild<QAbstractButton *>(QString::fromLatin1(wayOut)));
        EXPECT_EQ(closes, 1);
        // The dialog is destroyed and the case saved once more before comparing, so that a change
        // left only in memory would reach the database too and show up as a difference.
        dialog.reset();
        cases.app.SaveAnchor();
        EXPECT_EQ(StoredColumnsDiffer(before, StoredColumns(cases.folder.databaseFile())), "");
        EXPECT_FALSE(IsFileMarkedAsChanged(file));
    }

    TSubViewFrmInspectionState &view = open(QStringLiteral("{M1}"));
    view.lbStates->setCurrentRow(1);
    kirn::Tap(view.btnDone);
    EXPECT_EQ(stored(QStringLiteral("targets[0].inspectionState")), QStringLiteral("Pass"));
    EXPECT_NE(stored(QStringLiteral("targets[0].inspectionDate")), QString());
    EXPECT_TRUE(IsFileMarkedAsChanged(file));
}

TEST_F(InspectionStateTest, MonitorInspectionsWriteTheMonitorState)
{
    TSubViewFrmInspectionState &view = open(QStringLiteral("{M1}"), true);
    // No monitor state is stored yet, so the empty row is current although the ordinary state is
    // "fail".
    EXPECT_EQ(view.lbStates->currentRow(), 0);
    view.lbStates->setCurrentRow(3);
    kirn::Tap(view.btnDone);
    EXPECT_EQ(stored(QStringLiteral("targets[0].monitorInspectionState")), QStringLiteral("N/A"));
    EXPECT_EQ(stored(QStringLiteral("targets[0].inspectionState")), QStringLiteral("fail"));
}

TEST_F(InspectionStateTest, WithoutAListTheNotesAreStoredAndTheStateIsLeft)
{
    setProperties(false);
    cases.app.SaveAnchor();
    TSubViewFrmInspectionState &view = open(QStringLiteral("{M1}"));
    // Without a list even the empty row is missing, so no row is current on Done. The stored
    // "fail" must survive that and not be overwritten with an empty state.
    EXPECT_EQ(view.lbStates->count(), 0);
    EXPECT_EQ(view.lblTitle->text(), QStringLiteral("Inspection for LED tube 12W"));
    addNote(view, QStringLiteral("Could not reach the fixture"));
    kirn::Tap(view.btnDone);
    EXPECT_EQ(storedNotes(), QStringList { "Could not reach the fixture|Ada Inspector" });
    EXPECT_EQ(stored(QStringLiteral("targets[0].inspectionState")), QStringLiteral("fail"));
}

TEST_F(InspectionStateTest, WhatCannotBeFoundOrReadClosesWithAMessageAndWritesNothing)
{
    const QString before = stored(QStringLiteral("note")) + stored(QStringLiteral("targets[0].inspectionState"));
    open(QStringLiteral("{NO-SUCH-MEASURE}"));
    // The dialog need not have closed by the time Present() returns, so timers are given a chance
    // to run before the counter is checked.
    SettleTimers(20, [&] { return closes == 1; });
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(dialogs.texts, QStringList { "The inspected item could not be found." });
    EXPECT_EQ(stored(QStringLiteral("note")) + stored(QStringLiteral("targets[0].inspectionState")), before);

    // The JSON breaks off in the middle. This text is not saved, so the last check compares the
    // file object in memory, which must still hold exactly these characters.
    file->SetFileMeasures(QStringLiteral("{\"items\":[{\"id\":"));
    open(QStringLiteral("{M1}"));
    SettleTimers(20, [&] { return closes == 1; });
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(dialogs.texts, QStringList { "The measures of this file could not be read." });
    EXPECT_EQ(file->FileMeasures().valueOrDefault(), QStringLiteral("{\"items\":[{\"id\":"));
}

} // namespace
} // namespace kirn
