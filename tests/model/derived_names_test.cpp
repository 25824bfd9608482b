// Table and column names of the entities as the store and the exchange use them.
#include "model/stored_names.h"

#include "fixtures/qt_print.h"
#include "model/ibf_class_mapping.h"
#include "model/ibf_file.h"
#include "model/ibf_library_sync_state.h"
#include "model/ibf_user_extension.h"
#include "model/ibf_value_list.h"

#include <gtest/gtest.h>

namespace kirn {
namespace {

// Each row finds a member by name in its class's metadata and compares the column that ColumnName
// gives for it. A plain member without an explicit name loses the leading F, goes to upper case
// and gets an underscore where a lower-case letter meets a capital or a digit: FLastModifiedDate
// becomes LAST_MODIFIED_DATE and FSExpressions1 becomes SEXPRESSIONS_1. A run of capitals is not
// split, so FJSONDatd becomes JSONDATD, and an existing underscore is not doubled. A reference
// such as FFile of TIBF_Area gets ZAZ_Area_File_ID, made of class, member and ID.
TEST(DerivedNamesTest, ColumnsOfMembers)
{
    // The same member name can differ in length between classes: FS100_1 has an explicit column of
    // length 100 in TIBF_AreaItem but follows the rule in TIBF_Area, and both must still end in
    // S100_1.
    const struct {
        const ClassInfo &(*classOf)();
        const char *member;
        const char *column;
        int length; // of an explicit column; 0 where the automapping rule applies
    } cases[] = {
        { &TIBF_File::staticClassInfo, "FLastModifiedDate", "LAST_MODIFIED_DATE", 0 },
        { &TIBF_AreaItem::staticClassInfo, "FS100_1", "S100_1", 100 },
        { &TIBF_AreaItem::staticClassInfo, "FS100_50", "S100_50", 100 },
        { &TIBF_AreaItem::staticClassInfo, "FS8000_1", "S8000_1", 8000 },
        { &TIBF_AreaItem::staticClassInfo, "FSUnlimited_1", "SUNLIMITED_1", -1 },
        { &TIBF_AreaItem::staticClassInfo, "FF12", "F12", 0 },
        { &TIBF_AreaItem::staticClassInfo, "FSExpressions1", "SEXPRESSIONS_1", 0 },
        { &TIBF_AreaItem::staticClassInfo, "FID", "ID", 0 },
        { &TIBF_Area::staticClassInfo, "FS100_1", "S100_1", 0 },
        { &TIBF_Area::staticClassInfo, "FSUnlimited_1", "SUNLIMITED_1", 0 },
        { &TIBF_File::staticClassInfo, "FDefault_Operating_ScheduleInPeak", "DEFAULT_OPERATING_SCHEDULE_IN_PEAK", 0 },
        { &TIBF_File::staticClassInfo, "FAuditScriptDatas", "AUDIT_SCRIPT_DATAS", 0 },
        { &TIBF_Utility::staticClassInfo, "FJSONDatd", "JSONDATD", 0 },
        { &TIBF_Area::staticClassInfo, "FFile", "ZAZ_Area_File_ID", 0 },
        { &TIBF_Utility::staticClassInfo, "FFile", "ZAZ_Utility_File_ID", 0 },
        { &TIBF_OperatingSchedule::staticClassInfo, "FFile", "ZAZ_OperatingSchedule_File_ID", 0 },
        { &TIBF_File::staticClassInfo, "FProgram", "ZAZ_File_Program_ID", 0 },
        { &TIBF_File::staticClassInfo, "FClientInfo", "ZAZ_File_ClientInfo_ID", 0 },
        { &TIBF_File::staticClassInfo, "FBuilding", "ZAZ_File_Building_ID", 0 },
        { &TIBF_ControlAreaItem::staticClassInfo, "FControl", "ZAZ_ControlAreaItem_Control_ID", 0 },
        { &TIBF_AreaItem::staticClassInfo, "FArea", "ZAZ_AreaItem_Area_ID", 0 },
        { &TIBF_AreaItem::staticClassInfo, "FOrganization", "ZAZ_AreaItem_Organization_ID", 0 },
        { &TIBF_ToDo::staticClassInfo, "FBacklink", "ZAZ_ToDo_Backlink_ID", 0 },
        { &TIBF_TieredCost::staticClassInfo, "FUtility", "ZAZ_TieredCost_Utility_ID", 0 },
        { &TIBF_Program::staticClassInfo, "FOwner", "ZAZ_Program_Owner_ID", 0 },
        { &TIBF_UserExtension::staticClassInfo, "FSyncUserState", "ZAZ_UserExtension_SyncUserState_ID", 0 },
        { &TIVF_Organization::staticClassInfo, "FIsSubOrganizationOf", "IVF_Organization_IsSubOrganizationOf_ID", 0 },
        { &TIVF_OrganizationExtension::staticClassInfo, "FOrganizationLink",
            "IVF_OrganizationExtension_OrganizationLink_ID", 0 },
        { &TIBF_ValueList::staticClassInfo, "FOrganization", "ORGANIZATION_IVF_Organization_ID", 0 },
        { &TIBF_MappingProperty::staticClassInfo, "FName", "Name", 500 },
        { &TIBF_File::staticClassInfo, "ID", "ZAZ_File_ID", 0 },
        { &TIBF_AreaItem::staticClassInfo, "ID", "ZAZ_AreaItem_ID", 0 },
    };
    for (const auto &c : cases) {
        const FieldInfo *field = c.classOf().FindField(QString::fromLatin1(c.member));
        // ASSERT leaves the test here because the next line dereferences the field; the streamed
        // member name tells which row failed.
        ASSERT_NE(field, nullptr) << c.member;
        EXPECT_EQ(ColumnName(*field), QString::fromLatin1(c.column)) << c.member;
        // For rows with length 0 the attribute may be missing, so the pointer is only examined
        // inside the branch below. Length -1, as for FSUnlimited_1, is not 0 and is checked like
        // 100 or 8000.
        const ColumnAttribute *column = field->GetCustomAttribute<ColumnAttribute>();
        if (c.length != 0) {
            ASSERT_NE(column, nullptr) << c.member;
            EXPECT_EQ(column->length, c.length) << c.member;
            // The explicit column must agree with the member's type: a nullable member has
            // required false, a non-nullable one has it true.
            EXPECT_EQ(column->required, !field->type().isNullable()) << c.member;
        }
    }
}

// A list has no column in its owner's table; the link sits in the table of the list's elements,
// and ListOwnerColumnName gives its name there. For FAreas of TIBF_File that is ZAZ_Area_File_ID,
// the column the first test expects for the FFile reference of TIBF_Area, so both ends of the
// relation must agree.
TEST(DerivedNamesTest, ListColumnsInTheMembersTable)
{
    // Three name forms occur: the column of a back reference, a name starting with LIST_, and
    // member, owner table and owner key joined, so FProperties gives PROPERTIES,
    // ZAZ_AREA_ITEM_CLASS_MAPPING and ZAZ_AreaItemClassMapping_ID. Only FFiles of TIBF_Building
    // expects no Remove cascade: removing a building must not remove its files.
    const struct {
        const ClassInfo &(*classOf)();
        const char *member;
        const char *column;
        bool remove;
    } cases[] = {
        { &TIBF_File::staticClassInfo, "FAreas", "ZAZ_Area_File_ID", true },
        { &TIBF_File::staticClassInfo, "FToDo", "ZAZ_ToDo_Backlink_ID", true },
        { &TIBF_File::staticClassInfo, "FAssignedToUsers", "ZAZ_UserLinkAssignedToUsers_FileBacklink_ID", true },
        { &TIBF_File::staticClassInfo, "FVisibleToUsers", "ZAZ_UserLinkVisibleToUsers_FileBacklink_ID", true },
        { &TIBF_Area::staticClassInfo, "FAreaItems", "ZAZ_AreaItem_Area_ID", true },
        { &TIBF_AreaItem::staticClassInfo, "FControlledItems", "ZAZ_ControlAreaItem_Control_ID", true },
        { &TIBF_Utility::staticClassInfo, "FTieredCosts", "ZAZ_TieredCost_Utility_ID", true },
        { &TIBF_Building::staticClassInfo, "FFiles", "ZAZ_File_Building_ID", false },
        { &TIBF_UserExtension::staticClassInfo, "FTransferFiles", "LIST_ZAZ_UserExtension_TransferFiles_ID", true },
        { &TIBF_UserExtension::staticClassInfo, "FUsageRecords", "ZAZ_TimeRecord_Backlink_ID", true },
        { &TIBF_LibrarySyncUserState::staticClassInfo, "FClassStates", "LIST_ZAZ_LibrarySyncUserState_ClassStates_ID",
            true },
        { &TIBF_AreaItemClassMapping::staticClassInfo, "FProperties",
            "PROPERTIES_ZAZ_AREA_ITEM_CLASS_MAPPING_ZAZ_AreaItemClassMapping_ID", true },
        { &TIBF_AreaItemClassMappingModule::staticClassInfo, "FClassMappings",
            "CLASS_MAPPINGS_ZAZ_AREA_ITEM_CLASS_MAPPING_MODULE_ZAZ_AreaItemClassMappingModule_ID", true },
        { &TIBF_UserExtension::staticClassInfo, "FUserRequests",
            "USER_REQUESTS_ZAZ_USER_EXTENSION_IVF_UserExtension_ID", true },
    };
    for (const auto &c : cases) {
        const FieldInfo *field = c.classOf().FindField(QString::fromLatin1(c.member));
        ASSERT_NE(field, nullptr) << c.member;
        EXPECT_EQ(ListOwnerColumnName(*field), QString::fromLatin1(c.column)) << c.member;
        // The owner's table has no column for the list, which ColumnName reports as an empty
        // string.
        EXPECT_EQ(ColumnName(*field), QString()) << c.member;
        const auto *association = field->GetCustomAttribute<ManyValuedAssociationAttribute>();
        ASSERT_NE(association, nullptr) << c.member;
        EXPECT_TRUE(association->lazy);
        EXPECT_EQ(association->cascade.testFlag(TCascadeType::Remove), c.remove) << c.member;
    }
}

// Table names go to upper case with underscores, whereas key names keep the capitals of the class:
// ZAZ_AREA_ITEM but ZAZ_AreaItem_ID. TIBF_UserExtension is the odd row, with a ZAZ table and a key
// column named after IVF_UserExtension.
TEST(DerivedNamesTest, TablesKeysAndCascadesOfReferences)
{
    const struct {
        const ClassInfo &(*classOf)();
        const char *table;
        const char *key;
    } tables[] = {
        { &TIBF_AreaItem::staticClassInfo, "ZAZ_AREA_ITEM", "ZAZ_AreaItem_ID" },
        { &TIBF_File::staticClassInfo, "ZAZ_FILE", "ZAZ_File_ID" },
        { &TIBF_UserLinkAssignedToUsers::staticClassInfo, "ZAZ_USER_LINK_ASSIGNED_TO_USERS",
            "ZAZ_UserLinkAssignedToUsers_ID" },
        { &TIVF_OrganizationInformationItem::staticClassInfo, "IVF_ORGANIZATION_INFORMATION_ITEM",
            "IVF_OrganizationInformationItem_ID" },
        { &TIBF_UserExtension::staticClassInfo, "ZAZ_USER_EXTENSION", "IVF_UserExtension_ID" },
    };
    for (const auto &t : tables) {
        EXPECT_EQ(TableName(t.classOf()), QString::fromLatin1(t.table));
        EXPECT_EQ(KeyColumnName(t.classOf()), QString::fromLatin1(t.key));
    }
    const struct {
        const ClassInfo &(*classOf)();
        const char *member;
        bool remove;
    } references[] = {
        { &TIBF_File::staticClassInfo, "FBuildingInfo", true },
        { &TIBF_File::staticClassInfo, "FClientInfo", true },
        { &TIBF_File::staticClassInfo, "FProjectInfo", true },
        { &TIBF_File::staticClassInfo, "FBuilding", false },
        { &TIBF_File::staticClassInfo, "FProgram", false },
        { &TIBF_UserExtension::staticClassInfo, "FSyncUserState", true },
        { &TIBF_Area::staticClassInfo, "FFile", false },
    };
    for (const auto &r : references) {
        const auto *association
            = r.classOf().FindField(QString::fromLatin1(r.member))->GetCustomAttribute<AssociationAttribute>();
        ASSERT_NE(association, nullptr) << r.member;
        EXPECT_TRUE(association->lazy);
        // SaveUpdate and Merge must be set for each reference; only Remove differs. It is true for
        // records such as FClientInfo and false for FBuilding, FProgram and an area's FFile, so
        // removing an area must not remove its file.
        EXPECT_TRUE(association->cascade.testFlag(TCascadeType::SaveUpdate));
        EXPECT_TRUE(association->cascade.testFlag(TCascadeType::Merge));
        EXPECT_EQ(association->cascade.testFlag(TCascadeType::Remove), r.remove) << r.member;
    }
    // No join column is declared here, so the name ORGANIZATION_IVF_Organization_ID in the first
    // test has to come from the naming rule: the member in upper case followed by
    // IVF_Organization_ID.
    EXPECT_EQ(TIBF_ValueList::staticClassInfo().FindField(u"FOrganization")->GetCustomAttribute<JoinColumnAttribute>(),
        nullptr);
}

} // namespace
} // namespace kirn
