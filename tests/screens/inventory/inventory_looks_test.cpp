// Looking through the inventory's dialogs changes nothing. Item Info, Recommended Info and Area
// Info, opened from the add-items page and from the all-items list and left by each of their ways
// out with nothing typed, leave every stored column byte for byte and the file unmarked, also once
// the screen is left; what the person types is still stored and marks the file.
#include "add_items_fixture.h"

#include "app/file_state_marks.h"
#include "app/guarded_call.h"
#include "fixtures/settle_timers.h"
#include "fixtures/stored_columns.h"
#include "model/json/stage_models.h"
#include "proposal/document_items.h"
#include "proposal/measures_engine.h"
#include "screens/editors/layout_line.h"
#include "screens/editors/notes_panel.h"
#include "screens/editors/sub_controller_date_time.h"
#include "screens/editors/sub_controller_inspection_state.h"
#include "screens/editors/sub_controller_item_info.h"
#include "screens/editors/sub_controller_lv_area_info.h"
#include "screens/editors/sub_controller_operating_schedule.h"
#include "screens/editors/sub_controller_recommended_info.h"

#include <QDateEdit>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>

using namespace kirn;

namespace {

// Lets the released dialog go, and taps away a menu the dialog's opener left open, as a person
// would before the next tap.
void closeMenu(AddItemsCase &s)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (s.frame->rectMoreMenu->isVisible())
        kirn::Tap(s.frame->rectMoreMenu, QPoint(s.frame->width() / 2, 10));
    QCoreApplication::processEvents();
}

// A lamp's type the program's rule fills in whenever the form refreshes, its first refresh too.
const QString kLampTypeRule
    = QStringLiteral(R"({"evaluateOnItemInfoPropertyChange":true,"evaluateOnFTSiteAssessmentData":true,)"
                     R"("isStoreResultInItem":true,"_scriptExpressions":[{"version":"1",)"
                     R"("resultStoragePropertyName":"Lamp type","script":"function Calculate(changedProperty): )"
                     R"(Variant;\nbegin\n  Result := 'LED';\nend;"}]})");

// The inventory case as a server sends it: the office's lamp, which a measure replaces, carries a
// lamp type the rule fills in and a hash this device does not compute; the measures are in the
// server's spelling; the office's width and length have more digits than this device writes and
// its measure group is one this device's mappings do not list; the items' notes are "NULL". The
// file has a device state that is not marked.
class InventoryLooksTest : public testing::Test {
protected:
    InventoryLooksTest()
    {
        StoreMappingModule(s.inventory.cases.manager(), QStringLiteral("Typed lighting"),
            { { "TypedLamp", QStringLiteral("ZAZ_AreaItem"), { { "S100_1", "Lamp type", "string" } } } });
        RebuildClassMappings(s.inventory.cases.manager());
        s.inventory.program->SetClassIdentifiers(
            QStringLiteral(R"({"items":["Lamp","Fixture","Sensor","TypedLamp"]})"));
        s.app.permissions->SetPermissionsForProgram(s.inventory.program);
        s.inventory.setMeasures(kInventoryMeasures);
        officeLamp = s.inventory.office->AreaItems().first();
        officeLamp->SetClassIdentifier(QStringLiteral("TypedLamp"));
        officeLamp->SetMustBeChanged(true);
        officeLamp->SetSExpressions(1, kLampTypeRule);
        s.inventory.office->SetWidth(0.30000000000000004);
        s.inventory.office->SetDepth(12.345678901234567);
        s.inventory.office->SetAllowedClassMappingModule(QStringLiteral("Heating"));
        s.inventory.file->SetAreaItemNotes(QStringLiteral("NULL"));
        s.app.SaveAnchor();
        AddFileToFileStateList(s.inventory.file)->SetIsModified(false);
        s.app.SaveAnchor();
        before = stored();
    }

    // The store as the next commit leaves it.
    QMap<QString, QString> stored()
    {
        s.app.SaveAnchor();
        return StoredColumns(s.inventory.cases.folder.databaseFile());
    }
    void expectAsBefore(const char *after)
    {
        SCOPED_TRACE(after);
        EXPECT_EQ(StoredColumnsDiffer(before, stored()), "");
        EXPECT_FALSE(IsFileMarkedAsChanged(s.inventory.file));
    }
    void openOffice()
    {
        s.openAddItems();
        s.dialogs.texts.clear();
        s.typeInto(s.page().edtAddAdrea, QStringLiteral("Office"));
        ASSERT_EQ(AddItemsCase::texts(s.areaList()),
            (QStringList { QStringLiteral("LED 9W"), QStringLiteral("      Driver"), QStringLiteral("Boiler"),
                QStringLiteral("Panel") }));
    }
    TSubDialog *dialog() { return s.controller().OpenDialog(); }
    void released()
    {
        SettleTimers(20, [&] { return dialog() == nullptr; });
        ASSERT_EQ(dialog(), nullptr);
        closeMenu(s);
    }
    // Leaves the open dialog by one of its ways out: a button of its frame by name, or a tap on the
    // grey beside the frame.
    void leaveBy(const char *wayOut)
    {
        ASSERT_NE(dialog(), nullptr);
        SettleTimers(20);
        if (QByteArray(wayOut) == "beside") {
            kirn::Tap(dialog()->Background(), QPoint(4, 4));
        } else {
            auto *button = dialog()->Frame()->findChild<QAbstractButton *>(QString::fromLatin1(wayOut));
            ASSERT_NE(button, nullptr) << wayOut;
            kirn::Tap(button);
        }
        released();
    }

    AddItemsCase s;
    TIBF_AreaItem *officeLamp = nullptr;
    QMap<QString, QString> before;
};

} // namespace

TEST_F(InventoryLooksTest, TheAddItemsDialogsLeftWithNothingTypedChangeNothing)
{
    openOffice();
    const struct {
        int row;
        const char *open;
        const char *wayOut;
    } looks[] = {
        // The lamp a measure replaces: its information, and that of its recommendation.
        { 0, "Item Info", "btnDone" },
        { 0, "Item Info", "beside" },
        { 0, "Recommended Info", "btnDone" },
        { 0, "Recommended Info", "beside" },
        // The driver that comes with the recommendation, and the panel the measure adds.
        { 1, "Recommended Info", "btnDone" },
        { 3, "Recommended Info", "beside" },
        // The area's information from the page's area panel.
        { -1, "Area Info", "btnDone" },
        { -1, "Area Info", "btnCancel" },
        { -1, "Area Info", "beside" },
    };
    for (const auto &look : looks) {
        SCOPED_TRACE(std::string(look.open) + " left by " + look.wayOut + " on row " + std::to_string(look.row));
        if (look.row >= 0) {
            s.tapIn(s.areaList(), look.row, "ButtonRight");
            s.tapMenu(QString::fromLatin1(look.open));
        } else {
            s.tap(s.page().btnAddAreaMore);
        }
        ASSERT_NE(dialog(), nullptr);
        leaveBy(look.wayOut);
        expectAsBefore("the dialog");
    }
    EXPECT_EQ(s.dialogs.texts, QStringList());
    s.leave();
    expectAsBefore("leaving the screen");
}

// A proposal whose copies hold costs the person typed on the proposal screen (the driver's too):
// looking at the inventory and leaving it leaves them, and the whole store, as they were.
TEST_F(InventoryLooksTest, LeavingKeepsTheCostsTypedInAProposal)
{
    {
        TMeasuresEngine engine;
        engine.SetFile(s.inventory.file);
        const QString id = engine.AddProposal(QStringLiteral("Proposal 1"), QString());
        for (const QString &copyID : engine.GetProposal(id)->measureIDs) {
            for (const TransformationV1 *transformation : Items(engine.GetMeasure(copyID)->transformations)) {
                if (transformation->actionV1)
                    engine.UpdateItemCosts(transformation->id, 12, 8, 5, 0, 0, 0, 0, 0, 0, copyID, QString());
            }
        }
        engine.UpdateFile();
    }
    s.app.SaveAnchor();
    FindFileStateObjectForFile(s.inventory.file)->SetIsModified(false);
    before = stored();
    const QString typed = s.inventory.file->FileMeasures().value();
    ASSERT_TRUE(typed.contains(QRegularExpression(QStringLiteral(R"("unitItemCost":12(\.0)?[,}])"))));

    s.enter();
    s.leave();
    expectAsBefore("leaving the screen");
    EXPECT_EQ(s.inventory.file->FileMeasures().value(), typed);
}

TEST_F(InventoryLooksTest, TheAllItemsDialogsLeftWithNothingTypedChangeNothing)
{
    s.enter();
    const struct {
        const char *shows;
        const char *row;
        const char *open;
        const char *wayOut;
    } looks[] = {
        { "existing", "T8 Lamp", "Item Info", "btnDone" },
        { "existing", "T8 Lamp", "Item Info", "beside" },
        { "recommended", "LED 9W", "Recommended Info", "btnDone" },
        { "recommended", "Panel", "Recommended Info", "beside" },
        { "areas", "Office", "Area Info", "btnDone" },
        { "areas", "Office", "Area Info", "beside" },
    };
    QString showing = QStringLiteral("existing");
    for (const auto &look : looks) {
        SCOPED_TRACE(std::string(look.open) + " of " + look.row + " left by " + look.wayOut);
        if (showing != QString::fromLatin1(look.shows)) {
            // One list at a time: the switch of the list shown goes off, the other on.
            const auto switchOf = [this](const QString &shows) {
                return shows == u"existing"   ? s.frame->swAllShowExisting
                    : shows == u"recommended" ? s.frame->swAllShowRecommended
                                              : s.frame->swAllShowArea;
            };
            s.tapSwitch(switchOf(QString::fromLatin1(look.shows)));
            if (switchOf(showing)->IsChecked())
                s.tapSwitch(switchOf(showing));
            showing = QString::fromLatin1(look.shows);
        }
        const int row = int(s.rowTexts().indexOf(QString::fromLatin1(look.row)));
        ASSERT_GE(row, 0) << s.rowTexts().join(u'|').toStdString();
        s.tapButton(row, "ButtonMiddleRight");
        s.tapMenu(QString::fromLatin1(look.open));
        leaveBy(look.wayOut);
        expectAsBefore("the dialog");
    }
    s.leave();
    expectAsBefore("leaving the screen");
}

// Item Info's own panels opened and left without a choice are a look too: the saved notes closed
// by their Cancel, the additional measures' search closed by its Cancel, then Item Info left by Done
// or a tap beside it.
TEST_F(InventoryLooksTest, ItemInfosPanelsLeftWithoutAChoiceChangeNothing)
{
    s.enter();
    const int row = int(s.rowTexts().indexOf(QStringLiteral("T8 Lamp")));
    ASSERT_GE(row, 0) << s.rowTexts().join(u'|').toStdString();
    for (const char *panel : { "Saved Notes...", "Additional Measure" }) {
        for (const char *wayOut : { "btnDone", "beside" }) {
            SCOPED_TRACE(std::string(panel) + " closed, Item Info left by " + wayOut);
            s.tapButton(row, "ButtonMiddleRight");
            s.tapMenu(QStringLiteral("Item Info"));
            auto *itemInfo = qobject_cast<TSubControllerItemInfo *>(dialog());
            ASSERT_NE(itemInfo, nullptr);
            auto *view = itemInfo->View();
            if (QByteArray(panel) == "Saved Notes...") {
                s.tap(view->notesPanel->btnAddSavedNote);
                ASSERT_TRUE(view->notesPanel->rectSavedNotes->isVisible());
                s.tap(view->notesPanel->btnCancel);
            } else {
                s.tap(view->btnAdditionalMeasure);
                if (view->layRecommendations->isVisible())
                    s.tap(view->btnRecommendationCancel);
                s.dialogs.texts.clear();
            }
            leaveBy(wayOut);
            expectAsBefore("the dialog");
        }
    }
    s.leave();
    expectAsBefore("leaving the screen");
}

// The operating schedule of a lamp that holds no peak hours, left by Done as shown, stores no 0 for
// them; the peak hours typed are stored alone.
TEST_F(InventoryLooksTest, TheOperatingScheduleStoresOnlyTheNumberTyped)
{
    officeLamp->SetOperating_Schedule(2400.0);
    officeLamp->SetOperating_ScheduleInPeak(Nullable<double>());
    s.app.SaveAnchor();
    FindFileStateObjectForFile(s.inventory.file)->SetIsModified(false);
    before = stored();
    s.enter();
    const int row = int(s.rowTexts().indexOf(officeLamp->Name()));
    ASSERT_GE(row, 0) << s.rowTexts().join(u'|').toStdString();
    for (const char *wayOut : { "btnDone", "btnCancel", "beside" }) {
        SCOPED_TRACE(wayOut);
        s.tapButton(row, "ButtonMiddleRight");
        s.tapMenu(QStringLiteral("Change Operating Schedule..."));
        ASSERT_NE(qobject_cast<TSubControllerOperatingSchedule *>(dialog()), nullptr);
        leaveBy(wayOut);
        expectAsBefore("the dialog");
    }
    s.tapButton(row, "ButtonMiddleRight");
    s.tapMenu(QStringLiteral("Change Operating Schedule..."));
    auto *schedule = qobject_cast<TSubControllerOperatingSchedule *>(dialog());
    ASSERT_NE(schedule, nullptr);
    s.replaceText(schedule->View()->edtPeakHoursPerYear, QStringLiteral("300"));
    leaveBy("btnDone");
    EXPECT_TRUE(IsFileMarkedAsChanged(s.inventory.file));
    EXPECT_EQ(officeLamp->Operating_Schedule(), Nullable<double>(2400.0));
    EXPECT_EQ(s.inventory.stored(QStringLiteral("SELECT group_concat(DISTINCT quote(OPERATING_SCHEDULE_IN_PEAK)) "
                                                "FROM ZAZ_AREA_ITEM WHERE AREA_ITEM_HASH_ID = '%1'")
                                     .arg(officeLamp->AreaItemHashID())),
        QStringLiteral("300.0"));
}

// What the person types in the same dialogs is stored and marks the file: a width, a note.
TEST_F(InventoryLooksTest, WhatThePersonTypesIsStoredAndMarksTheFile)
{
    openOffice();
    s.tap(s.page().btnAddAreaMore);
    auto *areaInfo = qobject_cast<TSubControllerLVAreaInfo *>(dialog());
    ASSERT_NE(areaInfo, nullptr);
    s.replaceText(areaInfo->View()->edtWidth, QStringLiteral("2.5"));
    leaveBy("btnDone");
    EXPECT_TRUE(IsFileMarkedAsChanged(s.inventory.file));
    EXPECT_EQ(s.inventory.stored(QStringLiteral("SELECT quote(WIDTH) || '|' || quote(DEPTH) || '|' || "
                                                "ALLOWED_CLASS_MAPPING_MODULE FROM ZAZ_AREA WHERE NAME = 'Office'")),
        QStringLiteral("2.5|1.23456789012345673488e+01|Heating"));

    FindFileStateObjectForFile(s.inventory.file)->SetIsModified(false);
    s.tapIn(s.areaList(), 0, "ButtonRight");
    s.tapMenu(QStringLiteral("Item Info"));
    auto *itemInfo = qobject_cast<TSubControllerItemInfo *>(dialog());
    ASSERT_NE(itemInfo, nullptr);
    TNotesPanel *notes = itemInfo->View()->notesPanel;
    s.tap(notes->btnAddNote);
    notes->memNote->selectAll();
    QTest::keyClicks(notes->memNote, QStringLiteral("Ballast hums"));
    leaveBy("btnDone");
    EXPECT_TRUE(IsFileMarkedAsChanged(s.inventory.file));
    EXPECT_TRUE(s.inventory.stored(QStringLiteral("SELECT AREA_ITEM_NOTES FROM ZAZ_FILE"))
                    .contains(QStringLiteral("Ballast hums")));
}

namespace {

// The text of a JSON document without the key, wherever it stands: a history as a server writes
// it when it leaves the time out.
QString withoutKey(const QString &json, const QString &key)
{
    std::function<QJsonValue(const QJsonValue &)> strip = [&](const QJsonValue &value) -> QJsonValue {
        if (value.isObject()) {
            QJsonObject object = value.toObject();
            object.remove(key);
            for (auto it = object.begin(); it != object.end(); ++it)
                *it = strip(*it);
            return object;
        }
        if (value.isArray()) {
            QJsonArray array = value.toArray();
            for (auto it = array.begin(); it != array.end(); ++it)
                *it = strip(*it);
            return array;
        }
        return value;
    };
    return QString::fromUtf8(QJsonDocument(strip(QJsonDocument::fromJson(json.toUtf8()).object()).toObject())
                                 .toJson(QJsonDocument::Compact));
}

} // namespace

// An installation file without transformations whose lamps a server marked installed without a
// time: the installation-time dialog left by Done, Cancel or a tap beside stores nothing (no date
// of 30 Dec 1899); a time picked is stored and marks the file.
TEST(InventoryInstallationTimeTest, OnlyATimePickedIsStored)
{
    AddItemsCase s(TEnumFileType::InstallationDataNoTransformations);
    s.inventory.setItemStates(JSONModel_AreaItemHistoryItemState::hisInstalled);
    for (TIBF_AreaItem *lamp : s.inventory.kitchen->AreaItems())
        lamp->SetHistory(withoutKey(lamp->History().valueOrDefault(), QStringLiteral("lastChanged")));
    s.app.SaveAnchor();
    AddFileToFileStateList(s.inventory.file)->SetIsModified(false);
    s.app.SaveAnchor();
    const QMap<QString, QString> before = StoredColumns(s.inventory.cases.folder.databaseFile());
    s.openAddItems();
    s.typeInto(s.page().edtAddAdrea, QStringLiteral("Kitchen"));
    ASSERT_EQ(AddItemsCase::texts(s.areaList()), QStringList { QStringLiteral("T8 Lamp") });
    const auto open = [&s] {
        s.tapIn(s.areaList(), 0, "ButtonRight");
        s.tapMenu(QStringLiteral("Change Installation Time"));
        auto *dialog = qobject_cast<TSubControllerInstallationDateTime *>(s.controller().OpenDialog());
        EXPECT_NE(dialog, nullptr);
        return dialog;
    };
    for (const char *wayOut : { "btnDone", "btnCancel", "beside" }) {
        SCOPED_TRACE(wayOut);
        TSubControllerInstallationDateTime *dialog = open();
        ASSERT_NE(dialog, nullptr);
        // No time shows as no date.
        EXPECT_EQ(dialog->View()->DEInstallationDate->text().trimmed(), QString());
        if (QByteArray(wayOut) == "beside")
            kirn::Tap(dialog->Background(), QPoint(4, 4));
        else
            kirn::Tap(dialog->Frame()->findChild<QAbstractButton *>(QString::fromLatin1(wayOut)));
        SettleTimers(20, [&s] { return s.controller().OpenDialog() == nullptr; });
        closeMenu(s);
        s.app.SaveAnchor();
        EXPECT_EQ(StoredColumnsDiffer(before, StoredColumns(s.inventory.cases.folder.databaseFile())), "");
        EXPECT_FALSE(IsFileMarkedAsChanged(s.inventory.file));
    }

    TSubControllerInstallationDateTime *dialog = open();
    ASSERT_NE(dialog, nullptr);
    kirn::Tap(dialog->View()->btnNow);
    kirn::Tap(dialog->View()->btnDone);
    SettleTimers(20, [&s] { return s.controller().OpenDialog() == nullptr; });
    const auto history = JSONModel_AreaItemHistoryItems::FromString(s.inventory.stored(QStringLiteral(
        "SELECT i.HISTORY FROM ZAZ_AREA_ITEM i JOIN ZAZ_AREA a ON i.ZAZ_AreaItem_Area_ID = a.ZAZ_Area_ID "
        "WHERE a.NAME = 'Kitchen'")));
    EXPECT_EQ(history->GetEnsuredStage(s.app.GetLastFileStageID()).lastChanged.date(), QDate::currentDate());
}

// An inspection file whose recommendation a server stored as inspected "fail" with no notes: the
// tick opens the inspection dialog on the list's "Fail", and leaving it with that by Done, Cancel
// or a tap beside writes nothing: no state in the list's spelling, no empty notes list, no time of
// inspection, the measures as the server wrote them, the file unmarked.
TEST(InventoryInspectionLooksTest, TheStoredStateLeftAsItIsWritesNothing)
{
    AddItemsCase s(TEnumFileType::VerificationData);
    s.inventory.setMeasures(kInventoryMeasures);
    QString measures = s.inventory.file->FileMeasures().valueOrDefault();
    const QString kitchen
        = QStringLiteral(R"("areaCompareID":"%1","count":1,"availableIndicator":0})").arg(InventoryAreaKey(2));
    ASSERT_TRUE(measures.contains(kitchen));
    measures.replace(measures.indexOf(kitchen), kitchen.size(),
        QString(kitchen).replace(QStringLiteral("0}"), QStringLiteral(R"(0,"inspectionState":"fail"})")));
    s.inventory.file->SetFileMeasures(measures);
    s.inventory.file->SetGlobalScriptProperties(
        QStringLiteral(R"({"items":[{"name":"KIRN_LV_CheckboxList","value":"Pass\r\nFail"}]})"));
    s.app.SaveAnchor();
    AddFileToFileStateList(s.inventory.file)->SetIsModified(false);
    s.app.SaveAnchor();
    const QMap<QString, QString> before = StoredColumns(s.inventory.cases.folder.databaseFile());
    s.openAddItems();
    s.typeInto(s.page().edtAddAdrea, QStringLiteral("Kitchen"));
    ASSERT_EQ(AddItemsCase::texts(s.areaList()).value(0), QStringLiteral("LED 9W"));
    for (const char *wayOut : { "btnDone", "btnCancel", "beside" }) {
        SCOPED_TRACE(wayOut);
        s.tapIn(s.areaList(), 0, "Checkbox");
        auto *dialog = qobject_cast<TSubControllerInspectionState *>(s.controller().OpenDialog());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->View()->lbStates->currentItem()->text(), QStringLiteral("Fail"));
        if (QByteArray(wayOut) == "beside")
            kirn::Tap(dialog->Background(), QPoint(4, 4));
        else
            kirn::Tap(dialog->Frame()->findChild<QAbstractButton *>(QString::fromLatin1(wayOut)));
        SettleTimers(20, [&s] { return s.controller().OpenDialog() == nullptr; });
        closeMenu(s);
        s.app.SaveAnchor();
        EXPECT_EQ(StoredColumnsDiffer(before, StoredColumns(s.inventory.cases.folder.databaseFile())), "");
        EXPECT_FALSE(IsFileMarkedAsChanged(s.inventory.file));
    }
    s.leave();
    EXPECT_EQ(StoredColumnsDiffer(before, StoredColumns(s.inventory.cases.folder.databaseFile())), "");
}

// A fixture whose count a server maps with the type "Integer", which the editors do not take:
// Item Info opens and shows the count as its text, read-only. A dialog that cannot open at all
// (the program's value lists do not read) says why and leaves the screen usable: once the cause
// is gone, the dialogs open again.
TEST(InventoryDialogFailureTest, AnUnknownTypeShowsAsTextAndAFailedDialogLeavesTheScreenUsable)
{
    AddItemsCase s;
    StoreValueListMappings(s.inventory.cases.manager(),
        { { QStringLiteral("VL_LampType"), QStringLiteral("StringValue"), QStringLiteral("string") } });
    StoreMappingModule(s.inventory.cases.manager(), QStringLiteral("Counted"),
        { { "CountedFixture", QStringLiteral("ZAZ_AreaItem"),
            { { "I1", "Lamps per fixture", "Integer" }, { "S100_1", "Lamp type", "string", "VL_LampType" } } } });
    RebuildClassMappings(s.inventory.cases.manager());
    s.inventory.program->SetClassIdentifiers(
        QStringLiteral(R"({"items":["Lamp","Fixture","Sensor","CountedFixture"]})"));
    s.app.permissions->SetPermissionsForProgram(s.inventory.program);
    TIBF_AreaItem *boiler = s.inventory.office->AreaItems().last();
    ASSERT_EQ(boiler->Name(), QStringLiteral("Boiler"));
    boiler->SetClassIdentifier(QStringLiteral("CountedFixture"));
    boiler->SetI(1, 2);
    s.app.SaveAnchor();
    s.openAddItems();
    s.typeInto(s.page().edtAddAdrea, QStringLiteral("Office"));
    const int row = AddItemsCase::rowOf(s.areaList(), QStringLiteral("Boiler"));
    ASSERT_GE(row, 0);

    s.tapIn(s.areaList(), row, "ButtonRight");
    s.tapMenu(QStringLiteral("Item Info"));
    auto *info = qobject_cast<TSubControllerItemInfo *>(s.controller().OpenDialog());
    ASSERT_NE(info, nullptr);
    auto *count = info->View()->findChild<EditorLine *>(QStringLiteral("Lamps per fixture"));
    ASSERT_NE(count, nullptr);
    auto *text = count->findChild<QLineEdit *>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), QStringLiteral("2"));
    EXPECT_TRUE(text->isReadOnly());
    s.picture("item-info-unknown-type");
    kirn::Tap(info->View()->btnDone);
    SettleTimers(20, [&s] { return s.controller().OpenDialog() == nullptr; });
    closeMenu(s);

    s.inventory.program->SetValueListValues(QStringLiteral("not a list"));
    SetExceptionReporter([&s](const QString &message) { s.dialogs.texts << message; });
    s.dialogs.texts.clear();
    s.tapIn(s.areaList(), row, "ButtonRight");
    s.tapMenu(QStringLiteral("Item Info"));
    SetExceptionReporter({});
    ASSERT_EQ(s.dialogs.texts.size(), 1);
    EXPECT_TRUE(
        s.dialogs.texts.first().startsWith(QStringLiteral("Exception in CreateView: Error in GenerateControls: ")))
        << s.dialogs.texts.first().toStdString();
    SettleTimers(20, [&s] { return s.controller().OpenDialog() == nullptr; });
    closeMenu(s);
    // Once the cause is gone, the dialogs open again: Item Info, and Area Info.
    s.inventory.program->SetValueListValues(QString());
    s.tapIn(s.areaList(), row, "ButtonRight");
    s.tapMenu(QStringLiteral("Item Info"));
    info = qobject_cast<TSubControllerItemInfo *>(s.controller().OpenDialog());
    ASSERT_NE(info, nullptr);
    kirn::Tap(info->View()->btnDone);
    SettleTimers(20, [&s] { return s.controller().OpenDialog() == nullptr; });
    closeMenu(s);
    s.tap(s.page().btnAddAreaMore);
    EXPECT_NE(qobject_cast<TSubControllerLVAreaInfo *>(s.controller().OpenDialog()), nullptr);
}

// The longest menu of a row (an existing control item with a recommendation, photos offered) on a
// screen too low for it: the menu stays on the screen, opens at its heading and scrolls, and its
// last entry is tapped where it shows.
TEST(InventoryMoreMenuTest, AMenuTallerThanTheScreenScrollsToItsLastEntry)
{
    AddItemsCase s;
    s.inventory.setMeasures(kInventoryMeasures);
    s.inventory.office->AreaItems().first()->SetClassIdentifier(QStringLiteral("Sensor"));
    s.app.SaveAnchor();
    AddFileToFileStateList(s.inventory.file)
        ->SetDynamicUIConfiguration(QStringLiteral(R"({"isEnabledPhotoButtonAreaItem":true})"));
    s.host.resize(1024, 560);
    s.frame->resize(1024, 560);
    s.openAddItems();
    s.typeInto(s.page().edtAddAdrea, QStringLiteral("Office"));
    s.page().lbAreas->hide();
    s.tapIn(s.areaList(), 0, "ButtonRight");
    const QStringList titles = s.menuTitles();
    ASSERT_EQ(titles.size(), 12) << titles.join(u'|').toStdString();
    EXPECT_EQ(titles.last(), QStringLiteral("Controlled Items..."));
    QScrollArea *menu = s.frame->scrMoreMenu;
    EXPECT_GE(menu->geometry().top(), 0);
    EXPECT_LE(menu->geometry().bottom(), s.frame->height());
    const auto entries
        = s.frame->layMoreMenuItems->findChildren<TfrmMoreMenuEntry *>(QString(), Qt::FindDirectChildrenOnly);
    const auto shown = [&](QWidget *entry) {
        const QRect inFrame(entry->mapTo(s.frame, QPoint(0, 0)), entry->size());
        return s.frame->rect().contains(inFrame) && menu->geometry().contains(inFrame);
    };
    EXPECT_TRUE(shown(entries.first()));
    EXPECT_FALSE(shown(entries.last()));
    s.picture("more-menu-long-top");
    // The finger steps the scroll bar down to the end.
    QScrollBar *bar = menu->verticalScrollBar();
    ASSERT_TRUE(bar->isVisible());
    for (int step = 0; step < 40 && bar->value() < bar->maximum(); ++step)
        kirn::Tap(bar, QPoint(bar->width() / 2, bar->height() - 4));
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_TRUE(shown(entries.last()));
    s.picture("more-menu-long-end");
    kirn::Tap(entries.last());
    SettleTimers(20);
    EXPECT_NE(s.controller().OpenDialog(), nullptr);
}
