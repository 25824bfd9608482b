// Which editor a property gets: its exact operating-schedule name first, then its data type in any
// letter case, with or without a value list.
#include "screens/editors/layout_strategy.h"

#include "helpers/error.h"
#include "model/area_item_class_mappings.h"

#include <gtest/gtest.h>

namespace kirn {
namespace {

TEST(EditorKindTest, TheNameThenTheDataTypeChoosesTheEditor)
{
    const struct {
        const char *name;
        const char *dataType;
        bool hasValueList;
        EditorKind kind;
    } cases[] = {
        { "Operating_Schedule", "Nullable<System.string>", false, EditorKind::OperatingSchedule },
        { "Default_Operating_Schedule", "Nullable<System.Double>", true, EditorKind::OperatingSchedule },
        // The names are compared exactly: another letter case goes by the data type.
        { "operating_schedule", "Nullable<System.Double>", false, EditorKind::NullableDouble },
        { "Hours", "OperatingSchedule", false, EditorKind::OperatingSchedule },
        { "Watts", "NULLABLE<SYSTEM.DOUBLE>", false, EditorKind::NullableDouble },
        { "Count", "Nullable<System.Integer>", false, EditorKind::NullableInteger },
        { "Dimmable", "Nullable<System.Boolean>", false, EditorKind::NullableBoolean },
        { "Lamp", "Nullable<System.string>", false, EditorKind::NullableString },
        { "Name", "string", false, EditorKind::String },
        { "Count", "Integer", false, EditorKind::Integer },
        { "Factor", "Double", false, EditorKind::Double },
        { "Same", "Boolean", false, EditorKind::Bool },
        { "Installed", "TDateTime", false, EditorKind::Date },
        { "Mounting", "string", true, EditorKind::ValueListString },
        { "Mounting", "Nullable<System.string>", true, EditorKind::NullableValueListString },
        { "Count", "Integer", true, EditorKind::ValueListInteger },
        { "Count", "Nullable<System.Integer>", true, EditorKind::NullableValueListInteger },
        { "Factor", "Double", true, EditorKind::ValueListDouble },
        { "Factor", "Nullable<System.Double>", true, EditorKind::NullableValueListDouble },
    };
    for (const auto &c : cases) {
        TAreaItemPropertyMappingAccessor property;
        property.Name = QString::fromLatin1(c.name);
        property.DataType = QString::fromLatin1(c.dataType);
        property.HasValueList = c.hasValueList;
        EXPECT_EQ(EditorKindOf(property), c.kind) << c.name << " " << c.dataType;
    }
}

TEST(EditorKindTest, UnsupportedTypesNameTheProperty)
{
    const struct {
        const char *dataType;
        bool hasValueList;
        const char *message;
    } cases[] = {
        { "Nullable<System.Boolean>", true, "Unsupported value list property type: Price" },
        { "TDateTime", true, "Unsupported value list property type: Price" },
        { "System.Nullable<System.Double>", false, "Unkown property type: Price" },
    };
    for (const auto &c : cases) {
        TAreaItemPropertyMappingAccessor property;
        property.Name = QStringLiteral("Price");
        property.DataType = QString::fromLatin1(c.dataType);
        property.HasValueList = c.hasValueList;
        try {
            EditorKindOf(property);
            ADD_FAILURE() << c.dataType;
        } catch (const Error &error) {
            EXPECT_EQ(error.message(), QString::fromLatin1(c.message));
        }
    }
}

} // namespace
} // namespace kirn
