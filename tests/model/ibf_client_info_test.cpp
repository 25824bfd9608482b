/*
 * Exercises a client record through its setters and getters and through the property table
 * returned by GetClassInfo. Tests about notifications attach a ChangeRecorder first, then call
 * setters and compare the reports, each a property name with a flag telling whether the stored
 * value changed. The others read values back, including those worked out on reading, such as the
 * fallback identifier and the model parsed from the DynamicVisibility text.
 */
#include "model/ibf_client_info.h"

#include "fixtures/change_recorder.h"
#include "fixtures/model_links.h"
#include "fixtures/qt_print.h"
#include "model/json/dynamic_visibilities.h"

#include <gtest/gtest.h>

namespace kirn {
namespace {

TEST(ClientInfoTest, ClassIdentifierFallsBackToTheDefaultMapping)
{
    TIBF_ClientInfo record;
    EXPECT_EQ(record.GetClassIdentifier(), QStringLiteral("DefaultClientInfoMapping"));
    // An empty identifier counts as unset, so the getter still gives the default name.
    record.SetClassIdentifier(QString());
    EXPECT_EQ(record.GetClassIdentifier(), QStringLiteral("DefaultClientInfoMapping"));
    record.SetClassIdentifier(QStringLiteral("Residential"));
    EXPECT_EQ(record.GetClassIdentifier(), QStringLiteral("Residential"));
}

TEST(ClientInfoTest, ExpressionsSkipEmptySlots)
{
    TIBF_ClientInfo record;
    EXPECT_TRUE(record.GetSExpressions().isEmpty());
    record.SetSExpressions(2, QStringLiteral("{\"a\":1}"));
    // Slot 3 is empty and slots 1 and 4 were never set; neither kind leaves a gap, so slot 5
    // directly follows slot 2 in the list.
    record.SetSExpressions(3, QString());
    record.SetSExpressions(5, QStringLiteral("{\"b\":2}"));
    EXPECT_EQ(record.GetSExpressions(), QStringList({ "{\"a\":1}", "{\"b\":2}" }));
}

TEST(ClientInfoTest, SettersReportAsTheirRuleSays)
{
    FakeApplicationLink application;
    TIBF_ClientInfo record;
    ChangeRecorder recorder(record);
    // Null over null reports no change, but the empty string after it does, because null and empty
    // are different values.
    record.SetS100(1, Nullable<QString>());
    record.SetS100(1, QString());
    record.SetCompany(QStringLiteral("Acme"));
    // The comparison is case-sensitive: Acme to ACME is a change, and only the repeat is not.
    record.SetCompany(QStringLiteral("ACME"));
    record.SetCompany(QStringLiteral("ACME"));
    record.SetMailingSameAsProperty(false);
    record.SetSUnlimited(1, QStringLiteral("long"));
    // Zero counts as a change because an unset slot is null, not 0.0.
    record.SetF(28, 0.0);
    record.SetI(3, Nullable<qint32>());
    // This setter and the two after it store without reporting, so the expected list ends at I3.
    record.SetB(1, true);
    record.SetNotes(QStringLiteral("[]"));
    record.SetSExpressions(1, QStringLiteral("{}"));
    const std::vector<ChangeReport> expected = {
        { "S100_1", false },
        { "S100_1", true },
        { "Company", true },
        { "Company", true },
        { "Company", false },
        { "MailingSameAsProperty", false },
        { "SUnlimited_1", true },
        { "F28", true },
        { "I3", false },
    };
    EXPECT_EQ(recorder.take(), expected);
    // One mark for each report flagged true: S100_1, Company twice, SUnlimited_1 and F28.
    EXPECT_EQ(application.marks, 5);
    EXPECT_EQ(record.B(1), Nullable<bool>(true));
}

TEST(ClientInfoTest, EachSlotSetterWritesOnlyItsOwnSlot)
{
    TIBF_ClientInfo record;
    // Every slot is filled before the first read, so a later setter that wrote into an earlier
    // slot would be noticed. For n = 7 the slots must hold "7", 7.5, 7 and false.
    for (int n = 1; n <= 50; ++n)
        record.SetS100(n, QString::number(n));
    for (int n = 1; n <= 30; ++n) {
        record.SetF(n, n + 0.5);
        record.SetI(n, n);
        record.SetB(n, n % 2 == 0);
    }
    const ClassInfo &info = record.GetClassInfo();
    for (int n = 1; n <= 50; ++n)
        EXPECT_EQ(
            info.FindProperty(QStringLiteral("S100_%1").arg(n))->getValue(record), Value::text(QString::number(n)));
    for (int n = 1; n <= 30; ++n) {
        EXPECT_EQ(info.FindProperty(QStringLiteral("F%1").arg(n))->getValue(record), Value::number(n + 0.5));
        EXPECT_EQ(info.FindProperty(QStringLiteral("I%1").arg(n))->getValue(record), Value::int32(n));
        EXPECT_EQ(info.FindProperty(QStringLiteral("B%1").arg(n))->getValue(record), Value::boolean(n % 2 == 0));
    }
    EXPECT_EQ(info.FindProperty(u"F31"), nullptr);
    EXPECT_EQ(info.FindProperty(u"S100_51"), nullptr);
}

TEST(ClientInfoTest, DynamicVisibilitiesGoThroughTheColumn)
{
    const QString empty = QStringLiteral("{\"items\":[]}");
    const QString hidden
        = QStringLiteral("{\"items\":[{\"mappedPropertyName\":\"zip\",\"isVisible\":false,\"backgroundColor\":0}]}");
    TIBF_ClientInfo record;
    EXPECT_EQ(record.GetDynamicVisibilities()->ToJSONString(), empty);
    ChangeRecorder recorder(record);
    // A null model is stored as empty text rather than null, and reading that text yields a model
    // without items.
    record.SetDynamicVisibilities(nullptr);
    EXPECT_EQ(record.DynamicVisibility(), Nullable<QString>(QString()));
    EXPECT_EQ(record.GetDynamicVisibilities()->ToJSONString(), empty);
    JSONDynamicVisibilities model;
    // The name comes back as "zip" in the stored JSON, so its capital is not kept.
    model.AddOrModify(QStringLiteral("Zip"), false);
    record.SetDynamicVisibilities(&model);
    record.SetDynamicVisibilities(&model);
    const std::vector<ChangeReport> expected = {
        { "DynamicVisibility", true },
        { "DynamicVisibility", true },
        { "DynamicVisibility", false },
    };
    EXPECT_EQ(recorder.take(), expected);
    EXPECT_EQ(record.GetDynamicVisibilities()->ToJSONString(), hidden);
    // The setter takes malformed text as it is; parsing happens in the getter, which is where the
    // error appears.
    record.SetDynamicVisibility(QStringLiteral("bad"));
    EXPECT_THROW(record.GetDynamicVisibilities(), Error);
}

} // namespace
} // namespace kirn
