// Which editor a property gets: its exact operating-schedule name first, then its data type in any
// letter case, with or without a value list.
#include "screens/editors/layout_strategy.h"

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

// A type the editors do not know, as a server may name it ("Integer" for a column it maps with
// its own name), is shown as text, read-only, rather than failing the whole form.
TEST(EditorKindTest, TypesTheEditorsDoNotKnowAreShownAsText)
{
    const struct {
        const char *dataType;
        bool hasValueList;
    } cases[] = {
        { "Nullable<System.Boolean>", true },
        { "TDateTime", true },
        { "System.Nullable<System.Double>", false },
        { "System.Integer", false },
    };
    for (const auto &c : cases) {
        TAreaItemPropertyMappingAccessor property;
        property.Name = QStringLiteral("Price");
        property.DataType = QString::fromLatin1(c.dataType);
        property.HasValueList = c.hasValueList;
        EXPECT_EQ(EditorKindOf(property), EditorKind::ReadOnlyText) << c.dataType;
    }
}

} // namespace
} // namespace kirn
