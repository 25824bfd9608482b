/*
 * Tests the dialog that shows one measure, given as JSON, and judges it against the current file.
 * The fixture stores a file with one LED of 60 W; measure() builds a measure whose conditions have
 * a chosen scope and tree and which would add an LED of 80 W. The dialog evaluates the condition
 * before and after that change and reports both as sentences, without changing the file. Further
 * tests cover missing conditions, JSON that does not parse and the layout at tablet sizes. The
 * mappings have to be rebuilt before items are judged, since conditions name "Watts" while items
 * store numbered fields.
 */
#include "screens/editors/sub_controller_measure_info.h"

#include "app/controls/veltrin_button.h"
#include "fixtures/case_store.h"
#include "fixtures/class_mapping_definitions.h"
#include "fixtures/recording_dialogs.h"
#include "model/area_item_class_mappings.h"
#include "orm/area_item_text.h"
#include "screens/editors/dialog_contrast.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace kirn {
namespace {

// Shared by the area and by the target inside the measure's JSON; the two have to be equal for the
// added LED to find its area.
const QString kAreaID = QStringLiteral("{6F1C2A3B-0000-4000-8000-000000000001}");

// Builds the condition tree for "Watts > n". The number goes in as a JSON string: "50" gives a
// literal of "50", compared with the Watts of an item.
QString wattsAbove(const char *watts)
{
    return QStringLiteral(R"({"_operator":">","_operand1":{"_type":"variable","_variable":"Watts"},)"
                          R"("_operand2":{"_type":"literal","_literal":"%1"}})")
        .arg(QLatin1String(watts));
}

// An LED of 60 W in the one area of the file.
class MeasureInfoTest : public testing::Test {
protected:
    MeasureInfoTest()
    {
        // Both classes map field F1 to "Watts", so SetF(1, 60.0) below is what a condition reads
        // as 60 W. "Fan" is a known class without an item in the file, which gives the case of no
        // matching items.
        StoreMappingModule(cases.manager(), QStringLiteral("Lighting"),
            { { "LED", QStringLiteral("ZAZ_AreaItem"), { { "F1", "Watts", "double" } } },
                { "Fan", QStringLiteral("ZAZ_AreaItem"), { { "F1", "Watts", "double" } } } });
        RebuildClassMappings(cases.manager());
        file = cases.newFile();
        TIBF_Area *area = cases.newArea(file, QStringLiteral("Warehouse"));
        area->SetCompareID(QUuid(kAreaID));
        TIBF_AreaItem *panel = cases.newItem(area, QStringLiteral("Panel"), 2);
        panel->SetClassIdentifier(QStringLiteral("LED"));
        // 60 lies between the limits the tests use: above 50 and below 100.
        panel->SetF(1, 60.0);
        cases.app.UpdateHash(panel, true, false);
        cases.app.SetCurrentFile(file);
        cases.app.SaveAnchor();
        page.setObjectName(QStringLiteral("page"));
        page.setStyleSheet(QStringLiteral("QWidget#page { background: white; }"));
        page.resize(700, 900);
        page.show();
    }
    ~MeasureInfoTest() override
    {
        // The dialog goes before the current file is cleared, as it judges the measure against
        // that file.
        dialog.reset();
        cases.app.SetCurrentFile(nullptr);
    }

    // A measure of the scope whose conditions are the tree, adding an LED of 80 W to the area.
    static QString measure(const QString &scope, const QString &tree)
    {
        // Only a carrier for the JSON text: this item is never attached to the file.
        TIBF_AreaItem added;
        added.SetName(QStringLiteral("New LED"));
        added.SetClassIdentifier(QStringLiteral("LED"));
        added.SetF(1, 80.0);
        // The Base64 text contains line breaks, which are not allowed raw inside a JSON string, so
        // they are replaced by their escapes.
        const QString text = AreaItemToJSONBase64(&added).replace(QStringLiteral("\r\n"), QStringLiteral("\\r\\n"));
        // Scope and tree are used twice, for the condition before and the one after. The tree
        // stands without quotes because it is a JSON object itself. All four values go into one
        // arg() call, which replaces them in a single pass, so a percent sign in an inserted value
        // is not taken for a placeholder.
        return QStringLiteral(
            R"({"id":"{MQ}","title":"LED retrofit","uniqueMeasureCode":"L-7","measureType":"Lighting",)"
            R"("description":"Replace old lamps","preCondition":"Watts > x","postCondition":"Watts > x",)"
            R"("lifeTimeInYears":12.5,"userRemark":"From the library",)"
            R"("preConditionScope":"%1","preConditionParseTree":%2,)"
            R"("postConditionScope":"%1","postConditionParseTree":%2,)"
            R"("transformations":[{"id":"T-ADD","operation":"add","actionV1":{"jsonObject":"%3",)"
            R"("targets":[{"areaCompareID":"%4","count":1,"usedInProposal":true}]}}]})")
            .arg(scope, tree, text, kAreaID);
    }
    // The JSON has to be in the dto before Present(). A view from an earlier call must not be used
    // after this one.
    TSubViewFrmMeasureInfo &open(const QString &json)
    {
        closes = 0;
        dialog = std::make_unique<TSubControllerMeasureInfo>();
        dialog->dto.currentMeasureJSON = json;
        dialog->SetOnClose([this] { ++closes; });
        dialog->Present(&page);
        return *dialog->View();
    }

    CaseStore cases;
    RecordingDialogs dialogs;
    TIBF_File *file = nullptr;
    QWidget page;
    std::unique_ptr<TSubControllerMeasureInfo> dialog;
    int closes = 0;
};

TEST_F(MeasureInfoTest, TheQualificationBeforeAndAfterTheMeasureReadsAsSentences)
{
    // With a limit of 50, 60 W qualifies before and the added 80 W after. With 100, LEDs exist but
    // 60 is too low, so the second sentence reports the failed precondition rather than its own
    // result. With "Fan" the scope matches nothing, which gets a sentence of its own.
    const struct {
        QString scope;
        QString tree;
        QString pre;
        QString post;
    } cases[] = {
        { "LED", wattsAbove("50"), "Qualified items are present in the file.", "Measure is post qualified." },
        { "LED", wattsAbove("100"), "Applicable Items are present in File but precondition does not match.",
            "Measure is not pre qualified." },
        { "Fan", wattsAbove("50"), "There are no matching (Fan) items in the File.", "Measure is not pre qualified." },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pre.toStdString());
        TSubViewFrmMeasureInfo &view = open(measure(c.scope, c.tree));
        EXPECT_EQ(view.lblPreConditionResult->toPlainText(), c.pre);
        EXPECT_EQ(view.lblPostConditionResult->toPlainText(), c.post);
        EXPECT_EQ(view.lblPreConditionScope->text(), c.scope);
    }
    // Opened again, because the loop ended on the "Fan" measure.
    TSubViewFrmMeasureInfo &view = open(measure(QStringLiteral("LED"), wattsAbove("50")));
    EXPECT_EQ(view.edtName->text(), QStringLiteral("LED retrofit"));
    EXPECT_EQ(view.edtUniqueMeasureCode->text(), QStringLiteral("L-7"));
    EXPECT_EQ(view.edtExpectedUsefulLifeYears->text(), QStringLiteral("12.5"));
    EXPECT_EQ(view.memComment->toPlainText(), QStringLiteral("From the library"));
    EXPECT_FALSE(view.lblPreConditionExpression->toPlainText().isEmpty());
    // isHidden() asks for the widget's own state; isVisible() would also be false if just a parent
    // were not shown.
    EXPECT_TRUE(view.layTargetArea->isHidden());
    QDir().mkpath(QStringLiteral(KIRN_TEST_ARTEFACTS));
    EXPECT_TRUE(page.grab().save(QStringLiteral(KIRN_TEST_ARTEFACTS "/measure-info-dialog.png")));
    // Nothing of the scratch engine reaches the file.
    EXPECT_TRUE(file->FileMeasures().valueOrDefault().isEmpty());
}

TEST_F(MeasureInfoTest, EmptyScopesReadAllItemsAndAMissingTreeTrue)
{
    // Neither scope nor tree is given: an empty scope covers all items, and a missing tree reads
    // as a condition that is always met.
    TSubViewFrmMeasureInfo &view = open(QStringLiteral(R"({"id":"{MN}","title":"No conditions"})"));
    EXPECT_EQ(view.lblPreConditionScope->text(), QStringLiteral("All Items"));
    EXPECT_EQ(view.lblPostConditionScope->text(), QStringLiteral("All Items"));
    EXPECT_EQ(view.lblPreConditionExpression->toPlainText(), QStringLiteral("true"));
}

TEST_F(MeasureInfoTest, AMeasureThatDoesNotReadLeavesTheFieldsEmptyAndDoneCloses)
{
    // The JSON breaks off after the first key. The dialog still has to open with empty fields, and
    // Done has to close it.
    TSubViewFrmMeasureInfo &view = open(QStringLiteral("{\"id\":"));
    EXPECT_TRUE(view.edtName->text().isEmpty());
    EXPECT_TRUE(view.lblPreConditionResult->toPlainText().isEmpty());
    QTest::mouseClick(view.btnDone, Qt::LeftButton);
    EXPECT_EQ(closes, 1);
}

// On a tablet, and nested over the check list's frame, where the form is taller than the dialog:
// every field ends left of the vertical scroll bar.
TEST_F(MeasureInfoTest, OnATabletTheFieldsStayClearOfTheScrollBar)
{
    for (const QSize size : { QSize(768, 1024), QSize(691, 780) }) {
        SCOPED_TRACE(size.height());
        // Resized before open(), so that the dialog is laid out for this size from the start.
        page.resize(size);
        TSubViewFrmMeasureInfo &view = open(measure(QStringLiteral("LED"), wattsAbove("50")));
        // Pending layout events have to run before positions are measured.
        QCoreApplication::processEvents();
        auto *scroll = view.findChild<QScrollArea *>();
        ASSERT_NE(scroll, nullptr);
        // Where the scroll bar begins, or the viewport ends.
        const int clear = scroll->verticalScrollBar()->isVisible()
            ? scroll->verticalScrollBar()->mapTo(scroll, QPoint(0, 0)).x()
            : scroll->viewport()->mapTo(scroll, QPoint(scroll->viewport()->width(), 0)).x();
        // The list type is spelled out because the fields are of different widget classes, from
        // which no common type can be deduced.
        for (QWidget *field : std::initializer_list<QWidget *> { view.edtName, view.lblPreConditionExpression,
                 view.lblPostConditionExpression, view.lblPreConditionScope, view.lblPostConditionScope,
                 view.lblPreConditionResult, view.lblPostConditionResult, view.memDescription,
                 view.edtUniqueMeasureCode, view.edtMeasureType, view.memPreCondition, view.memPostCondition,
                 view.edtExpectedUsefulLifeYears, view.memComment }) {
            // Maps the right edge of the field into the same coordinates: a field starting at 20
            // and 600 wide ends at 620, which may touch the limit but not pass it.
            EXPECT_LE(field->mapTo(scroll, QPoint(field->width(), 0)).x(), clear) << field->objectName().toStdString();
        }
        // The shorter size gets a name of its own, so its picture does not replace the first.
        EXPECT_TRUE(SaveTabletPicture(&page,
            size.height() == 1024 ? QStringLiteral("measure-info-dialog")
                                  : QStringLiteral("measure-info-dialog-short")));
    }
}

} // namespace
} // namespace kirn
