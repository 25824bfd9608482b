/*
 * Tests the dialog that lists those areas of the current file in which an item is used and hands
 * back the one the user picks. The fixture makes a file with two areas the current one; open()
 * then fills the dto with area IDs and counts and presents the dialog on a page. The tests read
 * the rows, press row buttons through the list's OnButtonClick or tap the dialog itself, and look
 * at dto.returnAreaID and at the counter that the close callback raises.
 */
#include "screens/editors/sub_controller_all_items_existing_areas.h"

#include "app/controls/icon_font.h"
#include "app/controls/veltrin_button.h"
#include "components/list_view.h"
#include "components/list_view_item.h"
#include "components/multi_detail_objects.h"
#include "fixtures/case_store.h"
#include "fixtures/tap.h"

#include <QDir>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace kirn {
namespace {

const QString kWarehouseID = QStringLiteral("{6f1c2a3b-0000-4000-8000-000000000001}");
const QString kOfficeID = QStringLiteral("{6f1c2a3b-0000-4000-8000-000000000002}");

// The current file has "Warehouse" twice over and "Office" without a count.
class ExistingAreasDialogTest : public testing::Test {
protected:
    ExistingAreasDialogTest()
    {
        file = cases.newFile();
        cases.newArea(file, QStringLiteral("Warehouse"), 2)->SetCompareID(QUuid(kWarehouseID));
        cases.newArea(file, QStringLiteral("Office"))->SetCompareID(QUuid(kOfficeID));
        cases.app.SetCurrentFile(file);
        page.setObjectName(QStringLiteral("page"));
        page.setStyleSheet(QStringLiteral("QWidget#page { background: white; }"));
        page.resize(480, 640);
        page.show();
    }
    ~ExistingAreasDialogTest() override
    {
        // The dialog is released first, while the file it was opened on is still the current one.
        dialog.reset();
        cases.app.SetCurrentFile(nullptr);
    }

    // The Office ID in capitals, as other sources write it, and an ID of no area in between.
    TVOListView &open()
    {
        // This releases the dialog of an earlier call, so a list returned by that call must not be
        // used any more.
        dialog = std::make_unique<TSubControllerAllItemsExistingAreas>();
        dialog->dto.title = QStringLiteral("LED high bay");
        dialog->dto.areaIDs
            = { kWarehouseID, QStringLiteral("{00000000-0000-4000-8000-00000000dead}"), kOfficeID.toUpper() };
        // The counts run parallel to the IDs. The 5 belongs to the unknown ID and has to be
        // dropped with it; were the counts matched by row instead, "Office" would show "5" and not
        // "1".
        dialog->dto.areaCounts = { 12, 5, 0 };
        dialog->SetOnClose([this] { ++closes; });
        dialog->Present(&page);
        return *dialog->View()->lvAreas;
    }

    static TVOListItemActionButton *button(TVOListViewItem *row, const char *name)
    {
        return row->Objects().FindObjectT<TVOListItemActionButton>(QString::fromLatin1(name));
    }

    CaseStore cases;
    TIBF_File *file = nullptr;
    QWidget page;
    std::unique_ptr<TSubControllerAllItemsExistingAreas> dialog;
    int closes = 0;
};

TEST_F(ExistingAreasDialogTest, ListsTheFoundAreasWithTheirOwnCounts)
{
    TVOListView &list = open();
    EXPECT_EQ(dialog->View()->lblTitle->text(), QStringLiteral("Areas for\r\nLED high bay"));
    ASSERT_EQ(list.ItemCount(), 2);

    const struct {
        QString name;
        QString multiplicity;
        QString used;
    } rows[] = {
        { "Warehouse", "2x", "12" }, { "Office", "1x", "1" }, // no area count and an item count of 0 both show as one
    };
    for (int index = 0; index < 2; ++index) {
        SCOPED_TRACE(index);
        TVOListViewItem *row = list.Items().GetItem(index);
        EXPECT_EQ(row->Text(), rows[index].name);
        ASSERT_NE(button(row, "ButtonLeft"), nullptr);
        EXPECT_EQ(button(row, "ButtonLeft")->InstanceData()->Text, rows[index].multiplicity);
        EXPECT_EQ(button(row, "ButtonMiddleLeft")->InstanceData()->Text, QStringLiteral("Used"));
        // The count is held as the button's glyph, while its text is the fixed word "Used".
        EXPECT_EQ(button(row, "ButtonMiddleLeft")->InstanceData()->ForegroundGlyph, rows[index].used);
        EXPECT_EQ(button(row, "ButtonMiddleRight")->InstanceData()->Text, QStringLiteral("-> Area"));
        EXPECT_FALSE(button(row, "ButtonRight")->InstanceData()->Visible);
    }

    // The glyphs as the running program draws them.
    RegisterIconFont();
    list.update();
    QDir().mkpath(QStringLiteral(KIRN_TEST_ARTEFACTS));
    // The picture is for looking at; the test itself only checks that it could be saved.
    EXPECT_TRUE(page.grab().save(QStringLiteral(KIRN_TEST_ARTEFACTS "/existing-areas-dialog.png")));
}

// Only "-> Area" chooses; a second tap on it before the opener releases the dialog does nothing.
TEST_F(ExistingAreasDialogTest, ArrowToAreaHandsTheAreaBackOnce)
{
    TVOListView &list = open();
    TVOListViewItem *office = list.Items().GetItem(1);
    for (const char *name : { "ButtonLeft", "ButtonMiddleLeft" })
        list.OnButtonClick(&list, office, button(office, name));
    EXPECT_EQ(closes, 0);
    EXPECT_TRUE(dialog->dto.returnAreaID.isEmpty());

    list.OnButtonClick(&list, office, button(office, "ButtonMiddleRight"));
    // The second tap goes to the other row, so a dialog that still listened would both close again
    // and replace the Office ID with the Warehouse one.
    list.OnButtonClick(&list, list.Items().GetItem(0), button(list.Items().GetItem(0), "ButtonMiddleRight"));
    EXPECT_EQ(closes, 1);
    // The ID comes back in the capitals in which the dto listed it, not as the area itself writes
    // it.
    EXPECT_EQ(dialog->dto.returnAreaID, kOfficeID.toUpper());
}

TEST_F(ExistingAreasDialogTest, DoneAndAnOverlayTapCloseWithoutAChoice)
{
    for (const bool byOverlay : { false, true }) {
        SCOPED_TRACE(byOverlay);
        // The counter belongs to the fixture and open() does not reset it.
        closes = 0;
        open();
        // A leftover choice is planted, so that closing without one is seen to clear the field.
        dialog->dto.returnAreaID = QStringLiteral("stale");
        if (byOverlay)
            kirn::Tap(dialog->Background(), QPoint(2, 2));
        else
            kirn::Tap(dialog->View()->btnDone);
        EXPECT_EQ(closes, 1);
        EXPECT_TRUE(dialog->dto.returnAreaID.isEmpty());
    }
}

} // namespace
} // namespace kirn
