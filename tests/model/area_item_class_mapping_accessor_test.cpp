// The view of one class mapping for an object or class identifier: when it is valid, its lookups,
// and writing script values into mapped columns by their data type.
#include "fixtures/change_recorder.h"
#include "fixtures/class_mapping_definitions.h"
#include "fixtures/model_links.h"
#include "fixtures/qt_print.h"
#include "fixtures/store_folder.h"
#include "model/area_item_class_mapping_accessor.h"
#include "model/area_item_class_mapping_helper.h"
#include "model/ibf_area.h"
#include "model/ibf_area_item.h"
#include "model/ibf_building_info.h"
#include "model/ibf_client_info.h"
#include "model/temporary_value_list_overrides.h"
#include "model/value_list_class_mappings.h"
#include "platform/script/value.h"

#include <gtest/gtest.h>

using namespace kirn;

namespace {

// Gives each test a store with two mappings, LED_Tube with seven columns and the control flag, and
// Sensor with none. The item carries its class identifier in lower case, so each test that finds
// the mapping through it also relies on lookups that ignore case.
class AreaItemClassMappingAccessorTest : public testing::Test {
protected:
    AreaItemClassMappingAccessorTest()
        : store(folder.setup)
    {
        StoreValueListMappings(manager(), { { "ZAZ_Color", "StringValue", "string" } });
        StoreMappingModule(manager(), "Lighting",
            { { "LED_Tube", {},
                  { { "S100_3", "Color", "string", "ZAZ_Color", true }, { "F2", "Watts", "double" },
                      { "I1", "Lamps", "int32" }, { "B1", "Dimmable", "boolean" }, { "F5", "Price", "currency" },
                      { "Name", "Label", "" }, { "LastModifiedDate", "Changed", "" } },
                  true },
                { "Sensor", {} } });
        // Must follow both store calls, since the tables are built from what the store holds at
        // this moment. The accessors under test look their mapping up in these process-wide tables
        // and not in the store.
        RebuildClassMappings(manager());
        item.SetClassIdentifier("led_tube");
    }
    // The overrides are shared by the whole process; without this the list set in one test would
    // still be there in the next.
    ~AreaItemClassMappingAccessorTest() override { temporaryValueListOverrides.Clear(); }

    TVeltrinObjectManager &manager() { return *store.ObjectManager(); }

    // The order of the members matters: the store is constructed from the folder's setup, so the
    // folder must come first, and it is then also destroyed last.
    StoreFolder folder;
    FakeApplicationLink application;
    TLocalDatabase store;
    TIBF_AreaItem item;
};

} // namespace

TEST_F(AreaItemClassMappingAccessorTest, AValidViewFindsColumnsByPositionNameColumnAndProperty)
{
    const TAreaItemClassMappingAccessor accessor(&item);
    ASSERT_TRUE(accessor.IsValidMapping());
    EXPECT_EQ(accessor.GetPropertyCount(), 7);
    EXPECT_EQ(accessor.GetPropertyAccessor(1)->Name, "Watts");
    // Valid positions are 0 to 6. On a valid view a position outside them raises an error, while
    // an invalid view answers nullptr even for position 0.
    EXPECT_THROW(accessor.GetPropertyAccessor(7), Error);
    EXPECT_THROW(accessor.GetPropertyAccessor(-1), Error);
    // Property names are matched without regard to case, and the same accessor object comes back
    // as by position.
    EXPECT_EQ(accessor.GetPropertyAccessorByString("wATTS"), accessor.GetPropertyAccessor(1));
    EXPECT_EQ(accessor.GetPropertyAccessorByString("F2"), nullptr); // a column is not a mapped name
    const PropertyInfo *f2 = TIBF_AreaItem::staticClassInfo().FindProperty(u"F2");
    EXPECT_EQ(accessor.GetPropertyAccessorByReflectedProperty(f2), accessor.GetPropertyAccessor(1));
    // F3 is a real column of an area item but LED_Tube does not map it, so there is nothing to
    // find.
    EXPECT_EQ(
        accessor.GetPropertyAccessorByReflectedProperty(TIBF_AreaItem::staticClassInfo().FindProperty(u"F3")), nullptr);
    // Goes the other way, from column to property name, again without regard to case; an unmapped
    // column gives an empty text.
    EXPECT_EQ(accessor.GetPropertyNameByColumnName("s100_3"), "Color");
    EXPECT_EQ(accessor.GetPropertyNameByColumnName("S100_4"), "");

    const TAreaItemClassMappingAccessor byIdentifier(QStringLiteral("LED_TUBE"));
    EXPECT_TRUE(byIdentifier.IsValidMapping());
    // Both constructors lead to the same mapping object, not to copies of it.
    EXPECT_EQ(byIdentifier.Mapping(), accessor.Mapping());
}

TEST_F(AreaItemClassMappingAccessorTest, AViewIsValidOnlyForAMappingOfTheObjectsOwnClass)
{
    TIBF_AreaItem unmapped;
    unmapped.SetClassIdentifier("NoSuchClass");
    // LED_Tube is a mapping for area items. The client record finds it by its identifier, but the
    // record types do not agree.
    TIBF_ClientInfo clientWithItemClass;
    clientWithItemClass.SetClassIdentifier(QStringLiteral("LED_Tube"));
    TIBF_ClientInfo clientWithoutClass; // answers the default client mapping
    TIBF_BuildingInfo buildingWithoutClass;
    TIBF_Area area;

    struct Case {
        const char *what;
        const TBOBaseObject *object;
        bool hasMapping;
        bool valid;
    };
    const Case cases[] = {
        { "mapped item", &item, true, true },
        { "item without mapping", &unmapped, false, false },
        { "client record with an item class", &clientWithItemClass, true, false },
        { "client record with the default mapping", &clientWithoutClass, true, true },
        { "building record with the default mapping", &buildingWithoutClass, true, true },
        { "area", &area, false, false },
        { "no object", nullptr, false, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const TAreaItemClassMappingAccessor accessor(c.object);
        // Having a mapping and being valid are separate answers: the client record with an item
        // class has the first without the second, so a caller cannot rely on Mapping() alone.
        EXPECT_EQ(accessor.Mapping() != nullptr, c.hasMapping);
        EXPECT_EQ(accessor.IsValidMapping(), c.valid);
        if (!c.valid) {
            // Every lookup on an invalid view must give an empty answer instead of raising, even
            // where a mapping was found.
            EXPECT_EQ(accessor.GetPropertyCount(), 0);
            EXPECT_EQ(accessor.GetPropertyAccessor(0), nullptr);
            EXPECT_EQ(accessor.GetPropertyAccessorByString("Watts"), nullptr);
            EXPECT_EQ(
                accessor.GetPropertyAccessorByReflectedProperty(TIBF_AreaItem::staticClassInfo().FindProperty(u"F2")),
                nullptr);
            EXPECT_EQ(accessor.GetPropertyNameByColumnName("F2"), "");
        }
    }
    EXPECT_FALSE(TAreaItemClassMappingAccessor(QStringLiteral("NoSuchClass")).IsValidMapping());
}

TEST_F(AreaItemClassMappingAccessorTest, ScriptValuesAreConvertedByTheColumnsDataType)
{
    struct Case {
        const char *what;
        const char *name;
        script::Value value;
        Value before;
        Value after;
    };
    // The table separates outcomes that are easily confused. A text that does not convert leaves
    // the old value, so "abc" over 3 stays 3. Null clears a nullable column but gives a plain text
    // column an empty text. An unassigned script value is not null and writes 0 to a number. A
    // data type that is not supported empties the column even when the value would fit: 12.5
    // written to Price over 3 leaves nothing.
    const Case cases[] = {
        { "null clears a nullable double", "Watts", script::Value::null(), Value::number(3), Value() },
        { "a number text", "Watts", script::Value(QStringLiteral("12.5")), Value(), Value::number(12.5) },
        { "a text that is no number", "Watts", script::Value(QStringLiteral("abc")), Value::number(3),
            Value::number(3) },
        { "unassigned is zero", "Watts", script::Value(), Value(), Value::number(0) },
        { "a double into an integer column", "Lamps", script::Value(7.0), Value(), Value::int32(7) },
        { "null clears a nullable integer", "Lamps", script::Value::null(), Value::int32(2), Value() },
        { "a Boolean", "Dimmable", script::Value(true), Value(), Value::boolean(true) },
        { "a text that is no Boolean", "Dimmable", script::Value(QStringLiteral("abc")), Value::boolean(false),
            Value::boolean(false) },
        { "a number into a text column", "Color", script::Value(42), Value(), Value::text("42") },
        { "null clears a nullable text", "Color", script::Value::null(), Value::text("red"), Value() },
        { "null gives a plain text column empty text", "Label", script::Value::null(), Value::text("x"),
            Value::text("") },
        { "a double into a plain text column", "Label", script::Value(1.5), Value::text("x"), Value::text("1.5") },
        { "an unsupported data type empties the column", "Price", script::Value(12.5), Value::number(3), Value() },
        { "a date column is of no understood type", "Changed", script::Value(QStringLiteral("2026-01-02")),
            Value::dateTime(DateTime::fromParts(2026, 1, 2)), Value::dateTime(DateTime()) },
    };
    const TAreaItemClassMappingAccessor accessor(&item);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Columns are found by their mapped property name, so the table reads Watts and not F2.
        const TAreaItemPropertyMappingAccessor *column = accessor.GetPropertyAccessorByString(c.name);
        ASSERT_NE(column, nullptr);
        // Two overloads are at work: the first call stores a model value as the starting point,
        // the second converts a script value, which is the step under test.
        column->SetValue(item, c.before);
        column->SetValue(item, c.value);
        EXPECT_EQ(column->GetValue(item), c.after);
    }
}

TEST_F(AreaItemClassMappingAccessorTest, AValueThatDoesNotConvertReportsNothing)
{
    // The view is a temporary and gone after this statement, but the column accessor is used
    // further on; it belongs to the mapping and not to the view.
    const TAreaItemPropertyMappingAccessor *watts
        = TAreaItemClassMappingAccessor(&item).GetPropertyAccessorByString("Watts");
    // Created after the fixture has set the class identifier, so that change is not among the
    // reports.
    ChangeRecorder recorder(item);
    watts->SetValue(item, script::Value(QStringLiteral("abc")));
    EXPECT_TRUE(recorder.take().empty());
    watts->SetValue(item, script::Value(2.5));
    // The change is reported under the name of the stored column, F2, and not under the mapped
    // name Watts.
    EXPECT_EQ(recorder.take(), std::vector<ChangeReport>({ { "F2", true } }));
}

TEST_F(AreaItemClassMappingAccessorTest, ValueListTextsComeFromTheOverridesAndNeedAValueList)
{
    // The override is registered under the value list's class identifier, which the Color column
    // names in its mapping.
    temporaryValueListOverrides.AddOverride("ZAZ_Color", { "red", "green" });
    const TAreaItemClassMappingAccessor accessor(&item);
    // Starts as the opposite of the expected answer, here and again before the second call, so the
    // checks pass only if GetValueListStrings sets it in both cases.
    bool manual = false;
    EXPECT_EQ(accessor.GetPropertyAccessorByString("Color")->GetValueListStrings(nullptr, manual),
        QStringList({ "red", "green" }));
    EXPECT_TRUE(manual);
    manual = true;
    // Watts has no value list, so its list is empty and manual entry is reported as false.
    EXPECT_TRUE(accessor.GetPropertyAccessorByString("Watts")->GetValueListStrings(nullptr, manual).isEmpty());
    EXPECT_FALSE(manual);
}

TEST_F(AreaItemClassMappingAccessorTest, ControlsAreTheItemsOfAControlMapping)
{
    TIBF_AreaItem sensor;
    sensor.SetClassIdentifier("SENSOR");
    TIBF_AreaItem unmapped;
    unmapped.SetClassIdentifier("NoSuchClass");
    const TAreaItemClassMappingHelper helper;
    // LED_Tube was stored with the control flag and Sensor without it. An item or identifier with
    // no mapping counts as no control and raises nothing.
    EXPECT_TRUE(helper.IsControl(item));
    EXPECT_FALSE(helper.IsControl(sensor));
    EXPECT_FALSE(helper.IsControl(unmapped));
    EXPECT_TRUE(helper.IsControl(QStringLiteral("Led_Tube")));
    EXPECT_FALSE(helper.IsControl(QStringLiteral("")));
}
