// Behaviour of the entities beyond their setters: computed values, expressions, dynamic
// visibility, the item's commit step and the fuel pairs.
#include "model/ibf_file.h"

#include "fixtures/change_recorder.h"
#include "fixtures/fake_visibilities.h"
#include "fixtures/model_links.h"
#include "fixtures/qt_print.h"
#include "model/fuel_consumption.h"

#include <gtest/gtest.h>

namespace kirn {
namespace {

// The full id is the file id, a slash, a type code, a hyphen and the index plus one. A null index
// counts as 0, so 1024 with ProposalData gives 1024/PL-1, and index 2 ends in -3. A type without a
// code leaves nothing between slash and hyphen, as in 9/-1, and an empty file id leaves the slash
// in front.
TEST(FileTest, FullFileIdJoinsIdTypeAndIndex)
{
    const struct {
        const char *fileID;
        TEnumFileType type;
        Nullable<qint32> index;
        const char *expected;
    } cases[] = {
        { "1024", TEnumFileType::ProposalData, {}, "1024/PL-1" },
        { "1024", TEnumFileType::MonitorInspection, 2, "1024/-3" },
        { "A7", TEnumFileType::VerificationData, 0, "A7/VE-1" },
        { "", TEnumFileType::SiteAssessmentData, {}, "/SA-1" },
        { "9", TEnumFileType::ConsolidatedInstallationData, 9, "9/CIN-10" },
        { "9", TEnumFileType::CallbackNoTransformations, {}, "9/-1" },
    };
    for (const auto &c : cases) {
        TIBF_File file;
        file.SetFileID(QString::fromLatin1(c.fileID));
        file.SetFileType(c.type);
        file.SetFileTypeIndex(c.index);
        EXPECT_EQ(file.FullFileID(), QString::fromLatin1(c.expected));
        // The computed value must come out the same through the metadata, by property and by
        // method name, as through the direct call.
        EXPECT_EQ(file.GetClassInfo().FindProperty(u"FullFileID")->getValue(file),
            Value::text(QString::fromLatin1(c.expected)));
        EXPECT_EQ(GetMethod(&file, u"GetFullFileID")->invoke(file), Value::text(QString::fromLatin1(c.expected)));
    }
    TIBF_File file;
    EXPECT_EQ(GetMethod(&file, u"GetRealPowerDensities")->invoke(file), Value::text(QStringLiteral("[]")));
}

// Through the metadata an enumeration reads as ordinal plus name and can be written from text
// holding the name alone. Property and member both accept such text, and a name the enumeration
// lacks, here Closed, throws an Error.
TEST(FileTest, EnumerationsAreReadAndWrittenByName)
{
    TIBF_File file;
    const PropertyInfo *state = file.GetClassInfo().FindProperty(u"FileState");
    EXPECT_EQ(state->getValue(file), Value::enumeration(0, QStringLiteral("New")));
    state->setValue(file, Value::text(QStringLiteral("Done")));
    EXPECT_EQ(file.FileState(), TEnumFileState::Done);
    file.GetClassInfo().FindField(u"FFileType")->setValue(file, Value::text(QStringLiteral("InstallationData")));
    EXPECT_EQ(file.FileType(), TEnumFileType::InstallationData);
    EXPECT_THROW(state->setValue(file, Value::text(QStringLiteral("Closed"))), Error);
}

// Lists exist from the start and can be used without a null check, while single records are null
// until set, and so is the key.
TEST(FileTest, ANewFileHasEmptyListsAndNoRecords)
{
    TIBF_File file;
    EXPECT_TRUE(file.Areas().isEmpty());
    EXPECT_TRUE(file.Utilities().isEmpty());
    EXPECT_TRUE(file.Operating_Schedules().isEmpty());
    EXPECT_TRUE(file.ToDo().isEmpty());
    EXPECT_TRUE(file.AssignedToUsers().isEmpty());
    EXPECT_TRUE(file.VisibleToUsers().isEmpty());
    EXPECT_EQ(file.ClientInfo(), nullptr);
    EXPECT_EQ(file._Program(), nullptr);
    EXPECT_TRUE(file.ID().isNull());
}

// Both factors must be present: 10.0 by 12.5 gives 125.0, and either one missing gives null. A
// width of 0 is a value, so the result is 0.0 and not null.
TEST(AreaTest, SquareFeetNeedsWidthAndDepth)
{
    const struct {
        Nullable<double> width, depth, squareFeet;
    } cases[] = {
        { 10.0, 12.5, 125.0 },
        { 10.0, {}, {} },
        { {}, 12.5, {} },
        { 0.0, 12.5, 0.0 },
    };
    for (const auto &c : cases) {
        TIBF_Area area;
        area.SetWidth(c.width);
        area.SetDepth(c.depth);
        EXPECT_EQ(area.SquareFeet(), c.squareFeet);
        // The property is declared as SquareFeet, so this lookup also requires FindProperty to
        // ignore case.
        EXPECT_EQ(area.GetClassInfo().FindProperty(u"squarefeet")->getValue(area), Value::of(c.squareFeet));
    }
}

TEST(AreaItemTest, ExpressionsSkipEmptySlots)
{
    TIBF_AreaItem item;
    item.SetSExpressions(2, QStringLiteral("two"));
    // A slot set to a null string counts as empty and is skipped, so the list closes up and its
    // positions do not match the slot numbers.
    item.SetSExpressions(5, QString());
    item.SetSExpressions(9, QStringLiteral("nine"));
    EXPECT_EQ(item.GetSExpressions(), QStringList({ "two", "nine" }));
    item.SetClassIdentifier(QStringLiteral("Lamp"));
    EXPECT_EQ(item.GetClassIdentifier(), QStringLiteral("Lamp"));
}

// Among these rows only the JSON text null gives no model; a null or empty column still gives one.
TEST(AreaItemTest, DynamicVisibilityColumn)
{
    const struct {
        Nullable<QString> column;
        bool model;
    } cases[] = {
        { {}, true },
        { QString(), true },
        { QStringLiteral("null"), false },
        { QStringLiteral("{\"items\":[]}"), true },
    };
    for (const auto &c : cases) {
        TIBF_AreaItem item;
        item.SetDynamicVisibility(c.column);
        EXPECT_EQ(item.GetDynamicVisibilities() != nullptr, c.model);
    }
    TIBF_AreaItem item;
    ChangeRecorder recorder(item);
    // Setting a null model stores an empty string, not a null column, and reports the change under
    // the column's property name.
    item.SetDynamicVisibilities(nullptr);
    EXPECT_EQ(recorder.take(), std::vector<ChangeReport>({ { "DynamicVisibility", true } }));
    EXPECT_EQ(item.DynamicVisibility(), Nullable<QString>(QString()));
}

TEST(AreaItemTest, CommitStampsTheTimeAndReportsOnlyAChangedHash)
{
    FakeModelServices services;
    services.hash = QStringLiteral("0CC175B9C0F1B6A831C399E269772661");
    TIBF_AreaItem item;
    ChangeRecorder recorder(item);
    // Taken before the commit so that the stamped time can be bounded from both sides.
    const DateTime before = DateTime::currentUtc();
    item.OnSaving();
    const DateTime first = item.LastModifiedDate();
    EXPECT_GE(first, before);
    EXPECT_LE(first, DateTime::currentUtc());
    EXPECT_EQ(item.AreaItemHashID(), services.hash);
    EXPECT_EQ(recorder.take(), std::vector<ChangeReport>({ { "AreaItemHashID", true } }));
    // The second commit gets the same hash, so nothing is reported. The time stamp goes unreported
    // in both commits.
    item.OnSaving();
    EXPECT_TRUE(recorder.take().empty());
    // Equality is allowed because two commits can fall within one clock tick.
    EXPECT_GE(item.LastModifiedDate(), first);
}

TEST(RecordsTest, ClassIdentifierDefaultsPerRecord)
{
    TIBF_BuildingInfo building;
    TIBF_ProjectInfo project;
    EXPECT_EQ(building.GetClassIdentifier(), QStringLiteral("DefaultBuildingInfoMapping"));
    EXPECT_EQ(project.GetClassIdentifier(), QString());
    // An empty identifier falls back to the building default rather than being returned as empty;
    // TIBF_ProjectInfo has no such default.
    building.SetClassIdentifier(QString());
    EXPECT_EQ(building.GetClassIdentifier(), QStringLiteral("DefaultBuildingInfoMapping"));
    building.SetClassIdentifier(QStringLiteral("Office"));
    project.SetClassIdentifier(QStringLiteral("Retrofit"));
    EXPECT_EQ(building.GetClassIdentifier(), QStringLiteral("Office"));
    EXPECT_EQ(project.GetClassIdentifier(), QStringLiteral("Retrofit"));
    project.SetSExpressions(2, QStringLiteral("a"));
    project.SetSExpressions(5, QStringLiteral("b"));
    EXPECT_EQ(project.GetSExpressions(), QStringList({ "a", "b" }));
}

TEST(FuelConsumptionTest, SixPairsInOrderWithZeroValues)
{
    const auto pairs = CreateAndInitializeFuelConsumptionKeyValuePairArray();
    const QStringList expected = { "Electricity", "Gas", "Oil", "Water", "Propane", "Other" };
    // Guards the index into expected, which has six entries.
    ASSERT_EQ(pairs.size(), 6u);
    for (size_t i = 0; i < pairs.size(); ++i) {
        EXPECT_EQ(pairs[i].energyType, expected[qsizetype(i)]);
        EXPECT_EQ(pairs[i].value, 0.0);
    }
}

} // namespace
} // namespace kirn
