// The inventory's count pop-ups left open: leaving the screen by any way but a cancel (back, the
// window's close or the back key, Home or a tile, the program's end) keeps the count the pop-up
// shows, as its Done keeps it, with the recommendations' counts that follow it; a pop-up only looked
// at (nothing typed, or the count it shows typed again in another spelling) stores and marks nothing.
#include "add_items_fixture.h"

#include "app/file_state_marks.h"
#include "fixtures/run_events_until.h"
#include "fixtures/stored_columns.h"
#include "model/json/measures.h"
#include "proposal/document_items.h"
#include "proposal/measures_engine.h"
#include "screens/editors/sub_controller_all_items_existing_areas.h"

#include <functional>

using namespace kirn;

namespace {

// A count pop-up: how the person opens it, and where its count is stored: a column of the area or
// the item, and the office's targets of the transformations whose counts follow it.
struct CountPopup {
    const char *name;
    std::function<void(AddItemsCase &)> open;
    QString storedCount; // a query of one value
    QStringList transformations; // whose office target follows the count
};

// The office's target count of the transformation, as the stored measures hold it; -1 for none.
int OfficeTargetCount(AddItemsCase &s, const QString &transformationID)
{
    const auto measures
        = TMeasuresEngine::FromMeasureString(s.inventory.stored(QStringLiteral("SELECT FILE_MEASURES FROM ZAZ_FILE")));
    for (const Measure *measure : Items(measures->items)) {
        for (const TransformationV1 *transformation : Items(measure->transformations)) {
            if (transformation->id != transformationID || !transformation->actionV1)
                continue;
            for (const AreaTarget *target : Items(transformation->actionV1->targets)) {
                if (target->areaCompareID.compare(InventoryAreaKey(3), Qt::CaseInsensitive) == 0)
                    return target->count;
            }
        }
    }
    return -1;
}

void OpenOfficeRow(AddItemsCase &s, const QString &row)
{
    s.openAddItems();
    s.typeInto(s.page().edtAddAdrea, QStringLiteral("Office"));
    const int index = AddItemsCase::rowOf(s.areaList(), row);
    ASSERT_GE(index, 0) << AddItemsCase::texts(s.areaList()).join(u'|').toStdString();
    s.tapIn(s.areaList(), index, "ButtonMiddleLeft");
}

// The lamp's Used in the list of items, the office among its areas, then the lamp's count there.
void OpenLampByUsed(AddItemsCase &s)
{
    s.enter();
    const int row = int(s.rowTexts().indexOf(QStringLiteral("T8 Lamp")));
    ASSERT_GE(row, 0) << s.rowTexts().join(u'|').toStdString();
    s.tapButton(row, "ButtonMiddleLeft");
    auto *areas = qobject_cast<TSubControllerAllItemsExistingAreas *>(s.controller().OpenDialog());
    ASSERT_NE(areas, nullptr);
    TVOListView *list = areas->View()->lvAreas;
    int office = -1;
    for (int i = 0; i < list->ItemCount(); ++i)
        office = list->GetItem(i)->Text() == QStringLiteral("Office") ? i : office;
    ASSERT_GE(office, 0);
    s.tapIn(list, office, "ButtonMiddleRight");
    RunEventsUntil([&s] { return s.controller().OpenDialog() == nullptr; }, 5000);
    ASSERT_EQ(s.page().edtAddAdrea->text(), QStringLiteral("Office"));
    const int lamp = AddItemsCase::rowOf(s.areaList(), QStringLiteral("LED 9W"));
    ASSERT_GE(lamp, 0) << AddItemsCase::texts(s.areaList()).join(u'|').toStdString();
    s.tapIn(s.areaList(), lamp, "ButtonMiddleLeft");
}

const QString kOfficeLampCount
    = QStringLiteral("SELECT i.ITEM_COUNT FROM ZAZ_AREA_ITEM i JOIN ZAZ_AREA a ON i.ZAZ_AreaItem_Area_ID = "
                     "a.ZAZ_Area_ID WHERE a.NAME = 'Office' AND i.NAME = 'T8 Lamp'");

// The office's count pop-ups, the lamp's reached by two ways.
const QList<CountPopup> &Popups()
{
    static const QList<CountPopup> popups = {
        { "the lamp's count reached by its Used", OpenLampByUsed, kOfficeLampCount,
            { QStringLiteral("X1"), QStringLiteral("D") } },
        { "the office's count in the list of areas",
            [](AddItemsCase &s) {
                s.enter();
                // The switch stays as it was left, on again after the first time.
                if (!s.frame->swAllShowArea->IsChecked())
                    s.tapSwitch(s.frame->swAllShowArea);
                const int row = int(s.rowTexts().indexOf(QStringLiteral("Office")));
                ASSERT_GE(row, 0) << s.rowTexts().join(u'|').toStdString();
                s.tapButton(row, "ButtonLeft");
            },
            QStringLiteral("SELECT AREA_COUNT FROM ZAZ_AREA WHERE NAME = 'Office'"), {} },
        { "the boiler's count", [](AddItemsCase &s) { OpenOfficeRow(s, QStringLiteral("Boiler")); },
            QStringLiteral("SELECT i.ITEM_COUNT FROM ZAZ_AREA_ITEM i JOIN ZAZ_AREA a ON i.ZAZ_AreaItem_Area_ID = "
                           "a.ZAZ_Area_ID WHERE a.NAME = 'Office' AND i.NAME = 'Boiler'"),
            {} },
        { "the count of the lamp an LED replaces", [](AddItemsCase &s) { OpenOfficeRow(s, QStringLiteral("LED 9W")); },
            kOfficeLampCount, { QStringLiteral("X1"), QStringLiteral("D") } },
        { "the count of the driver the LED brings",
            [](AddItemsCase &s) { OpenOfficeRow(s, QStringLiteral("      Driver")); }, QString(),
            { QStringLiteral("D") } },
        { "the count of the panel the measure adds", [](AddItemsCase &s) { OpenOfficeRow(s, QStringLiteral("Panel")); },
            QString(), { QStringLiteral("AD") } },
    };
    return popups;
}

struct WayOut {
    const char *name;
    std::function<void(AddItemsCase &)> leave;
};

const QList<WayOut> &WaysOut()
{
    static const QList<WayOut> ways = {
        { "the screen's back",
            [](AddItemsCase &s) {
                s.tap(s.frame->NavigationHeader1->btnLeft);
                RunEventsUntil([&s] { return s.presentation.GetCurrentView() == TViewEnum::Home; }, 5000);
            } },
        // The window's close and the device's back key go back.
        { "back", [](AddItemsCase &s) { s.leave(); } },
        // Home and a tile present another screen.
        { "another screen", [](AddItemsCase &s) { ASSERT_TRUE(s.presentation.PresentView(TViewEnum::Home)); } },
        { "the program's end",
            [](AddItemsCase &s) {
                ASSERT_TRUE(s.presentation.LeaveForProgramEnd());
                QCoreApplication::processEvents();
            } },
    };
    return ways;
}

// The inventory case with its measures, stored and unmarked.
struct LeftCase {
    LeftCase()
    {
        s.inventory.setMeasures(kInventoryMeasures);
        s.app.SaveAnchor();
        AddFileToFileStateList(s.inventory.file)->SetIsModified(false);
        s.app.SaveAnchor();
        before = StoredColumns(s.inventory.cases.folder.databaseFile());
    }
    // Opens the pop-up; the count it shows, -1 when it does not open.
    int open(const CountPopup &popup)
    {
        popup.open(s);
        EXPECT_NE(s.popup(), nullptr);
        return s.popup() ? s.popup()->edtCount->text().toInt() : -1;
    }
    // Leaves the screen, and comes back to the home screen for the next pop-up.
    void leave(const WayOut &way)
    {
        way.leave(s);
        ASSERT_NE(s.presentation.GetCurrentView(), TViewEnum::ListViewDisplay);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (s.presentation.GetCurrentView() != TViewEnum::Home) {
            ASSERT_TRUE(s.presentation.PresentView(TViewEnum::Home));
        }
    }
    void unmark()
    {
        FindFileStateObjectForFile(s.inventory.file)->SetIsModified(false);
        s.app.SaveAnchor();
    }

    AddItemsCase s;
    QMap<QString, QString> before;
};

} // namespace

TEST(ItemCountTest, ACountChangedInAnOpenPopUpIsStoredByEveryWayOut)
{
    // One store for all: each pop-up's count is stored apart from the others'.
    LeftCase c;
    for (const CountPopup &popup : Popups()) {
        for (const WayOut &way : WaysOut()) {
            // Typed in the box, or stepped with its +10.
            const bool typed = (&popup - Popups().data() + &way - WaysOut().data()) % 2 == 0;
            SCOPED_TRACE(std::string(popup.name) + (typed ? " typed" : " stepped") + ", left by " + way.name);
            const int shown = c.open(popup);
            if (shown < 0)
                break;
            const int count = shown + (typed ? 3 : 10);
            if (typed)
                c.s.replaceText(c.s.popup()->edtCount, QString::number(count));
            else
                c.s.tap(c.s.popup()->VeltrinButton4);
            c.leave(way);
            if (!popup.storedCount.isEmpty()) {
                EXPECT_EQ(c.s.inventory.stored(popup.storedCount), QString::number(count));
            }
            for (const QString &transformation : popup.transformations)
                EXPECT_EQ(OfficeTargetCount(c.s, transformation), count) << transformation.toStdString();
            EXPECT_TRUE(IsFileMarkedAsChanged(c.s.inventory.file));
            c.unmark();
        }
    }
}

TEST(ItemCountTest, APopUpOnlyLookedAtStoresAndMarksNothing)
{
    LeftCase c;
    for (const CountPopup &popup : Popups()) {
        // Nothing typed, or the count shown typed again in another spelling.
        for (const QString &typed : { QString(), QStringLiteral("01") }) {
            const WayOut &way = WaysOut().at((&popup - Popups().data() + typed.size()) % WaysOut().size());
            SCOPED_TRACE(std::string(popup.name) + " with \"" + typed.toStdString() + "\" typed, left by " + way.name);
            if (c.open(popup) != 1)
                break;
            if (!typed.isEmpty())
                c.s.replaceText(c.s.popup()->edtCount, typed);
            c.leave(way);
            EXPECT_EQ(StoredColumnsDiffer(c.before, StoredColumns(c.s.inventory.cases.folder.databaseFile())), "");
            EXPECT_FALSE(IsFileMarkedAsChanged(c.s.inventory.file));
        }
    }
}
