// The items and replacement options of a whole file, the installation progress, the recommended
// items with their totals and the first options of a proposal, on a file of a real store.
// Recommended items hash as their class mappings say (class identifier and name).
#include "proposal/measures_engine.h"

#include "fixtures/class_mapping_definitions.h"
#include "model/area_item_class_mappings.h"
#include "model/model_registration.h"
#include "proposal/proposal_case.h"

#include <gtest/gtest.h>

namespace kirn {
namespace {

QString itemText(const char *name, const char *classIdentifier)
{
    TIBF_AreaItem item;
    item.SetName(QString::fromUtf8(name));
    item.SetClassIdentifier(QString::fromUtf8(classIdentifier));
    return AreaItemToJSONBase64(&item).replace(QStringLiteral("\r\n"), QStringLiteral("\\r\\n"));
}

// The T8 lamp (hash HL) in six areas. Area 1 (two copies): exchange X to an LED with its driver D,
// and the associated sensor S. Area 2: S, then X2, another exchange to the same LED. Area 3: X
// alone. Area 4: S, then XT to an LED tube: one pair matches area 1's, the other does not. Areas 5
// and 6: nothing. The panel is added to areas 1 and 2.
const char *const kMeasures = R"({"items":[
  {"id":"M1","transformations":[
    {"id":"X","operation":"exchange","filter":{"filterMode":"hash","filterHash":"HL"},
     "actionV1":{"jsonObject":"%LED","unitItemPrice":12,"targets":[{"areaCompareID":"%A1","count":2,"usedInProposal":true},
       {"areaCompareID":"%A3","count":1}]}},
    {"id":"S","operation":"associated","filter":{"filterMode":"hash","filterHash":"HL"},
     "actionV1":{"jsonObject":"%SENSOR","targets":[{"areaCompareID":"%A1","count":1},{"areaCompareID":"%A2","count":1},
       {"areaCompareID":"%A4","count":1}]}},
    {"id":"X2","operation":"exchange","filter":{"filterMode":"hash","filterHash":"HL"},
     "actionV1":{"jsonObject":"%LED","targets":[{"areaCompareID":"%A2","count":3}]}},
    {"id":"XT","operation":"exchange","filter":{"filterMode":"hash","filterHash":"HL"},
     "actionV1":{"jsonObject":"%TUBE","targets":[{"areaCompareID":"%A4","count":2}]}},
    {"id":"D","operation":"associated","filter":{"filterMode":"transformation","transformationID":"X"},
     "actionV1":{"jsonObject":"%DRIVER","targets":[{"areaCompareID":"%A1","count":2}]}},
    {"id":"AD","operation":"add","filter":{},
     "actionV1":{"jsonObject":"%PANEL","targets":[{"areaCompareID":"%A1","count":1},{"areaCompareID":"%A2","count":2}]}}]}]})";

class FileItemsAndOptionsTest : public testing::Test {
protected:
    FileItemsAndOptionsTest()
    {
        RegisterModelClasses();
        StoreMappingModule(c.cases.manager(), QStringLiteral("Lighting"),
            { { "Lamp", QStringLiteral("ZAZ_AreaItem") }, { "Driver", QStringLiteral("ZAZ_AreaItem") },
                { "Sensor", QStringLiteral("ZAZ_AreaItem") } });
        RebuildClassMappings(c.cases.manager());
        const Nullable<qint32> areaCounts[] = { 2, {}, 1, 1, 1, 1 };
        const Nullable<qint32> itemCounts[] = { 4, 3, 1, 2, 1, {} };
        for (int n = 1; n <= 6; ++n)
            c.item(c.area(n, areaCounts[n - 1]), "HL", itemCounts[n - 1])->SetName(QStringLiteral("T8 Lamp"));
    }

    void bind(const char *document, const QString &proposals = QString())
    {
        QString measures = QString::fromUtf8(document);
        measures.replace(QStringLiteral("%LED"), itemText("LED", "Lamp"))
            .replace(QStringLiteral("%TUBE"), itemText("LED Tube", "Lamp"))
            .replace(QStringLiteral("%DRIVER"), itemText("Driver", "Driver"))
            .replace(QStringLiteral("%SENSOR"), itemText("Sensor", "Sensor"))
            .replace(QStringLiteral("%PANEL"), itemText("Panel", "Lamp"));
        for (int n = 1; n <= 6; ++n)
            measures.replace(QStringLiteral("%A%1").arg(n), AreaKey(n));
        c.bind(measures, proposals);
    }

    ProposalCase c;
};

// "title hash | group entries | per instance: area, then per entry transformation count×multiplicity
// existing count and the associated items' transformation and count"; areas by their number.
QString describe(const TFileItemWithOptions &item)
{
    const auto areaNumber = [](const QString &areaID) {
        for (int n = 1; n <= 6; ++n) {
            if (areaID == AreaKey(n))
                return QString::number(n);
        }
        return QStringLiteral("?");
    };
    QStringList group;
    for (const auto &entry : item.similarityGroup->items) {
        QString text = entry->transformationID + QLatin1Char(':') + entry->title;
        for (const auto &associated : entry->associatedItems)
            text += QStringLiteral("[%1:%2]").arg(associated->transformationID, associated->title);
        group << text;
    }
    QStringList instances;
    for (const auto &instance : item.similarityInstances) {
        QStringList entries;
        for (const auto &entry : instance->items) {
            EXPECT_EQ(entry->areaID, instance->areaID);
            QString text = QStringLiteral("%1 %2x%3 e%4")
                               .arg(entry->transformationID)
                               .arg(entry->count)
                               .arg(entry->areaMultiplicity)
                               .arg(entry->existingItemCount);
            for (const auto &associated : entry->associatedItems)
                text += QStringLiteral(" [%1 %2x%3]")
                            .arg(associated->transformationID)
                            .arg(associated->count)
                            .arg(associated->areaMultiplicity);
            entries << text;
        }
        instances << areaNumber(instance->areaID) + QStringLiteral(": ") + entries.join(QStringLiteral(", "));
    }
    const QString hash = item.areaItemHash == u"HL" ? QStringLiteral("HL") : QStringLiteral("#");
    return item.areaItemTitle + QLatin1Char(' ') + hash + QStringLiteral(" | ") + group.join(QLatin1Char(' '))
        + QStringLiteral(" | ") + instances.join(QStringLiteral("; "));
}

// One line per case-wide item.
std::string describe(const TFileItemsAndOptionsForProposal &file)
{
    QStringList items;
    for (const auto &item : file.itemsAndOptions)
        items << describe(*item);
    return items.join(QLatin1Char('\n')).toStdString();
}

std::string lines(const QStringList &texts)
{
    return texts.join(QLatin1Char('\n')).toStdString();
}

TEST_F(FileItemsAndOptionsTest, AnItemMergesAcrossAreasOnlyWhenItsOptionsPairOneToOneAndEntriesFollowTheGroup)
{
    bind(kMeasures);
    const QStringList merged {
        // Area 2's options come as sensor, LED; its entries follow the group: LED first.
        "T8 Lamp HL | X:LED[D:Driver] S:Sensor | 1: X 2x2 e4 [D 2x2], S 1x2 e4; 2: X2 3x1 e3, S 1x1 e3",
        "T8 Lamp HL | X:LED | 3: X 1x1 e1",
        // The sensor pairs with area 1's, the tube with nothing: a case-wide item of its own.
        "T8 Lamp HL | S:Sensor XT:LED Tube | 4: S 1x1 e2, XT 2x1 e2",
    };
    const QString added = "--Additional Recommendation-- # | AD:Panel | 1: AD 1x2 e0; 2: AD 2x1 e0";
    const QString bare = "T8 Lamp HL |  | %1: ";

    const auto existingOnly = c.engine.CollectItemsAndReplacementOptionsForFile(false, QString(), true);
    EXPECT_EQ(existingOnly->proposalID, QString());
    EXPECT_EQ(describe(*existingOnly), lines(merged + QStringList { added }));
    // Items without options are kept apart, each with its own case-wide item.
    const auto all = c.engine.CollectItemsAndReplacementOptionsForFile(false, QString(), false);
    EXPECT_EQ(describe(*all), lines(merged + QStringList { bare.arg(5), bare.arg(6), added }));

    const TFileItemWithOptions &lamp = *existingOnly->itemsAndOptions[0];
    EXPECT_EQ(lamp.similarityGroup->items[0]->replacementHash, QStringLiteral("2BA54DE96FE03CB1DD1BF63AB7FFCD7B"));
    EXPECT_EQ(lamp.similarityGroup->items[0]->itemType, TProposalViewItemType::exchanged);
    EXPECT_EQ(lamp.similarityGroup->items[0]->priceMaterial, 12);
    EXPECT_EQ(lamp.similarityGroup->items[1]->itemType, TProposalViewItemType::associated);
    EXPECT_EQ(existingOnly->itemsAndOptions[3]->areaItemHash, QStringLiteral("43A0D3366ABAD6C56BC70B10F129B2C8"));
}

TEST_F(FileItemsAndOptionsTest, ACaseWideItemCountsPerOptionIndexAndRaisesForAnIndexBeyondItsEntries)
{
    bind(kMeasures);
    const auto file = c.engine.CollectItemsAndReplacementOptionsForFile(false, QString(), true);
    const TFileItemWithOptions &lamp = *file->itemsAndOptions[0];
    const TFileItemWithOptions &panel = *file->itemsAndOptions[3];
    struct Count {
        const char *what;
        qint32 value;
        qint32 expected;
    };
    const Count counts[] = {
        { "LED units", lamp.GetInstanceCount(0), 2 + 3 },
        { "LED units times copies", lamp.GetTotalInstanceCount(0, false), 2 * 2 + 3 * 1 },
        { "LED units used in the proposal", lamp.GetTotalInstanceCount(0, true), 2 * 2 },
        { "sensor units times copies", lamp.GetTotalInstanceCount(1, false), 1 * 2 + 1 * 1 },
        { "existing lamps", lamp.GetExistingInstanceCount(), 4 + 3 },
        { "existing lamps times copies", lamp.GetTotalExistingInstanceCount(), 4 * 2 + 3 * 1 },
        { "drivers in area 1, ids in other case",
            lamp.GetAssociateInstanceCountForArea(AreaKey(1).toLower(), 0, QStringLiteral("m1"), QStringLiteral("d")),
            2 * 2 },
        { "drivers in area 2", lamp.GetAssociateInstanceCountForArea(AreaKey(2), 0, "M1", "D"), 0 },
        { "drivers of another transformation", lamp.GetAssociateTotalInstanceCount(0, "M1", "X"), 0 },
        { "drivers", lamp.GetAssociateTotalInstanceCount(0, "M1", "D"), 2 * 2 },
        { "panels", panel.GetInstanceCount(0), 1 + 2 },
        { "panels times copies", panel.GetTotalInstanceCount(0, false), 1 * 2 + 2 * 1 },
        { "existing items of an added item", panel.GetExistingInstanceCount(), 0 },
    };
    for (const Count &count : counts)
        EXPECT_EQ(count.value, count.expected) << count.what;

    EXPECT_THROW(lamp.GetInstanceCount(2), Error);
    EXPECT_THROW(lamp.GetTotalInstanceCount(-1, false), Error);
    EXPECT_THROW(lamp.GetAssociateTotalInstanceCount(2, "M1", "D"), Error);
    EXPECT_THROW(panel.GetAssociateInstanceCountForArea(AreaKey(1), 1, "M1", "AD"), Error);
}

TEST_F(FileItemsAndOptionsTest, ANewProposalUsesEveryOccurrenceOfEachItemsFirstOptionInTheGroupsOrder)
{
    bind(kMeasures);
    const QString id = c.engine.AddProposal(QStringLiteral("Proposal 1"), QString());
    const QString copy = c.engine.GetProposal(id)->measureIDs.at(0);
    for (const auto &transformation : c.engine.GetMeasure(copy)->transformations) {
        for (const auto &target : transformation->actionV1->targets)
            target->usedInProposal = false;
    }
    c.engine.UseAllFirstOptionsInProposal(id);

    // X first in areas 1 and 3, X2 in area 2 (its group puts the LED first), S first in area 4:
    // each with every occurrence; the tube and the driver stay unused, as do the collector's.
    const std::pair<const char *, QList<bool>> expected[] = {
        { "X", { true, true } },
        { "S", { true, true, true } },
        { "X2", { true } },
        { "XT", { false } },
        { "D", { false } },
        { "AD", { true, true } },
    };
    for (const auto &[transformationID, used] : expected) {
        QList<bool> copyUsed;
        for (const auto &target : c.engine.GetTransformation(copy, transformationID)->actionV1->targets)
            copyUsed << target->usedInProposal;
        EXPECT_EQ(copyUsed, used) << transformationID;
    }
    EXPECT_FALSE(c.engine.GetTransformation("M1", "X2")->actionV1->targets.first()->usedInProposal);
}

// Live occurrences of recommending transformations with an item: area 1 has two copies, area
// {GONE} is not in the file. T1 has one occurrence installed, one inspected, one inspected again;
// T6's item is unreadable; remove, an empty item, deleted occurrences and the proposal copy do
// not count.
const char *const kProgress = R"({"items":[
  {"id":"M1","transformations":[
    {"id":"T1","operation":"exchange","actionV1":{"jsonObject":"%LED","targets":[
      {"areaCompareID":"%A1","count":2,"availableIndicator":1,"monitorInspectionState":"ok"},
      {"areaCompareID":"%A2","count":3,"inspectionState":"passed","monitorInspectionState":"ok"},
      {"areaCompareID":"%A1","count":9,"availableIndicator":1,"isDeleted":true},
      {"areaCompareID":"{GONE}","count":5,"availableIndicator":1,"inspectionState":"passed"}]}},
    {"id":"T2","operation":"add","actionV1":{"jsonObject":"%TUBE","targets":[
      {"areaCompareID":"%A3","count":1,"availableIndicator":2,"inspectionState":"passed"}]}},
    {"id":"T3","operation":"remove","actionV1":{"jsonObject":"%LED","targets":[{"areaCompareID":"%A3","count":4,"availableIndicator":1}]}},
    {"id":"T4","operation":"exchange","actionV1":{"jsonObject":"","targets":[{"areaCompareID":"%A3","count":4,"availableIndicator":1}]}},
    {"id":"T5","operation":"associated","actionV1":{"jsonObject":"%SENSOR","targets":[{"areaCompareID":"%a4","count":2}]}},
    {"id":"T6","operation":"exchange","actionV1":{"jsonObject":"unreadable","targets":[{"areaCompareID":"%A1","count":1}]}},
    {"id":"T7","operation":"add","actionV1":{"jsonObject":"%PANEL","targets":[{"areaCompareID":"%A1","count":3,"isDeleted":true}]}},
    {"id":"T8","operation":"add","actionV1":{"jsonObject":"%PANEL","targets":[{"areaCompareID":"%A1","count":0}]}},
    {"id":"T9","operation":"Add","actionV1":{"jsonObject":"%PANEL","targets":[{"areaCompareID":"%A1","count":1}]}}]},
  {"id":"C1","usage":"Proposal","transformations":[
    {"id":"T1","operation":"exchange","actionV1":{"jsonObject":"%LED","targets":[{"areaCompareID":"%A1","count":7,"availableIndicator":1}]}}]}]})";

TEST_F(FileItemsAndOptionsTest, ProgressCountsLiveOccurrencesTimesAreaCopiesAndWhatCountsAsInstalledByFileType)
{
    QString document = QString::fromUtf8(kProgress);
    bind(document.replace(QStringLiteral("%a4"), AreaKey(4).toLower()).toUtf8().constData());
    // T1: 2×2 + 3 + 0 (no area); T2: 1; T5: 2; T6: 2×1.
    const qint32 total = 4 + 3 + 1 + 2 + 2;
    const std::tuple<TEnumFileType, qint32> cases[] = {
        { TEnumFileType::SiteAssessmentData, 4 + 1 },
        { TEnumFileType::InstallationData, 4 + 1 },
        { TEnumFileType::VerificationData, 3 + 1 },
        { TEnumFileType::MonitorInspection, 4 + 3 },
    };
    for (const auto &[fileType, installed] : cases) {
        qint32 installedCount = -1;
        qint32 totalCount = -1;
        c.engine.CollectInstallationProgressForFile(false, QString(), installedCount, totalCount, fileType);
        EXPECT_EQ(installedCount, installed) << int(fileType);
        EXPECT_EQ(totalCount, total) << int(fileType);
    }

    // Items with a positive total and a readable item only.
    const auto items = c.engine.CollectTransformationItemsForFile(false, QString());
    QStringList listed;
    for (const auto &item : items->items)
        listed << QStringLiteral("%1 %2 %3/%4")
                      .arg(item->title)
                      .arg(item->totalCount)
                      .arg(item->measureID, item->transformationID);
    EXPECT_EQ(lines(listed), "LED 7 M1/T1\nLED Tube 1 M1/T2\nSensor 2 M1/T5");
}

// Area 1 holds T1's two live units; a count below 1 weighs one copy of the area, never a negative
// number of copies, and the stored count stays as it was.
TEST_F(FileItemsAndOptionsTest, ProgressWeighsAnAreaWithACountBelowOneAsOneCopy)
{
    bind(R"({"items":[{"id":"M1","transformations":[
      {"id":"T1","operation":"exchange","actionV1":{"jsonObject":"%LED","targets":[
        {"areaCompareID":"%A1","count":2,"availableIndicator":1},{"areaCompareID":"%A2","count":3}]}}]}]})");
    TIBF_Area *first = c.engine.GetAreaForID(AreaKey(1));
    ASSERT_TRUE(first);
    for (const qint32 count : { -3, 0 }) {
        first->SetAreaCount(count);
        qint32 installedCount = -1;
        qint32 totalCount = -1;
        c.engine.CollectInstallationProgressForFile(
            false, QString(), installedCount, totalCount, TEnumFileType::InstallationData);
        EXPECT_EQ(installedCount, 2) << count;
        EXPECT_EQ(totalCount, 2 + 3) << count;
        EXPECT_EQ(first->AreaCount(), Nullable<qint32>(count));
    }
}

} // namespace
} // namespace kirn
