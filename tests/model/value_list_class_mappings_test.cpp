// The value-list table built from stored definitions.
#include "fixtures/class_mapping_definitions.h"
#include "fixtures/model_links.h"
#include "fixtures/qt_print.h"
#include "fixtures/store_folder.h"
#include "model/ibf_value_list.h"
#include "model/value_list_class_mappings.h"

#include <gtest/gtest.h>

using namespace kirn;

namespace {

// Gives each test a fresh store in its own folder and an empty mapping table. The member order
// matters: the store is constructed from the folder's setup, so the folder has to be declared
// before it and is destroyed after it.
class ValueListClassMappingsTest : public testing::Test {
protected:
    ValueListClassMappingsTest()
        : store(folder.setup)
    {
    }

    TVeltrinObjectManager &manager() { return *store.ObjectManager(); }

    StoreFolder folder;
    FakeApplicationLink application;
    TLocalDatabase store;
    TValueListClassMappings valueLists;
};

} // namespace

TEST_F(ValueListClassMappingsTest, RebuildFindsTheEntryMemberAndKeepsOnlySupportedDataTypes)
{
    // Each definition is an identifier, the name of an entry member and a data type. The set
    // covers a member name in the wrong case, an empty and an unsupported type, an unknown member,
    // a repeated identifier and an empty identifier.
    StoreValueListMappings(manager(),
        { { "ZAZ_FuelType", "floatvalue", "Double" }, { "ZAZ_Color", "StringValue", "" },
            { "ZAZ_Count", "IntegerValue", "currency" }, { "ZAZ_Lost", "NoSuchMember", "string" },
            { "ZAZ_FuelType", "StringValue", "string" }, { "", "StringValue", "string" } });
    // Drops what was logged while the definitions were stored, so the check at the end sees only
    // lines from Initialize.
    folder.takeLog();
    valueLists.Initialize(manager());

    struct Case {
        QString identifier;
        QString property; // empty: no mapping
        QString dataType;
    };
    // A supported data type is kept as it was written, such as Double. An empty one or currency is
    // replaced by the type name of the member itself, so ZAZ_Count gets the nullable integer of
    // IntegerValue. An unknown member yields no mapping at all.
    const Case cases[] = {
        { "ZAZ_FuelType", "FloatValue", "Double" }, // the first of the two definitions
        { "ZAZ_Color", "StringValue", "System.string" },
        { "ZAZ_Count", "IntegerValue", "System.Nullable<System.Integer>" }, { "ZAZ_Lost", "", "" },
        { "zaz_fueltype", "", "" }, // identifiers are compared exactly
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.identifier.toStdString());
        const auto mapping = valueLists.GetMapping(c.identifier);
        EXPECT_EQ(valueLists.GetHasMapping(c.identifier), !c.property.isEmpty());
        ASSERT_EQ(mapping != nullptr, !c.property.isEmpty());
        if (mapping) {
            EXPECT_EQ(mapping->ClassIdentifier, c.identifier);
            EXPECT_EQ(mapping->ReflectedProperty->name(), c.property);
            EXPECT_EQ(mapping->DataType, c.dataType);
        }
    }
    // The entry under the empty identifier is in the table, but the empty text has no mapping.
    EXPECT_TRUE(valueLists.GetMapping("") != nullptr);
    EXPECT_FALSE(valueLists.GetHasMapping(""));
    // Identifiers come in the order of their definitions; the duplicate appears once and ZAZ_Lost
    // is left out.
    EXPECT_EQ(valueLists.GetMappings(), QStringList({ "ZAZ_FuelType", "ZAZ_Color", "ZAZ_Count", "" }));
    EXPECT_TRUE(StoreFolder::contains(folder.takeLog(), "duplicate class identifier \"ZAZ_FuelType\""));
}

TEST_F(ValueListClassMappingsTest, AMappingReadsAndWritesTheEntryMember)
{
    StoreValueListMappings(manager(), { { "ZAZ_FuelType", "FloatValue", "double" } });
    valueLists.Initialize(manager());
    const auto mapping = valueLists.GetMapping("ZAZ_FuelType");
    TIBF_ValueList entry;
    // The mapping holds no entry of its own: the entry is passed in on each call, so one mapping
    // serves any number of entries.
    mapping->SetValue(entry, Value::number(2.5));
    EXPECT_EQ(entry.FloatValue(), Nullable<double>(2.5));
    EXPECT_EQ(mapping->GetValue(entry), Value::number(2.5));
    // Text does not convert to the nullable double behind this member, and the setter throws
    // instead of storing an empty value.
    EXPECT_THROW(mapping->SetValue(entry, Value::text("x")), Error);
}
