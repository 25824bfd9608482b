/*
 * Checks how class and member names become stored class, table and column names. The first two
 * tests feed plain strings to the naming functions; the last one sends the class infos of two
 * declared classes through the functions that build on those rules. Together they show two styles
 * side by side: tables and plain values get upper-case names with underscores, while key and
 * reference columns keep the stored class name's own casing and end in _ID.
 */
#include "model/stored_names.h"

#include "fixtures/qt_print.h"
#include "model/ibf_client_info.h"
#include "model/ivf_organization.h"

#include <gtest/gtest.h>

namespace kirn {
namespace {

TEST(StoredNamesTest, AutomappingRule)
{
    // An underscore goes in only where a lower-case letter meets a capital or a digit.
    // LastModifiedDate therefore splits twice and SExpressions1 before its 1, while F12 and the
    // run of capitals in JSONDatd stay whole. Underscores already present are kept and not
    // doubled.
    const struct {
        const char *name;
        const char *mapped;
    } cases[] = {
        { "ZAZ_AreaItem", "ZAZ_AREA_ITEM" },
        { "LastModifiedDate", "LAST_MODIFIED_DATE" },
        { "S100_1", "S100_1" },
        { "F12", "F12" },
        { "SExpressions1", "SEXPRESSIONS_1" },
        { "SUnlimited_1", "SUNLIMITED_1" },
        { "Default_Operating_ScheduleInPeak", "DEFAULT_OPERATING_SCHEDULE_IN_PEAK" },
        { "JSONDatd", "JSONDATD" },
        { "IVF_OrganizationInformationItem", "IVF_ORGANIZATION_INFORMATION_ITEM" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(AutomappedName(QString::fromLatin1(c.name)), QString::fromLatin1(c.mapped)) << c.name;
}

TEST(StoredNamesTest, StoredClassNames)
{
    // The leading T is dropped and IBF_ turns into ZAZ_; other names keep the rest unchanged.
    EXPECT_EQ(StoredClassName(u"TIBF_AreaItem"), QStringLiteral("ZAZ_AreaItem"));
    EXPECT_EQ(StoredClassName(u"TIVF_Organization"), QStringLiteral("IVF_Organization"));
    EXPECT_EQ(StoredClassName(u"TVOSettings"), QStringLiteral("VOSettings"));
    EXPECT_EQ(ClassNameOfStoredName(u"ZAZ_File"), QStringLiteral("TIBF_File"));
    // The way back knows the stored prefix only, so a name still spelled with IBF_ gives an empty
    // string.
    EXPECT_EQ(ClassNameOfStoredName(u"IBF_File"), QString());
    EXPECT_EQ(JoinColumnNameFor(u"TIBF_Area", u"FFile"), QStringLiteral("ZAZ_Area_File_ID"));
    EXPECT_EQ(ForeignJoinColumnNameFor(u"TIBF_UserExtension", u"FTransferFiles"),
        QStringLiteral("LIST_ZAZ_UserExtension_TransferFiles_ID"));
}

TEST(StoredNamesTest, TablesAndColumnsOfDeclaredClasses)
{
    const ClassInfo &organization = TIVF_Organization::staticClassInfo();
    EXPECT_EQ(TableName(organization), QStringLiteral("IVF_ORGANIZATION"));
    EXPECT_EQ(KeyColumnName(organization), QStringLiteral("IVF_Organization_ID"));
    // A reference column takes the stored class name, the member without its F, and _ID; the
    // upper-case rule is not applied to it.
    EXPECT_EQ(ColumnName(*organization.FindField(u"FIsSubOrganizationOf")),
        QStringLiteral("IVF_Organization_IsSubOrganizationOf_ID"));
    EXPECT_EQ(ColumnName(*organization.FindField(u"FFedTaxID")), QStringLiteral("FED_TAX_ID"));
    const FieldInfo &items = *organization.FindField(u"FOrganizationInformationItems");
    // A list has no column in its owner's table. The link is a column named after the item class,
    // which points back to the owner.
    EXPECT_EQ(ColumnName(items), QString());
    EXPECT_EQ(ListOwnerColumnName(items), QStringLiteral("IVF_OrganizationInformationItem_Organization_ID"));

    const ClassInfo &client = TIBF_ClientInfo::staticClassInfo();
    EXPECT_EQ(TableName(client), QStringLiteral("ZAZ_CLIENT_INFO"));
    EXPECT_EQ(KeyColumnName(client), QStringLiteral("ZAZ_ClientInfo_ID"));
    EXPECT_EQ(ColumnName(*client.FindField(u"FS100_7")), QStringLiteral("S100_7"));
    EXPECT_EQ(ColumnName(*client.FindField(u"FSExpressions3")), QStringLiteral("SEXPRESSIONS_3"));
    const ColumnAttribute *key = client.keyField()->GetCustomAttribute<ColumnAttribute>();
    ASSERT_NE(key, nullptr);
    EXPECT_TRUE(key->required);
}

} // namespace
} // namespace kirn
