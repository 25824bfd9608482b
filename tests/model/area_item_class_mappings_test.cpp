// The class-mapping table built from stored definitions: which mappings and columns it keeps,
// the data types it gives, what it writes back into the store, duplicates, modules and rebuilds.
#include "fixtures/class_mapping_definitions.h"
#include "fixtures/model_links.h"
#include "fixtures/qt_print.h"
#include "fixtures/store_folder.h"
#include "model/area_item_class_mappings.h"
#include "model/ibf_area_item.h"
#include "model/ibf_client_info.h"
#include "model/value_list_class_mappings.h"

#include <gtest/gtest.h>

using namespace kirn;

namespace {

// Each test stores definitions, calls rebuild and examines the result. The tables are members of
// the fixture, so they start empty in each test; only the last test uses the process-wide pair.
class AreaItemClassMappingsTest : public testing::Test {
protected:
    AreaItemClassMappingsTest()
        : store(folder.setup)
    {
    }

    TVeltrinObjectManager &manager() { return *store.ObjectManager(); }

    // The value lists must be filled first, because building the mappings consults them to decide
    // whether a column has a value list.
    void rebuild()
    {
        valueLists.Initialize(manager());
        mappings.Initialize(manager(), valueLists);
    }

    // The store is constructed from the folder's setup, so the folder must be declared before it
    // and outlives it.
    StoreFolder folder;
    FakeApplicationLink application;
    TLocalDatabase store;
    TValueListClassMappings valueLists;
    TAreaItemClassMappings mappings;
};

struct ExpectedColumn {
    QString property;
    QString name;
    QString dataType;
    bool hasValueList;
    bool isManualEntry;
    bool isReadOnly;
    bool isExcludeFromHash;
    QString displayGroup;
};

} // namespace

TEST_F(AreaItemClassMappingsTest, RebuildKeepsTheKnownColumnsWithTheDataTypesOfTheirProperties)
{
    // Only ZAZ_Color becomes a known value list. The Lamps column names ZAZ_Unknown and therefore
    // ends up without one.
    StoreValueListMappings(manager(), { { "ZAZ_Color", "StringValue", "string" } });
    StoreMappingModule(manager(), "Lighting",
        { { "LED_Tube", {},
            {
                { "s100_3", "Color", "string", "ZAZ_Color", true, {}, {}, "General" },
                { "S100_99", "Lost", "string" },
                { "F2", "Watts", "double", "", false, false, false, "Power" },
                { "F5", "Price", "currency", "", false, {}, {}, "Financial" },
                { "I4", "Lamps", "int32", "ZAZ_Unknown" },
                { "f2", "Wattage", "Double", "ZAZ_Color", true, true, true, "Rating" },
                { "Name", "Label", "" },
            },
            true, "General,Power", QStringLiteral("Lamp,Tube") } });
    rebuild();

    // The lookup ignores case, while the mapping keeps the identifier as it was stored.
    const auto mapping = mappings.GetMapping("led_TUBE");
    ASSERT_TRUE(mapping);
    EXPECT_EQ(mapping->ClassIdentifier, "LED_Tube");
    EXPECT_EQ(mapping->TargetType, "ZAZ_AreaItem"); // no target type means an area item
    EXPECT_EQ(mapping->MappingModul, "Lighting");
    EXPECT_TRUE(mapping->IsControl);
    // The display groups are split at the commas, but the controllable identifiers stay one text.
    EXPECT_EQ(mapping->DisplayGroups, QStringList({ "General", "Power" }));
    EXPECT_EQ(mapping->ControllableClassIdentifiers, "Lamp,Tube");

    // S100_99 is no column of an item; the second definition of F2 keeps the place and data
    // type of the first and takes its name and flags.
    const ExpectedColumn expected[] = {
        { "S100_3", "Color", "Nullable<System.string>", true, true, false, false, "General" },
        { "F2", "Wattage", "Nullable<System.Double>", true, true, true, true, "Rating" },
        { "F5", "Price", "System.Nullable<System.Double>", false, false, false, false, "Financial" },
        { "I4", "Lamps", "Nullable<System.Integer>", false, false, false, false, "" },
        { "Name", "Label", "string", false, false, false, false, "" },
    };
    // Seven definitions give five columns: S100_99 is dropped, and "f2" is merged into the F2 that
    // came before it.
    ASSERT_EQ(mapping->Properties.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].property.toStdString());
        const TAreaItemPropertyMappingAccessor &column = *mapping->Properties[i];
        // Compares the pointers, so the column must refer to the very entry of the class's
        // reflection data. Its name then has the spelling of the property: the stored "s100_3"
        // shows as "S100_3".
        EXPECT_EQ(column.ReflectedProperty, TIBF_AreaItem::staticClassInfo().FindProperty(expected[i].property));
        EXPECT_EQ(column.ReflectedProperty->name(), expected[i].property);
        EXPECT_EQ(column.Name, expected[i].name);
        // The spelling is compared exactly, and it is not uniform: F2 gives
        // "Nullable<System.Double>", while F5, stored as "currency", gives
        // "System.Nullable<System.Double>".
        EXPECT_EQ(column.DataType, expected[i].dataType);
        EXPECT_EQ(column.HasValueList, expected[i].hasValueList);
        EXPECT_EQ(column.IsValueListManualEntry, expected[i].isManualEntry);
        EXPECT_EQ(column.IsReadOnly, expected[i].isReadOnly);
        EXPECT_EQ(column.IsExcludeFromHash, expected[i].isExcludeFromHash);
        EXPECT_EQ(column.DisplayGroup, expected[i].displayGroup);
    }
}

TEST_F(AreaItemClassMappingsTest, RebuildEmptiesTheStoredDataTypesItSupportsAndTheNextFlushWritesThem)
{
    // The types cover the possible outcomes: "int32", "OperatingSchedule" and "DATE" in capitals
    // are supported and get emptied, "currency" is not and stays, and an empty type remains empty.
    StoreMappingModule(manager(), "Lighting",
        { { "LED_Tube", QStringLiteral("ZAZ_AreaItem"),
            { { "F1", "a", "int32" }, { "F2", "b", "OperatingSchedule" }, { "F3", "c", "DATE" },
                { "F4", "d", "currency" }, { "F5", "e", "" }, { "F99", "f", "double" } } } });
    rebuild();
    // The rebuild changes only the loaded objects; the flush writes them to the store.
    manager().Flush();
    // Drops the loaded objects, so the query below reads what was really written and not what is
    // still in memory.
    store.ClearObjectManager();

    QHash<QString, QString> storedTypes;
    for (const TIBF_MappingProperty *property : store.ObjectManager()->FindAll<TIBF_MappingProperty>())
        storedTypes.insert(property->ColumnName(), property->DataType());
    // F99 names no column: it is skipped before its data type is looked at.
    const QHash<QString, QString> expected { { "F1", "" }, { "F2", "" }, { "F3", "" }, { "F4", "currency" },
        { "F5", "" }, { "F99", "double" } };
    EXPECT_EQ(storedTypes, expected);
}

TEST_F(AreaItemClassMappingsTest, TargetTypesChooseTheRecordClassAndUnknownOnesAreDropped)
{
    // An empty target type counts as an area item, just like a missing one. ZAZ_Measure is not
    // among the accepted target types.
    StoreMappingModule(manager(), "Forms",
        { { "ClientForm", QStringLiteral("ZAZ_ClientInfo"), { { "Zip", "Postcode" }, { "F31", "Lost" } } },
            { "BuildingForm", QStringLiteral("ZAZ_BuildingInfo") },
            { "ProjectForm", QStringLiteral("ZAZ_ProjectInfo") }, { "Blank", QStringLiteral("") },
            { "MeasureForm", QStringLiteral("ZAZ_Measure") }, { "LowerCase", QStringLiteral("zaz_areaitem") } });
    rebuild();

    struct Case {
        QString classIdentifier;
        QString targetType; // empty: no mapping
    };
    const Case cases[] = {
        { "ClientForm", "ZAZ_ClientInfo" }, { "BuildingForm", "ZAZ_BuildingInfo" },
        { "ProjectForm", "ZAZ_ProjectInfo" }, { "Blank", "ZAZ_AreaItem" }, { "MeasureForm", "" },
        { "LowerCase", "" }, // target types are compared exactly
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.classIdentifier.toStdString());
        const auto mapping = mappings.GetMapping(c.classIdentifier);
        // A missing mapping becomes a null text, which Qt treats as equal to the empty one in the
        // table.
        EXPECT_EQ(mapping ? mapping->TargetType : QString(), c.targetType);
    }
    // A client record has Zip but only 30 F columns.
    const auto client = mappings.GetMapping("ClientForm");
    // Stops here if F31 was kept or Zip was lost, so the access to the first column below stays in
    // range.
    ASSERT_EQ(client->Properties.size(), 1u);
    EXPECT_EQ(client->Properties[0]->ReflectedProperty, TIBF_ClientInfo::staticClassInfo().FindProperty(u"Zip"));
}

TEST_F(AreaItemClassMappingsTest, ADuplicateClassIdentifierIsLoggedAndSkippedAndTheRestIsBuilt)
{
    StoreMappingModule(manager(), "Lighting", { { "LED_Tube", {}, { { "F1", "First" } } } });
    // Two kinds of clash: "led_tube" differs only in case from an identifier in the other module,
    // and DefaultClientInfoMapping collides with a mapping that each rebuild adds by itself. Pump
    // comes after both to show that the build goes on.
    StoreMappingModule(manager(), "Pumps",
        { { "led_tube", {}, { { "F2", "Second" } } }, { "DefaultClientInfoMapping", QStringLiteral("ZAZ_ClientInfo") },
            { "Pump", {}, { { "F3", "Flow" } } } });
    // Takes out the lines logged so far, so the checks see only what the rebuild reports.
    folder.takeLog();
    rebuild();

    const QStringList log = folder.takeLog();
    EXPECT_TRUE(StoreFolder::contains(log, "duplicate class identifier \"led_tube\""));
    EXPECT_TRUE(StoreFolder::contains(log, "duplicate class identifier \"DefaultClientInfoMapping\""));
    ASSERT_TRUE(mappings.GetMapping("Pump"));
    // The definition from Lighting wins; the later one neither replaces it nor adds its column.
    EXPECT_EQ(mappings.GetMapping("LED_TUBE")->Properties.at(0)->Name, "First");
    EXPECT_EQ(mappings.GetMapping("DefaultClientInfoMapping")->Properties.size(), 0u);
    // LED_Tube, Pump and the two default mappings.
    EXPECT_EQ(mappings.GetMappings().size(), 4);
}

TEST_F(AreaItemClassMappingsTest, ModulesAndTheDefaultMappings)
{
    // Two modules differ only in the case of their name, and Forms holds nothing but a mapping for
    // building records.
    StoreMappingModule(manager(), "Pumps", { { "Pump", {} } });
    StoreMappingModule(manager(), "lighting", { { "Bulb", {} } });
    StoreMappingModule(manager(), "Lighting", { { "Tube", {} }, { "ClientForm", QStringLiteral("ZAZ_ClientInfo") } });
    StoreMappingModule(manager(), "Forms", { { "BuildingForm", QStringLiteral("ZAZ_BuildingInfo") } });
    rebuild();

    // "lighting" and "Lighting" count as one module, shown in the spelling stored first. Neither
    // Forms nor the module of the default mappings is listed.
    EXPECT_EQ(mappings.GetModuleNames(), QStringList({ "lighting", "Pumps" }));
    // The list joins the mappings of both spellings, including the one for client records, and
    // gives the identifiers in lower case. It is sorted before comparing, so the test does not
    // depend on its order.
    QStringList lighting = mappings.GetListOfClassIdentifiersInModule("LIGHTING");
    lighting.sort();
    EXPECT_EQ(lighting, QStringList({ "bulb", "clientform", "tube" }));
    QStringList sameAsBulb = mappings.GetListOfClassIdentifiersInSameModule("BULB");
    sameAsBulb.sort();
    EXPECT_EQ(sameAsBulb, lighting);
    // An unknown identifier belongs to no module and gives an empty list, not an error.
    EXPECT_TRUE(mappings.GetListOfClassIdentifiersInSameModule("NoSuchClass").isEmpty());

    for (const char *identifier : { "DefaultClientInfoMapping", "DefaultBuildingInfoMapping" }) {
        const auto mapping = mappings.GetMapping(identifier);
        ASSERT_TRUE(mapping) << identifier;
        EXPECT_EQ(mapping->MappingModul, "Default");
        EXPECT_TRUE(mapping->Properties.empty());
        EXPECT_FALSE(mapping->IsControl);
    }
    // The default mappings can still be asked for by module name. This list is compared unsorted,
    // so the client mapping must come before the building one.
    EXPECT_EQ(mappings.GetListOfClassIdentifiersInModule("default"),
        QStringList({ "defaultclientinfomapping", "defaultbuildinginfomapping" }));
}

TEST_F(AreaItemClassMappingsTest, AMappingHeldAcrossARebuildStaysUsableAndTheTableShowsTheNewDefinitions)
{
    EXPECT_TRUE(mappings.GetMappings().isEmpty()); // not even the defaults before the first rebuild
    TIBF_AreaItemClassMappingModule *module
        = StoreMappingModule(manager(), "Lighting", { { "LED_Tube", {}, { { "F1", "Watts" } } } });
    rebuild();
    // Held across the second rebuild, so the mapping must stay alive through this handle once the
    // table has let go of it.
    const auto held = mappings.GetMapping("LED_Tube");

    // Without removing the first definition, the new LED_Tube would be a duplicate and be skipped,
    // and the table would go on showing Watts.
    manager().Remove(module);
    manager().Flush();
    StoreMappingModule(manager(), "Lighting", { { "LED_Tube", {}, { { "F2", "Lumen" } } } });
    rebuild();

    // A rebuild makes new mapping objects and leaves old ones as they were, so a caller that keeps
    // one must fetch it again to see new definitions.
    EXPECT_EQ(held->Properties.at(0)->Name, "Watts");
    EXPECT_EQ(mappings.GetMapping("LED_Tube")->Properties.at(0)->Name, "Lumen");
}

TEST_F(AreaItemClassMappingsTest, ThePairRebuildFillsTheProcessWideTablesValueListsFirst)
{
    StoreValueListMappings(manager(), { { "ZAZ_Color", "StringValue", "" } });
    StoreMappingModule(manager(), "Lighting", { { "LED_Tube", {}, { { "S100_1", "Color", "", "ZAZ_Color" } } } });
    // Fills the process-wide tables, not the fixture's own. HasValueList below can be true only if
    // ZAZ_Color was already known when the columns were built.
    RebuildClassMappings(manager());

    EXPECT_TRUE(valueListClassMappings.GetHasMapping("ZAZ_Color"));
    EXPECT_TRUE(areaItemClassMappings.GetMapping("LED_Tube")->Properties.at(0)->HasValueList);
}
