/*
 * Checks the validators that a program's module permissions attach to the mapped properties of an
 * LED item. The fixture writes three validators and the class identifiers into the program, lets
 * the permissions object read the program and hands that object to the application. The tests then
 * ask one validation object about single properties and about the whole item, which starts with
 * the lamp T8 and 32 watts. What they change on the way is the item's wattage or its class
 * identifier.
 */
#include "rules/validation.h"

#include "app/vo_application.h"
#include "model/area_item_class_mapping_accessor.h"
#include "model/area_item_permissions.h"
#include "rules_case_fixture.h"

#include <gtest/gtest.h>

using namespace kirn;
using namespace rules_test;

namespace {

// The program validates Watts (> 0) on existing items and Lamp (not empty) on recommended items,
// and allows only Watts, Lamp and Label for LED items.
class ValidationTest : public RulesCase {
protected:
    ValidationTest()
    {
        program->SetModulePermissions(QStringLiteral(R"({"areaItemProperties":[
            {"typeName":"LED","propertyName":"Watts","validator":{"validateOnExisting":true,"validateOnRecommended":false,
              "validator":{"_operator":">","_operand1":{"_type":"variable","_variable":"Watts"},
                           "_operand2":{"_type":"literal","_literal":"0"}}}},
            {"typeName":"LED","propertyName":"Lamp","validator":{"validateOnExisting":false,"validateOnRecommended":true,
              "validator":{"_operator":"<>","_operand1":{"_type":"variable","_variable":"Lamp"},
                           "_operand2":{"_type":"literal","_literal":""}}}},
            {"typeName":"LED","propertyName":"Label","validator":{"validateOnExisting":true,"validateOnRecommended":true,
              "validator":{"_operator":"==","_operand1":{"_type":"variable","_variable":"NoSuchKey"},
                           "_operand2":{"_type":"literal","_literal":"x"}}}}]})"));
        program->SetClassIdentifiers(QStringLiteral(R"({"items":["LED"]})"));
        // Both JSON texts must be on the program before it is handed to the permissions object.
        permissions.SetPermissionsForProgram(program);
        application.permissions = &permissions;
    }
    // The application member is declared before the permissions and so is destroyed after them;
    // without this reset it would hold a pointer to an object already gone.
    ~ValidationTest() override { application.permissions = nullptr; }

    const TAreaItemPropertyMappingAccessor &property(const char *name)
    {
        // The pointer is followed without a test, so a name must be one the LED mapping knows,
        // such as Watts or Lamp.
        return *mapping.GetPropertyAccessorByString(QString::fromLatin1(name));
    }

    TVOApplication application;
    TAreaItemPermissions permissions;
    // The base class is built before this member, so the mappings have already been rebuilt when
    // LED is looked up.
    TAreaItemClassMappingAccessor mapping { QStringLiteral("LED") };
    TValidation validation;
};

TEST_F(ValidationTest, PropertiesAreRequiredPerKindOfItem)
{
    const struct {
        const char *property;
        bool forRecommended;
        bool required;
    } cases[] = {
        { "Watts", false, true },
        { "Watts", true, false },
        { "Lamp", false, false },
        { "Lamp", true, true },
        { "Label", false, true },
        { "Summary", false, false },
    };
    for (const auto &c : cases)
        EXPECT_EQ(validation.IsPropertyRequired(item, property(c.property), c.forRecommended), c.required)
            << c.property << " " << c.forRecommended;
}

TEST_F(ValidationTest, ABrokenValidatorGivesOneErrorResult)
{
    QList<TValidationResultObject> results;
    EXPECT_TRUE(validation.IsValidProperty(item, property("Watts"), results, false));
    EXPECT_TRUE(results.isEmpty());

    // The operator is a strict greater-than: 32 passes above, while 0 > 0 is false and breaks the
    // rule.
    item->SetF(1, 0.0);
    EXPECT_FALSE(validation.IsValidProperty(item, property("Watts"), results, false));
    ASSERT_EQ(results.size(), 1);
    EXPECT_EQ(results.at(0).bo, item);
    EXPECT_EQ(results.at(0).validatedProperty, nullptr);
    EXPECT_EQ(results.at(0).MessageHeadline, QStringLiteral("Watts is required"));
    EXPECT_EQ(results.at(0).MessageBody, QStringLiteral("Failed: Watts > \"0\""));
    EXPECT_EQ(results.at(0).level, TRuleResultType::rrtError);

    // The same property of a recommended item has no validator.
    EXPECT_TRUE(validation.IsValidProperty(item, property("Watts"), results, true));
    // The list is not emptied between calls: the one error from above is still there, and the
    // broken Label validator adds a second.
    EXPECT_EQ(results.size(), 1);
    // A validator that cannot evaluate breaks its rule.
    EXPECT_FALSE(validation.IsValidProperty(item, property("Label"), results, true));
    EXPECT_EQ(results.size(), 2);
}

TEST_F(ValidationTest, WholeObjectsAreValidatedOverTheAllowedProperties)
{
    // Label's validator always fails, but Label comes after Watts and Lamp in the mapping.
    EXPECT_FALSE(validation.IsValidProperties(item, false));
    EXPECT_TRUE(validation.ContainsAnyValidators(item, false));
    EXPECT_TRUE(validation.IsValidProperties(nullptr, false));
    EXPECT_FALSE(validation.ContainsAnyValidators(nullptr, false));

    // Both texts start filled, so finding them empty shows that the call cleared them, while the
    // level keeps its warning.
    QString headline = QStringLiteral("x");
    QString body = QStringLiteral("y");
    TRuleResultType level = TRuleResultType::rrtWarning;
    EXPECT_FALSE(validation.validator->IsRuleBrokenForBO(item, headline, body, level));
    EXPECT_TRUE(headline.isEmpty() && body.isEmpty());
    EXPECT_EQ(level, TRuleResultType::rrtWarning);

    // An item without a valid mapping has nothing to validate.
    item->SetClassIdentifier(QStringLiteral("Unknown"));
    EXPECT_TRUE(validation.IsValidProperties(item, false));
    EXPECT_FALSE(validation.ContainsAnyValidators(item, false));
}

} // namespace
