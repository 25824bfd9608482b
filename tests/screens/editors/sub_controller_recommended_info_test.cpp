/*
 * Checks the dialog for a recommended item, which gets the item as serialized text and finds its
 * transformation in a measures engine by measure and transformation id. The fixture puts one
 * generic item into the engine, and open() presents a dialog on that text or on another one. Done
 * returns item text and notes through the dto and writes the costs into the engine, so the tests
 * look at both places. Specific, original and unreadable items cover the cases in which the form
 * is locked or the input is handed back as it came.
 */
#include "screens/editors/sub_controller_recommended_info.h"

#include "app/controls/icon_font.h"
#include "app/controls/veltrin_button.h"
#include "fixtures/settle_timers.h"
#include "fixtures/tap.h"
#include "model/json/notes_models.h"
#include "orm/area_item_text.h"
#include "proposal/measures_engine.h"
#include "screens/editors/dialog_contrast.h"
#include "screens/editors/editor_case.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace kirn {
namespace {

// A recommended "LED tube 12W" of the LED class in an exchange of the engine, with one note.
class RecommendedInfoTest : public EditorCase {
protected:
    RecommendedInfoTest()
    {
        // The engine needs its file and the measure {M1} before the item can be added under that
        // id further down.
        engine.SetFile(file);
        Measure &measure = engine.GetMeasures()->items.appendNew();
        measure.id = QStringLiteral("{M1}");
        TIBF_AreaItem recommended;
        recommended.SetName(QStringLiteral("LED tube 12W"));
        recommended.SetClassIdentifier(QStringLiteral("LED"));
        // This flag makes the item generic and thereby opens the form for editing; the tests for a
        // locked form set it to false.
        recommended.SetMustBeChanged(true);
        recommended.SetF(1, 12.0);
        recommended.SetMaterialCost(25.0);
        // The text is a snapshot of the item, so it is taken after the last setter. The item
        // itself ends with the constructor, while the engine and the dialog both work from this
        // text.
        itemText = SerializeAreaItemToString(&recommended);
        transformationID = engine.AppendExchangeItem(QStringLiteral("H1"), itemText, QStringLiteral("{M1}"));
        page.setObjectName(QStringLiteral("page"));
        page.setStyleSheet(QStringLiteral("QWidget#page { background: white; }"));
        page.resize(760, 1000);
        page.show();
    }
    // The dialog holds a plain pointer to the engine and is shown on the page, so it ends while
    // both still exist.
    ~RecommendedInfoTest() override { dialog.reset(); }

    // The note may be plain text or the JSON form. The flag flattened presents the item as the
    // original one, with originalNote in place of the note list. The counter starts at zero for
    // each dialog.
    TSubViewFrmRecommendedInfo &open(const QString &text, const QString &note = {}, bool flattened = false)
    {
        closes = 0;
        dialog = std::make_unique<TSubControllerRecommendedInfo>();
        dialog->dto.jsonString = text;
        dialog->dto.measureEngine = &engine;
        dialog->dto.measureID = QStringLiteral("{M1}");
        dialog->dto.tranformationID = transformationID;
        dialog->dto.note = note;
        dialog->dto.isFlattened = flattened;
        dialog->dto.originalNote = QStringLiteral("Kept from the catalog");
        dialog->SetOnClose([this] { ++closes; });
        dialog->Present(&page);
        return *dialog->View();
    }
    // Takes the JSON form of the notes, not a plain text note; the parsed result is used without a
    // null check.
    static QStringList noteTexts(const QString &json)
    {
        QStringList texts;
        const auto notes = JSONNotes::FromJSONString(json);
        for (const auto &note : notes->Notes)
            texts << note->text;
        return texts;
    }

    // Declared before the dialog, so it outlives the pointer kept in the dto.
    TMeasuresEngine engine;
    QString itemText;
    QString transformationID;
    QWidget page;
    std::unique_ptr<TSubControllerRecommendedInfo> dialog;
    int closes = 0;
};

TEST_F(RecommendedInfoTest, DoneHandsBackTheEditedItemItsNotesAndItsCosts)
{
    RegisterIconFont();
    TSubViewFrmRecommendedInfo &view = open(itemText, QStringLiteral("Installer asked for 4000 K"));
    EXPECT_EQ(view.lblTitle->text(), QStringLiteral("Recommended Info for\r\nLED tube 12W"));
    EXPECT_EQ(view.lblExplanation->text(),
        QStringLiteral("This is a generic item and MUST be changed. It also must have a unique name."));
    EXPECT_TRUE(view.layoutGeneratedContent->isEnabled());
    EXPECT_EQ(view.layNotes->memNote->toPlainText().split('\n').value(1), QStringLiteral("Installer asked for 4000 K"));

    TNotesPanel &notes = *view.layNotes;
    // The first tap opens a new note and the second one stores it. The two texts differ in letter
    // case alone, and just the first of them appears in the result below.
    for (const char *text : { "Tube length 4 ft", "TUBE LENGTH 4 FT" }) {
        kirn::Tap(notes.btnAddNote);
        QTest::keyClicks(notes.memNote, QString::fromUtf8(text));
        kirn::Tap(notes.btnAddNote);
    }
    // This note gets no second tap; Done has to take it along while it is still being typed.
    kirn::Tap(notes.btnAddNote);
    QTest::keyClicks(notes.memNote, QStringLiteral("Order spare tubes"));
    QDir().mkpath(QStringLiteral(KIRN_TEST_ARTEFACTS));
    EXPECT_TRUE(page.grab().save(QStringLiteral(KIRN_TEST_ARTEFACTS "/recommended-item-dialog.png")));

    // The values are set on the dialog's own item, bypassing the form: material cost goes from 25
    // to 31.5.
    dialog->TestAreaItem()->SetF(1, 14.0);
    dialog->TestAreaItem()->SetMaterialCost(31.5);
    dialog->TestAreaItem()->SetLaborCost(8.0);
    kirn::Tap(view.btnDone);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(noteTexts(dialog->dto.note),
        QStringList({ "Installer asked for 4000 K", "Tube length 4 ft", "Order spare tubes" }));
    EXPECT_TRUE(dialog->dto.isHashChanged);
    const TransformationV1 *transformation = engine.GetTransformation(QStringLiteral("{M1}"), transformationID);
    // Done writes the costs into the engine's transformation as well, not just into the returned
    // text.
    EXPECT_EQ(transformation->actionV1->unitItemCost, 31.5);
    EXPECT_EQ(transformation->actionV1->unitInstallationCost, 8.0);
    auto handedBack = TDeSerializeStringToAreaItem(TIBF_AreaItem::staticClassInfo())
                          .DeSerializeStringToAreaItem(dialog->dto.jsonString);
    ASSERT_TRUE(handedBack);
    EXPECT_EQ(static_cast<TIBF_AreaItem *>(handedBack.root())->MaterialCost().valueOrDefault(), 31.5);
}

TEST_F(RecommendedInfoTest, ASpecificItemIsShownReadOnlyAndAnUnchangedOneKeepsItsHash)
{
    TIBF_AreaItem specific;
    specific.SetName(QStringLiteral("LED tube 12W"));
    specific.SetClassIdentifier(QStringLiteral("LED"));
    specific.SetMustBeChanged(false);
    TSubViewFrmRecommendedInfo &view = open(SerializeAreaItemToString(&specific));
    EXPECT_EQ(view.lblExplanation->text(), QStringLiteral("This Item is specific and cannot be edited (read-only)"));
    EXPECT_FALSE(view.layoutGeneratedContent->isEnabled());
    // A tap beside the dialog closes it too, and with nothing edited the hash counts as unchanged.
    kirn::Tap(dialog->Background(), QPoint(2, 2));
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(dialog->dto.isHashChanged);
}

TEST_F(RecommendedInfoTest, TheOriginalItemShowsItsNoteAloneAndHandsNoNotesBack)
{
    // The note passed in is valid JSON with an empty list, and it has to come back character for
    // character.
    TSubViewFrmRecommendedInfo &view = open(itemText, QStringLiteral("{\"Notes\":[]}"), true);
    EXPECT_EQ(view.layNotes->memNote->toPlainText(), QStringLiteral("Original Note\nKept from the catalog"));
    EXPECT_TRUE(view.layNotes->btnAddNote->isHidden());
    kirn::Tap(view.btnDone);
    EXPECT_EQ(dialog->dto.note, QStringLiteral("{\"Notes\":[]}"));
    // The 25.0 is the material cost given in the fixture, untouched by Done.
    EXPECT_EQ(engine.GetTransformation(QStringLiteral("{M1}"), transformationID)->actionV1->unitItemCost, 25.0);
}

TEST_F(RecommendedInfoTest, AnUnreadableItemClosesWithEverythingAsItCame)
{
    open(QStringLiteral("not an item"), QStringLiteral("plain note"));
    // Nothing is tapped here: the dialog closes by itself, so timers are run until the counter
    // shows it.
    SettleTimers(20, [&] { return closes == 1; });
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(dialog->dto.jsonString, QStringLiteral("not an item"));
    EXPECT_EQ(dialog->dto.note, QStringLiteral("plain note"));
}

// A recommended item that is not generic opens disabled: its texts are grey, not the bold black of
// an editable form.
TEST_F(RecommendedInfoTest, OnATabletADisabledFormShowsItsTextsInGrey)
{
    RegisterIconFont();
    page.resize(768, 1024);
    TIBF_AreaItem specific;
    specific.SetName(QStringLiteral("LED tube 12W"));
    specific.SetClassIdentifier(QStringLiteral("LED"));
    specific.SetMustBeChanged(false);
    // This text slot of the LED class appears in the form line named Lamp, which is looked up
    // below.
    specific.SetS100(1, QStringLiteral("T5 tube"));
    TSubViewFrmRecommendedInfo &view = open(SerializeAreaItemToString(&specific));
    QCoreApplication::processEvents();
    ASSERT_FALSE(view.layoutGeneratedContent->isEnabled());
    auto *line = view.layoutGeneratedContent->findChild<EditorLine *>(QStringLiteral("Lamp"));
    ASSERT_NE(line, nullptr);
    auto *lamp = line->findChild<QLineEdit *>();
    ASSERT_NE(lamp, nullptr);
    EXPECT_EQ(lamp->text(), QStringLiteral("T5 tube"));
    // The darkest spot of the box must be lighter than 100, a limit that black text would not
    // pass.
    EXPECT_GT(DarkestGrey(lamp), 100);
    EXPECT_TRUE(SaveTabletPicture(&page, QStringLiteral("recommended-item-dialog-disabled")));
}

} // namespace
} // namespace kirn
