// The inventory screen's all-items list on a real store: the rows of the combined, area and
// installation views with their texts and pictures, the search, the switches, removals that act on
// the row shown when rows are hidden, the page set-up by file kind, the commit when the screen is
// left, and files whose documents do not read.
#include "fixtures/settle_timers.h"
#include "inventory_screen_fixture.h"

#include "app/area_visibility.h"
#include "app/file_state_marks.h"
#include "fixtures/stored_columns.h"
#include "helpers/guid_text.h"
#include "model/json/stage_models.h"

#include <QFile>

using namespace kirn;

namespace {

using T = TEnumFileType;
using S = JSONModel_AreaItemHistoryItemState;

// Each test makes its own case, shapes the file, measures and item states, and only then enters
// the screen, because the page and list are set up on entry. Checks go two ways: through the
// widgets for what is shown, and through SQL on the store for what was kept. The case is made on
// the heap so that a test can build a fresh one in each pass of a loop, with nothing carried over
// from the pass before. Where the store is checked after leaving, the test first waits for the
// view change to finish.
class InventoryScreenTest : public testing::Test {
protected:
    std::unique_ptr<InventoryScreenCase> make(TEnumFileType type)
    {
        return std::make_unique<InventoryScreenCase>(type);
    }
};

TEST_F(InventoryScreenTest, TheCombinedViewShowsTheExistingLampThenItsThreeOptionsAndTheRest)
{
    auto s = make(T::SiteAssessmentData);
    s->inventory.setMeasures(kInventoryMeasures);
    s->enter();
    // A program with recommendations: all switches shown, the list starts on the existing items.
    EXPECT_TRUE(s->frame->swAllShowRecommended->isVisibleTo(s->frame));
    EXPECT_FALSE(s->frame->SearchHeader1->chbAdditional->isVisibleTo(s->frame));
    // The switch for recommended items is still off, so the lamp appears here without its options.
    EXPECT_EQ(s->rowTexts(), QStringList({ "T8 Lamp", "Exit Sign", "Boiler" }));

    s->tapSwitch(s->frame->swAllShowRecommended);
    // Three existing items and five recommended rows make eight. The indented driver belongs to
    // the option above it and is no option itself.
    EXPECT_EQ(s->rowTexts(),
        QStringList({ "T8 Lamp", "LED 9W", "      Driver", "LED 12W", "LED Tube", "Panel", "Exit Sign", "Boiler" }));
    EXPECT_EQ(s->data(0, "det1"), QStringLiteral("Existing item"));
    EXPECT_EQ(s->data(1, "det1"), QStringLiteral("(option 1 of 3)"));
    // Row 3 and not row 2, because the driver takes a row without taking an option number.
    EXPECT_EQ(s->data(3, "det1"), QStringLiteral("(option 2 of 3)"));
    EXPECT_EQ(s->data(4, "det1"), QStringLiteral("(option 3 of 3)"));
    // The lamp counts once in the office and twice in the kitchen.
    EXPECT_EQ(s->button(0, "ButtonMiddleLeft")->ForegroundGlyph, QStringLiteral("3"));
    EXPECT_EQ(s->frame->lblAllItemCount->text(), QStringLiteral("8 Items"));
    s->picture("inventory-combined");

    // Typing narrows the list and its count.
    s->type(QStringLiteral("led"));
    // Letter case does not matter, and each row is judged by its own text: the lamp and the driver
    // go although options belonging to them stay. The count follows, from 8 to 3.
    EXPECT_EQ(s->rowTexts(), QStringList({ "LED 9W", "LED 12W", "LED Tube" }));
    EXPECT_EQ(s->frame->lblAllItemCount->text(), QStringLiteral("3 Items"));
}

TEST_F(InventoryScreenTest, TheAreaViewShowsEachAreasMultiplicityAndLocksTheItemSwitches)
{
    auto s = make(T::SiteAssessmentData);
    s->inventory.setMeasures(kInventoryMeasures);
    s->enter();
    s->tapSwitch(s->frame->swAllShowArea);
    EXPECT_FALSE(s->frame->swAllShowExisting->isEnabled());
    EXPECT_FALSE(s->frame->swAllShowRecommended->isEnabled());
    EXPECT_EQ(s->rowTexts(), QStringList({ "Whole Building (No Area)", "Kitchen", "Office" }));
    // The whole building has no multiplicity, so its button stays empty and does not say 1x.
    EXPECT_EQ(s->button(0, "ButtonLeft")->Text, QString());
    EXPECT_EQ(s->button(1, "ButtonLeft")->Text, QStringLiteral("2x"));
    EXPECT_EQ(s->button(2, "ButtonLeft")->Text, QStringLiteral("1x"));
    EXPECT_EQ(s->button(2, "ButtonMiddleLeft")->ForegroundGlyph, QStringLiteral("2"));
    s->picture("inventory-area");

    s->tapSwitch(s->frame->swAllShowArea);
    EXPECT_TRUE(s->frame->swAllShowExisting->isEnabled());
    EXPECT_TRUE(s->frame->swAllShowRecommended->isEnabled());
    // Leaving the area view gives back the earlier list: existing items only, as the recommended
    // switch was off before.
    EXPECT_EQ(s->rowTexts(), QStringList({ "T8 Lamp", "Exit Sign", "Boiler" }));
}

TEST_F(InventoryScreenTest, AnInstallationFileCountsItsInstalledPiecesAndHidesWhatIsDone)
{
    auto s = make(T::InstallationData);
    s->inventory.setMeasures(kInstallationMeasures);
    // Sets all items to not installed, so the progress checked below comes from the measures and
    // not from these states.
    s->inventory.setItemStates(S::hisNotInstalled);
    s->enter();
    QCheckBox *hide = s->frame->SearchHeader1->chbAdditional;
    EXPECT_TRUE(hide->isVisibleTo(s->frame));
    EXPECT_EQ(hide->text(), QStringLiteral("Hide Installed Items"));
    EXPECT_TRUE(s->frame->swAllShowRecommended->IsChecked());
    // 3 of 4 pieces is 75.00 percent. The line break and the space before the bracket are part of
    // the text.
    EXPECT_EQ(s->frame->lblInstallationProgress->text(), QStringLiteral("3 / 4\r\n (75.00% complete)"));
    const QStringList all = s->rowTexts();
    // The installation measures leave one option for the lamp, where the survey measures offer
    // three.
    EXPECT_EQ(all, QStringList({ "T8 Lamp", "LED 9W", "Panel", "Exit Sign", "Boiler" }));
    EXPECT_EQ(s->data(1, "det1"), QStringLiteral("(100.00% Installed)"));
    EXPECT_EQ(s->data(2, "det1"), QStringLiteral("(0.00% Installed)"));
    s->picture("inventory-installation");

    // The lamp's only option is fully installed: the lamp, its option and the items without
    // recommendation go; the panel still waits.
    s->tap(hide);
    EXPECT_EQ(s->rowTexts(), QStringList({ "Panel" }));
}

// With the hide check box on, the whole building (every piece installed) is not shown: the second
// row shown is the office, and the office is what goes.
TEST_F(InventoryScreenTest, RemovingTheSecondShownAreaWhileRowsAreHiddenRemovesThatArea)
{
    auto s = make(T::InstallationDataNoTransformations);
    s->inventory.setItemStates(S::hisNotInstalled);
    // Must follow the call above, which covers all items; the other way round it would set the
    // whole building back to not installed.
    s->inventory.setItemStates(S::hisInstalled, s->inventory.wholeBuilding);
    s->enter();
    s->tapSwitch(s->frame->swAllShowArea);
    s->tap(s->frame->SearchHeader1->chbAdditional);
    ASSERT_EQ(s->rowTexts(), QStringList({ "Kitchen", "Office" }));

    // Shown row 1 is the office, but row 1 of the unfiltered list is the kitchen. An index taken
    // from the wrong list would delete the kitchen, which the checks below would catch.
    s->tapButton(1, "ButtonMiddleRight");
    EXPECT_EQ(s->menuTitles(), QStringList({ "Office", "Area Info", "Remove" }));
    s->tapMenu(QStringLiteral("Remove"));
    // An area is confirmed in the frame's own box, so the test has to tap OK; removing an item
    // asks through the dialogs object instead.
    ASSERT_TRUE(s->frame->rectDialog->isVisible());
    EXPECT_EQ(s->frame->lblDialogTitle->text(), QStringLiteral("Delete Area"));
    EXPECT_EQ(s->frame->lblDialogText->text(), QStringLiteral("Do you want to delete this Area and all its content?"));
    s->tap(s->frame->btnDialogOk);
    EXPECT_FALSE(s->frame->rectMoreMenu->isVisible());
    EXPECT_EQ(s->rowTexts(), QStringList({ "Kitchen" }));

    // In the store: the office is gone or marked deleted; the other two are as they were.
    const QStringList rows = s->inventory.stored(QStringLiteral("SELECT NAME || '|' || coalesce(HISTORY, '') FROM ZAZ_AREA ORDER BY NAME")).split('\n');
    QStringList live;
    // Each line is name|history. The coalesce in the query keeps areas without a history, since
    // joining text with NULL gives NULL in SQL.
    for (const QString &row : rows) {
        // Takes everything after the first bar, so a bar inside the history text does no harm.
        const QString history = row.section(QLatin1Char('|'), 1);
        // An empty history means the area was never marked, so it counts as live and is not
        // parsed.
        const bool deleted = !history.isEmpty()
            && JSONModel_AreaHistoryItems::FromString(history)->itemState == JSONModel_AreaItemObjectState::iosDeleted;
        if (!deleted)
            live << row.section(QLatin1Char('|'), 0, 0);
    }
    // Sorted by name in the query, hence the kitchen comes first, unlike on the screen.
    EXPECT_EQ(live, QStringList({ "Kitchen", "Whole Building (No Area)" }));
}

TEST_F(InventoryScreenTest, RemovingAnItemAsksFirstAndTakesItFromEveryAreaItIsIn)
{
    auto s = make(T::SiteAssessmentData);
    s->inventory.setMeasures(kInventoryMeasures);
    s->enter();
    ASSERT_EQ(s->rowTexts(), QStringList({ "T8 Lamp", "Exit Sign", "Boiler" }));

    // The answer has to be set before the tap, because the question is answered while the tap is
    // still being handled.
    s->dialogs.answer = QMessageBox::Cancel;
    s->tapButton(2, "ButtonMiddleRight");
    EXPECT_EQ(s->menuTitles(), QStringList({ "Boiler", "Item Info", "Remove", "Photos...", "Change Operating Schedule..." }));
    s->tapMenu(QStringLiteral("Remove"));
    // Exactly one question so far, and after Cancel the list is unchanged.
    EXPECT_EQ(s->dialogs.texts, QStringList({ "Do you want to delete this Item?" }));
    EXPECT_EQ(s->rowTexts(), QStringList({ "T8 Lamp", "Exit Sign", "Boiler" }));

    s->dialogs.answer = QMessageBox::Ok;
    s->tapButton(0, "ButtonMiddleRight");
    s->tapMenu(QStringLiteral("Remove"));
    EXPECT_EQ(s->rowTexts(), QStringList({ "Exit Sign", "Boiler" }));
    EXPECT_FALSE(s->frame->rectMoreMenu->isVisible());
    // Both lamps left the store (or are marked deleted), the boiler stayed.
    const QString lamps = s->inventory.stored(QStringLiteral(
        "SELECT count(*) FROM ZAZ_AREA_ITEM WHERE NAME = 'T8 Lamp' AND coalesce(json_extract(HISTORY, '$.itemState'), '') NOT IN ('iosDeleted', 2)"));
    // The query counts lamps that are still live. It accepts the deleted state as a name or as the
    // number 2, and its coalesce matters: without it a lamp with no history would give NULL in NOT
    // IN, drop out of the count and hide a failed removal.
    EXPECT_EQ(lamps, QStringLiteral("0"));
    EXPECT_EQ(s->inventory.stored(QStringLiteral("SELECT count(*) FROM ZAZ_AREA_ITEM WHERE NAME = 'Boiler'")), QStringLiteral("1"));
}

// One row of the table below: the file type and the two settings after it are the input,
// everything from hideShown on is what the page must show.
struct PageCase {
    const char *name;
    TEnumFileType type;
    bool forceInstaller;
    bool usesRecommendations;
    bool hideShown;
    // Compared only when hideShown is true; the other rows leave it empty.
    const char *hideText;
    bool itemSwitchesShown;
    // The checked states are tested even where the switches are hidden, because they still decide
    // what the list contains.
    bool existingOn;
    bool recommendedOn;
    bool progressShown;
};

TEST_F(InventoryScreenTest, ThePageIsSetUpByTheKindOfFile)
{
    // Some rules hold through the whole table. The hide box and the progress appear together, the
    // existing switch is on in every row, and the recommended switch starts on exactly where both
    // the hide box and the item switches are shown. Plain verification looks like a site
    // assessment until the installer mode is forced, while verification without transformations
    // has the hide box and progress without being forced.
    const PageCase cases[] = {
        { "site assessment", T::SiteAssessmentData, false, true, false, "", true, true, false, false },
        { "site assessment without recommendations", T::SiteAssessmentData, false, false, false, "", false, true, false, false },
        { "proposal forced to install", T::ProposalData, true, true, true, "Hide Installed Items", true, true, true, true },
        { "installation", T::InstallationData, false, true, true, "Hide Installed Items", true, true, true, true },
        { "installation without transformations", T::InstallationDataNoTransformations, false, true, true,
            "Hide Installed Items", false, true, false, true },
        { "verification without forced mode", T::VerificationData, false, true, false, "", true, true, false, false },
        { "verification forced to install", T::VerificationData, true, true, true, "Hide Inspected Items", true, true, true, true },
        { "verification without transformations", T::VerificationDataNoTransformations, false, true, true,
            "Hide Inspected Items", false, true, false, true },
        { "monitor inspection", T::MonitorInspection, false, true, false, "", true, true, false, false },
        { "callback", T::CallbackNoTransformations, false, true, true, "Hide Installed Callback Items", false, true, false, true },
        { "site assessment without transformations, forced", T::SiteAssessmentDataNoTransformations, true, false, true,
            "Hide Installed Items", false, true, false, true },
    };
    for (const PageCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A new case for each row, since the page is set up from the program and file settings
        // made before enter().
        auto s = make(c.type);
        s->inventory.program->SetUsesRecommendations(c.usesRecommendations);
        JSONModel_FileConfigItems configuration;
        // A reference into the configuration, so the two fields must be set before the
        // configuration is turned into text below.
        JSONModel_FileConfigItem &stage = configuration.GetEnsuredStage(1);
        stage.fileType = c.type;
        stage.isForceInstallerMode = c.forceInstaller;
        s->inventory.file->SetConfiguration(configuration.ToString());
        // The items start as not done in the wording of the file kind. Only verification without
        // transformations and callback have their own state; plain verification uses the general
        // one too.
        s->inventory.setItemStates(c.type == T::VerificationDataNoTransformations ? S::hisNotInspected
                : c.type == T::CallbackNoTransformations                         ? S::hisNotInstalledCallback
                                                                                 : S::hisNotInstalled);
        s->enter();
        QCheckBox *hide = s->frame->SearchHeader1->chbAdditional;
        // isVisibleTo asks whether the box would show if the frame were shown, so the result does
        // not depend on the window itself.
        EXPECT_EQ(hide->isVisibleTo(s->frame), c.hideShown);
        if (c.hideShown) {
            EXPECT_EQ(hide->text(), QString::fromLatin1(c.hideText));
        }
        EXPECT_EQ(s->frame->swAllShowRecommended->isVisibleTo(s->frame), c.itemSwitchesShown);
        EXPECT_EQ(s->frame->swAllShowExisting->isVisibleTo(s->frame), c.itemSwitchesShown);
        EXPECT_TRUE(s->frame->swAllShowArea->isVisibleTo(s->frame));
        EXPECT_EQ(s->frame->swAllShowExisting->IsChecked(), c.existingOn);
        EXPECT_EQ(s->frame->swAllShowRecommended->IsChecked(), c.recommendedOn);
        EXPECT_EQ(s->frame->lblInstallationProgress->isVisibleTo(s->frame), c.progressShown);
        // The list follows the switches set here.
        EXPECT_EQ(s->controller().AllItemsMode(),
            c.recommendedOn ? TAllItemsMode::ExistingAndRecommended : TAllItemsMode::Existing);
    }
}

// An area count of 0 becomes 1, a removed area's occurrences leave the measures: both reach the
// store when the screen is left, by its back button or by the window closing (which goes back).
TEST_F(InventoryScreenTest, LeavingCommitsTheCountsAndTheMeasures)
{
    for (const bool byBackButton : { true, false }) {
        SCOPED_TRACE(byBackButton ? "back button" : "window closed");
        // Each way of leaving needs its own store, as the first pass has already changed the
        // office and removed the kitchen.
        auto s = make(T::SiteAssessmentData);
        s->inventory.setMeasures(kInventoryMeasures);
        s->enter();
        s->tapSwitch(s->frame->swAllShowArea);
        // Row 2 is the office. Its count is edited before the kitchen is removed, because that
        // removal moves the office up to row 1.
        s->tapButton(2, "ButtonLeft");
        ASSERT_NE(s->controller().ItemCountDialog(), nullptr);
        s->controller().ItemCountDialog()->edtCount->setText(QStringLiteral("0"));
        s->tap(s->controller().ItemCountDialog()->btnDone);
        s->tapButton(1, "ButtonMiddleRight");
        s->tapMenu(QStringLiteral("Remove"));
        s->tap(s->frame->btnDialogOk);
        EXPECT_EQ(s->rowTexts(), QStringList({ "Whole Building (No Area)", "Office" }));

        if (byBackButton)
            s->tap(s->frame->NavigationHeader1->btnLeft);
        else
            s->leave();
        // The screen is left once the presentation's timed change has run.
        SettleTimers(20, [&] {
            return !s->presentation.IsTimedChangePending()
                && s->presentation.GetCurrentView() != TViewEnum::ListViewDisplay;
        });
        EXPECT_EQ(s->inventory.stored(QStringLiteral("SELECT AREA_COUNT FROM ZAZ_AREA WHERE NAME = 'Office'")),
            QStringLiteral("1"));
        // The key of the kitchen, by which the targets in the stored measures refer to their area.
        const QString kitchen = InventoryAreaKey(2);
        // Walks from the first measure through its transformations to their targets and keeps the
        // kitchen's. DISTINCT makes the result strict: a single 1 means that every kitchen target
        // is marked deleted, a mix would give two lines, and no target at all would give an empty
        // text.
        EXPECT_EQ(s->inventory.stored(QStringLiteral(
                      "SELECT DISTINCT json_extract(t.value, '$.isDeleted') FROM ZAZ_FILE, "
                      "json_each(FILE_MEASURES, '$.items[0].transformations') x, "
                      "json_each(x.value, '$.actionV1.targets') t WHERE json_extract(t.value, '$.areaCompareID') = '%1'")
                                              .arg(kitchen)),
            QStringLiteral("1"));
        if (!byBackButton) {
            QDir().mkpath(QStringLiteral(KIRN_TEST_ARTEFACTS));
            const QString copy = QStringLiteral(KIRN_TEST_ARTEFACTS "/inventory-leave.sqlite");
            // QFile::copy does not overwrite, so a copy left from an earlier run has to go first.
            QFile::remove(copy);
            QFile::copy(s->inventory.cases.folder.databaseFile(), copy);
        }
    }
}

// A file as a server may send it, whose proposal holds no copy of the file's measure (an empty
// list of measures), looked at in the inventory and left: the copy the screen works out for the
// proposal is not stored, the store stays byte for byte and the file unmarked.
TEST_F(InventoryScreenTest, AProposalWithoutMeasuresLookedAtStaysAsItCame)
{
    auto s = make(T::SiteAssessmentData);
    s->inventory.setMeasures(kInventoryMeasures);
    s->inventory.file->SetFileProposals(
        QStringLiteral(R"({"items":[{"id":"{F5000000-0000-4000-8000-000000000001}","title":"Proposal 1",)"
                       R"("measureIDs":[]}]})"));
    AddFileToFileStateList(s->inventory.file);
    s->inventory.cases.app.SaveAnchor();
    // Taken after the set-up is saved, so the comparison sees only what entering and leaving the
    // screen does; otherwise the save inside enter() would show up as a change.
    const QMap<QString, QString> before = StoredCaseColumns(s->inventory.cases.folder.databaseFile());
    s->enter();
    s->tap(s->frame->NavigationHeader1->btnLeft);
    SettleTimers(20, [&] {
        return !s->presentation.IsTimedChangePending() && s->presentation.GetCurrentView() != TViewEnum::ListViewDisplay;
    });
    // An empty text means that no stored column differs.
    EXPECT_EQ(ChangedColumns(before, StoredCaseColumns(s->inventory.cases.folder.databaseFile())), QString());
    EXPECT_FALSE(IsFileMarkedAsChanged(s->inventory.file));
}

TEST_F(InventoryScreenTest, MeasuresThatDoNotReadShowTheItemsOnceSaidAndAreNotWrittenBack)
{
    auto s = make(T::SiteAssessmentData);
    const QString broken = QStringLiteral("{\"items\": [ not json");
    s->inventory.file->SetFileMeasures(broken);
    s->inventory.file->SetHistory(QStringLiteral("[ not a history"));
    s->enter();
    // Two documents are unreadable, the measures and the history, but the user gets a single
    // message.
    EXPECT_EQ(s->dialogs.texts.size(), 1);
    // The exit sign comes first here, while with readable measures the lamp leads the list.
    EXPECT_EQ(s->rowTexts(), QStringList({ "Exit Sign", "T8 Lamp", "Boiler" }));
    s->tapSwitch(s->frame->swAllShowRecommended);
    // With no readable measures there are no options to add, so the switch changes nothing.
    EXPECT_EQ(s->rowTexts(), QStringList({ "Exit Sign", "T8 Lamp", "Boiler" }));
    s->leave();
    // The broken text must survive leaving unchanged; writing back an empty list of measures would
    // destroy what could still be recovered from it.
    EXPECT_EQ(s->inventory.stored(QStringLiteral("SELECT FILE_MEASURES FROM ZAZ_FILE")), broken);
    // Neither the switch nor leaving the screen repeats the message.
    EXPECT_EQ(s->dialogs.texts.size(), 1);
}

} // namespace
