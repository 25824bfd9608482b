/*
 * Checks how mapped classes become table descriptions and how keys become stored text. The tests
 * on tables read the shared testMappings() and compare column names in order, because later checks
 * pick columns by index. The last test assembles small MappingSets by hand to show which mistakes
 * are refused when a class is added and which when the set is finalized.
 */
#include "helpers/error.h"
#include "platform/mapper/mapping_set.h"
#include "test_entities.h"

#include <gtest/gtest.h>

using namespace mappertest;

namespace {

QStringList columnNames(const TableSchema &table)
{
    QStringList names;
    for (const ColumnSchema &column : table.columns)
        names << column.name;
    return names;
}

// The result refers into the vector passed in, so the caller must keep that vector alive while
// using it. An unknown name throws, which fails the test with the name in the message.
const TableSchema &table(const std::vector<TableSchema> &tables, const QString &name)
{
    for (const TableSchema &table : tables)
        if (table.name == name)
            return table;
    throw kirn::Error(QStringLiteral("no table ") + name);
}

} // namespace

// A key is stored as the text files written before hold it: in braces, in capitals.
TEST(MappingSetTest, AKeyIsStoredAsUpperCaseTextInBraces)
{
    const struct {
        QUuid key;
        QString text;
    } cases[] = {
        { QUuid(), QStringLiteral("{00000000-0000-0000-0000-000000000000}") },
        { QUuid(QStringLiteral("{0123abcd-4567-89ef-fedc-ba9876543210}")),
            QStringLiteral("{0123ABCD-4567-89EF-FEDC-BA9876543210}") },
        { QUuid(QStringLiteral("{ffffffff-ffff-ffff-ffff-ffffffffffff}")),
            QStringLiteral("{FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF}") },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(keyText(c.key), c.text);
        // The same text must also read back to the same key, so writing and reading stay each
        // other's inverse.
        EXPECT_EQ(keyFromValue(SqlValue(c.text)), c.key);
    }
    for (int i = 0; i < 100; ++i) {
        const QUuid key = QUuid::createUuid();
        // QUuid writes lower-case digits, so Qt's own text is raised to capitals and serves as an
        // independent check on random keys.
        EXPECT_EQ(keyText(key), key.toString(QUuid::WithBraces).toUpper());
    }
}

TEST(MappingSetTest, TablesHoldKeyFieldsJoinColumnsAndTheColumnsOfListsOfOtherClasses)
{
    const std::vector<TableSchema> tables = testMappings().tables();
    // Each mapped class has its own table, derived classes included.
    EXPECT_EQ(tables.size(), testMappings().classes().size());

    const TableSchema &file = table(tables, QStringLiteral("FILE"));
    // The order is key, plain fields, references, then the column for a list held by another
    // class. The indexes below count on it: 3 is File_Program_ID and 6 is the column for the
    // anchor's list.
    EXPECT_EQ(columnNames(file),
        QStringList({ "File_ID", "FILENUMBER", "COUNT", "File_Program_ID", "File_Building_ID", "File_ClientInfo_ID",
            "LIST_Anchor_TransferFiles_ID" }));
    EXPECT_TRUE(file.columns[0].primaryKey);
    EXPECT_TRUE(file.columns[0].required);
    EXPECT_TRUE(file.columns[1].required);
    EXPECT_FALSE(file.columns[2].required);
    EXPECT_EQ(file.columns[3].referencedTable, QStringLiteral("PROGRAM"));
    EXPECT_EQ(file.columns[3].referencedColumn, QStringLiteral("Program_ID"));
    EXPECT_EQ(file.columns[6].referencedTable, QStringLiteral("ANCHOR"));

    // A list mapped by a back reference adds no column of its own.
    EXPECT_EQ(columnNames(table(tables, QStringLiteral("AREA"))), QStringList({ "Area_ID", "NAME", "Area_File_ID" }));
}

TEST(MappingSetTest, ADerivedClassHasOneTableWithTheInheritedKeyAndColumns)
{
    const std::vector<TableSchema> tables = testMappings().tables();
    // The key column keeps the base class's name, Organization_ID, and the inherited NAME comes
    // before the class's own BUSINESSTYPE.
    EXPECT_EQ(columnNames(table(tables, QStringLiteral("BUILDING_ORGANIZATION"))),
        QStringList({ "Organization_ID", "NAME", "BUSINESSTYPE" }));
    const EntityClass *base = testMappings().findClass(QStringLiteral("Organization"));
    ASSERT_EQ(base->descendants.size(), 1u);
    EXPECT_EQ(base->descendants[0]->name, QStringLiteral("BuildingOrganization"));
}

TEST(MappingSetTest, NamesThatMatchNothingAndDoubleColumnsAreRejected)
{
    // Builds a class that is complete except for what each block adds, so the one added mistake is
    // what gets refused.
    auto make = [](const QString &name, const QString &table) {
        EntityClass entityClass;
        entityClass.name = name;
        entityClass.tableName = table;
        entityClass.keyColumn = name + QStringLiteral("_ID");
        entityClass.readKey = [](const void *) { return QUuid(); };
        return entityClass;
    };
    {
        MappingSet mappings;
        EntityClass child = make(QStringLiteral("Child"), QStringLiteral("CHILD"));
        child.parentName = QStringLiteral("Missing");
        // Adding the class must succeed, since this call stands outside the expectation; the
        // unknown parent is only noticed by finalize.
        mappings.addClass(child);
        EXPECT_THROW(mappings.finalize({}), kirn::Error);
    }
    {
        MappingSet mappings;
        EntityClass owner = make(QStringLiteral("Owner"), QStringLiteral("OWNER"));
        ListMapping list;
        list.memberName = QStringLiteral("Items");
        // The target class exists, being the owner itself, which leaves the back reference as the
        // only name that matches nothing.
        list.targetClass = QStringLiteral("Owner");
        list.mappedBy = QStringLiteral("NoSuchReference");
        owner.lists.push_back(list);
        mappings.addClass(owner);
        EXPECT_THROW(mappings.finalize({}), kirn::Error);
    }
    {
        MappingSet mappings;
        EntityClass owner = make(QStringLiteral("Owner"), QStringLiteral("OWNER"));
        FieldMapping field;
        field.column.name = QStringLiteral("NAME");
        owner.fields = { field, field };
        mappings.addClass(owner);
        EXPECT_THROW(mappings.finalize({}), kirn::Error);
    }
    MappingSet mappings;
    mappings.addClass(make(QStringLiteral("Twice"), QStringLiteral("T")));
    // A second class of the same name is refused at once, without waiting for finalize.
    EXPECT_THROW(mappings.addClass(make(QStringLiteral("Twice"), QStringLiteral("T"))), kirn::Error);
}
