// Leaving the item dialog and its generated editors safely: a freed form leaves no object linked to
// it, columns whose JSON cannot be read neither keep the dialog open nor are written over; and how
// the dialog reads: the group box brings the chosen group to the top, a read-only form is grey.
#include "screens/editors/sub_controller_item_info.h"

#include "app/controls/icon_font.h"
#include "app/controls/veltrin_button.h"
#include "fixtures/tap.h"
#include "model/ibf_building_info.h"
#include "screens/editors/dialog_contrast.h"
#include "screens/editors/editor_case.h"

#include <QComboBox>
#include <QLineEdit>
#include <QScrollBar>

namespace kirn {
namespace {

const QString kWarehouseID = QStringLiteral("{6F1C2A3B-0000-4000-8000-000000000001}");
const QString kUnreadableVisibility
    = QStringLiteral("The visibility rules of this form could not be read; every field is shown.");

// The generic lighting item "LED high bay" of EditorCase in the "Warehouse", and a building record
// of the class "Office", in the item dialog over a tablet-sized page.
class ItemDialogLeavingTest : public EditorCase {
protected:
    ItemDialogLeavingTest()
    {
        StoreMappingModule(cases.manager(), QStringLiteral("Buildings"),
            { { "Office", QStringLiteral("ZAZ_BuildingInfo"), { { "F1", "Floor Area", "double" } } } });
        RebuildClassMappings(cases.manager());
        program->SetClassIdentifiers(QStringLiteral(R"({"items":["LED","Office"]})"));
        building = new TIBF_BuildingInfo;
        building->SetClassIdentifier(QStringLiteral("Office"));
        building->SetF(1, 1200.0);
        file->SetBuildingInfo(building);
        area->SetCompareID(QUuid(kWarehouseID));
        item->SetMustBeChanged(true);
        cases.app.UpdateHash(item, true, false);
        cases.app.SaveAnchor();

        page.setObjectName(QStringLiteral("page"));
        page.setStyleSheet(QStringLiteral("QWidget#page { background: white; }"));
        page.resize(768, 1024);
        page.show();
    }
    ~ItemDialogLeavingTest() override { dialog.reset(); }

    // The dialog on the item, or on a record instead.
    TSubViewFrmItemInfo &open(TBOBaseObject *record = nullptr)
    {
        closes = 0;
        dialog = std::make_unique<TSubControllerItemInfo>();
        dialog->dto.areaItemHash = item->AreaItemHashID();
        dialog->dto.areaIDs = { kWarehouseID };
        dialog->dto.otherObject = record;
        dialog->SetOnClose([this] { ++closes; });
        dialog->Present(&page);
        QCoreApplication::processEvents();
        return *dialog->View();
    }
    // The editor of a line of the edited object's form.
    template <typename T> T *dialogEditorOf(const char *name)
    {
        TBOEditorAdpaterItem *binding = dialog->ExistingItem()
                                            ->generatedViewController->LayoutGenerator()
                                            .GetBOEditorAdapter()
                                            ->FindByPropertyName(QString::fromUtf8(name));
        return binding ? qobject_cast<T *>(binding->editor) : nullptr;
    }
    // Lets the deferred refresh of the dialog's form run.
    static void settleDialog()
    {
        QTest::qWait(3 * TLayoutStrategyOneColumn::kDeferredUpdateMs);
        QCoreApplication::processEvents();
    }
    QString sql(const QString &query)
    {
        QProcess sqlite;
        sqlite.start(QStringLiteral("sqlite3"), { cases.folder.databaseFile(), query });
        sqlite.waitForFinished(30000);
        return QString::fromUtf8(sqlite.readAllStandardOutput()).trimmed()
            + QString::fromUtf8(sqlite.readAllStandardError()).trimmed();
    }

    TIBF_BuildingInfo *building = nullptr;
    QWidget page;
    std::unique_ptr<TSubControllerItemInfo> dialog;
    int closes = 0;
};

// Every opener frees the dialog after Done, and the objects belong to the file: an object still
// linked to the freed form crashed at its next change-tracked setter.
TEST_F(ItemDialogLeavingTest, AFreedDialogLeavesNoObjectLinkedToItsForm)
{
    const struct {
        const char *what;
        bool record;
        bool done;
    } openings[] = {
        { "an area item after Done", false, true },
        { "an area item, freed while open", false, false },
        { "the building record of the check list after Done", true, true },
    };
    for (const auto &c : openings) {
        SCOPED_TRACE(c.what);
        TBOBaseObject *object = c.record ? static_cast<TBOBaseObject *>(building) : item;
        TSubViewFrmItemInfo &view = open(c.record ? building : nullptr);
        ASSERT_NE(object->adapter(), nullptr);
        if (c.done) {
            Tap(view.btnDone);
            ASSERT_EQ(closes, 1);
        }
        dialog.reset();
        EXPECT_EQ(object->adapter(), nullptr);
        // The next edits of the object, as another screen makes them.
        item->SetF(1, 41.0);
        building->SetF(1, 1300.0);
        EXPECT_FALSE(object->IsChanged());
    }
}

TEST_F(ItemDialogLeavingTest, AFreedFormLeavesItsObjectUnlinked)
{
    showEditor();
    ASSERT_EQ(item->adapter(), &adapter());
    // The form is freed without being cleared first.
    controller.reset();
    EXPECT_EQ(item->adapter(), nullptr);
    item->SetF(1, 41.0);
    EXPECT_FALSE(item->IsChanged());
}

// A column that cannot be read is logged and kept as it was; the item's own edit is committed and
// the dialog closes, by Done as by a tap beside the frame.
TEST_F(ItemDialogLeavingTest, UnreadableColumnsNeitherKeepTheDialogOpenNorAreWrittenOver)
{
    const QString broken = QStringLiteral("{\"stages\":[{\"stageID\":");
    const struct {
        const char *column;
        QString table;
        QString logged;
        bool tapBesideTheFrame;
    } columns[] = {
        { "HISTORY", QStringLiteral("ZAZ_AREA_ITEM"), QStringLiteral("column History"), false },
        { "CONFIGURATION", QStringLiteral("ZAZ_FILE"), QStringLiteral("column Configuration"), true },
        { "DYNAMIC_VISIBILITY", QStringLiteral("ZAZ_AREA_ITEM"), QStringLiteral("column DynamicVisibility"), false },
    };
    for (const auto &c : columns) {
        SCOPED_TRACE(c.column);
        const QString column = QString::fromUtf8(c.column);
        item->SetHistory(Nullable<QString>());
        item->SetDynamicVisibility(Nullable<QString>());
        file->SetConfiguration(Nullable<QString>());
        if (column == QStringLiteral("HISTORY"))
            item->SetHistory(broken);
        else if (column == QStringLiteral("CONFIGURATION"))
            file->SetConfiguration(broken);
        else
            item->SetDynamicVisibility(broken);
        cases.app.SaveAnchor();
        cases.folder.takeLog();
        dialogs.texts.clear();

        TSubViewFrmItemInfo &view = open();
        // The dialog binds the file's measures for its recommendations.
        EXPECT_NE(dialog->Engine(), nullptr);
        auto *lamp = dialogEditorOf<QLineEdit>("Lamp");
        ASSERT_NE(lamp, nullptr);
        Tap(lamp);
        lamp->selectAll();
        QTest::keyClicks(lamp, QStringLiteral("T5 ") + column.toLower());
        settleDialog();
        if (c.tapBesideTheFrame)
            Tap(dialog->Background(), QPoint(2, 2));
        else
            Tap(view.btnDone);

        EXPECT_EQ(closes, 1) << dialogs.texts.join('|').toStdString();
        EXPECT_EQ(sql(QStringLiteral("SELECT S100_1 FROM ZAZ_AREA_ITEM WHERE NAME = 'LED high bay'")),
            QStringLiteral("T5 ") + column.toLower());
        EXPECT_EQ(sql(QStringLiteral("SELECT %1 FROM %2").arg(column, c.table)), broken);
        EXPECT_FALSE(cases.folder.takeLog().filter(c.logged).isEmpty());
    }
}

TEST_F(ItemDialogLeavingTest, UnreadableVisibilityRulesAreToldOnceAndHideNothing)
{
    item->SetDynamicVisibility(QStringLiteral("{\"items\":[{\"mappedPropertyName\":"));
    showEditor();
    auto *lamp = editorOf<QLineEdit>("Lamp");
    ASSERT_NE(lamp, nullptr);
    for (const char *text : { "T5", "T5 tube" }) {
        lamp->selectAll();
        QTest::keyClicks(lamp, QString::fromUtf8(text));
        settle();
    }
    EXPECT_EQ(item->S100(1), QStringLiteral("T5 tube"));
    EXPECT_EQ(dialogs.texts, QStringList { kUnreadableVisibility });
    for (const auto &binding : adapter().items())
        EXPECT_FALSE(binding->editor->parentWidget()->parentWidget()->isHidden())
            << binding->accessorName.value().toStdString();
}

// In the dialog the form lies one layout deeper in the scroll box than in a plain one.
TEST_F(ItemDialogLeavingTest, ChoosingAGroupBringsItsTopToTheTopOfTheDialogsScrollBox)
{
    TSubViewFrmItemInfo &view = open();
    ASSERT_EQ(view.cbInventory->count(), 3);
    ASSERT_EQ(view.cbInventory->itemText(1), QStringLiteral("Schedule"));
    auto *schedule = qobject_cast<QWidget *>(view.cbInventory->itemData(1).value<QObject *>());
    ASSERT_NE(schedule, nullptr);
    view.cbInventory->setCurrentIndex(1);
    QCoreApplication::processEvents();
    EXPECT_GT(view.VertScrollBox1->verticalScrollBar()->value(), 0);
    EXPECT_EQ(schedule->mapTo(view.VertScrollBox1->viewport(), QPoint(0, 0)).y(), 0);
}

// Read-only, the item's form is disabled: its texts are grey, not the bold black of an editable form.
TEST_F(ItemDialogLeavingTest, OnATabletAReadOnlyFormShowsItsTextsInGrey)
{
    RegisterIconFont();
    item->SetS100(1, QStringLiteral("T8 tube"));
    const struct {
        bool readOnly;
        bool grey;
    } forms[] = { { false, false }, { true, true } };
    for (const auto &f : forms) {
        SCOPED_TRACE(f.readOnly);
        closes = 0;
        dialog = std::make_unique<TSubControllerItemInfo>();
        dialog->dto.areaItemHash = item->AreaItemHashID();
        dialog->dto.areaIDs = { kWarehouseID };
        dialog->dto.isReadOnly = f.readOnly;
        dialog->Present(&page);
        QTest::qWait(30);
        auto *lamp = dialogEditorOf<QLineEdit>("Lamp");
        ASSERT_NE(lamp, nullptr);
        EXPECT_EQ(lamp->isEnabled(), !f.readOnly);
        if (f.grey) {
            EXPECT_GT(DarkestGrey(lamp), 100);
        } else {
            EXPECT_LT(DarkestGrey(lamp), 60);
        }
    }
    EXPECT_TRUE(SaveTabletPicture(&page, QStringLiteral("item-info-dialog-read-only")));
}

} // namespace
} // namespace kirn
