// What a program permits: item classes, the properties of a class and their validators.
#include "fixtures/log_capture.h"
#include "fixtures/qt_print.h"
#include "model/area_item_permissions.h"
#include "model/ibf_program.h"
#include "model/json/program_models.h"
#include "model/model_services.h"

#include <gtest/gtest.h>

using namespace kirn;

namespace {

// Installs itself as the global model services when built and installs nullptr when destroyed, so
// two recorders whose lifetimes overlap would cut each other off. A test has to create it before
// the call whose messages it wants to see.
class MessageRecorder : public ModelServices {
public:
    MessageRecorder() { InstallModelServices(this); }
    ~MessageRecorder() override { InstallModelServices(nullptr); }
    void ShowMessage(const QString &message) const override { messages.append(message); }
    // Mutable because ShowMessage is const in the interface and still has to append here.
    mutable QStringList messages;
};

// A validator whose expression is named by its operator, so that a test can tell them apart.
QString validator(bool onExisting, bool onRecommended, const char *name)
{
    // The three values are filled in by a single arg call, so inserted text is not searched for
    // placeholders again. For example, validator(true, false, "first") gives
    // {"validateOnExisting":true,"validateOnRecommended":false,"validator":{"_operator":"first"}}.
    return QStringLiteral(R"({"validateOnExisting":%1,"validateOnRecommended":%2,"validator":{"_operator":"%3"}})")
        .arg(QLatin1String(onExisting ? "true" : "false"), QLatin1String(onRecommended ? "true" : "false"),
            QLatin1String(name));
}

// Maps a null expression to "none", so that one text column in a case table can say both that no
// validator applies and which one does.
QString operatorOf(const Expression *expression)
{
    return expression ? expression->_operator : QStringLiteral("none");
}

} // namespace

TEST(AreaItemPermissionsTest, WithoutProgramEverythingIsAllowed)
{
    TAreaItemPermissions permissions;
    // A null program is valid input and means no restriction. The property list is still empty and
    // no validator exists, so being allowed must not be confused with being listed.
    permissions.SetPermissionsForProgram(nullptr);
    EXPECT_TRUE(permissions.allowAllItems());
    EXPECT_TRUE(permissions.IsAllowedAreaItemClass("Anything"));
    EXPECT_TRUE(permissions.IsAllowedAreaItemProperty("Anything", "F1"));
    EXPECT_TRUE(permissions.GetProgramPermissionProperties("Anything").isEmpty());
    EXPECT_FALSE(permissions.HasProgramPropertyPermissions("Anything"));
    EXPECT_EQ(permissions.GetAreaItemPropertyValidator("Anything", "F1", true, false), nullptr);
}

TEST(AreaItemPermissionsTest, ClassIdentifiersAllowTheirClassesAndTheDefaultMappingsInAnyCase)
{
    TIBF_Program program;
    program.SetClassIdentifiers(R"({"items":["LED_Tube"]})");
    TAreaItemPermissions permissions;
    permissions.SetPermissionsForProgram(&program);

    struct Case {
        const char *className;
        bool allowed;
    };
    // The identifier is stored as LED_Tube, so the first two rows match only if case is ignored.
    // The two mapping classes are absent from the list and pass all the same, while Pump shows
    // that the list does restrict.
    const Case cases[] = { { "led_tube", true }, { "LED_TUBE", true }, { "DefaultClientInfoMapping", true },
        { "DEFAULTBUILDINGINFOMAPPING", true }, { "Pump", false } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.className);
        EXPECT_EQ(permissions.IsAllowedAreaItemClass(c.className), c.allowed);
        // No ModulePermissions are set here, so the answer for a property follows the answer for
        // its class.
        EXPECT_EQ(permissions.IsAllowedAreaItemProperty(c.className, "F1"), c.allowed);
    }
}

TEST(AreaItemPermissionsTest, PropertyPermissionsWithoutClassIdentifiersAllowNothing)
{
    TIBF_Program program;
    // Pump.Flow is listed, yet it stays forbidden: a property entry refines a class that the class
    // identifiers already allow and cannot admit one by itself.
    program.SetModulePermissions(
        QStringLiteral(R"({"areaItemProperties":[{"typeName":"Pump","propertyName":"Flow"}]})"));
    TAreaItemPermissions permissions;
    permissions.SetPermissionsForProgram(&program);
    EXPECT_FALSE(permissions.allowAllItems());
    EXPECT_FALSE(permissions.IsAllowedAreaItemClass("Pump"));
    EXPECT_FALSE(permissions.IsAllowedAreaItemProperty("Pump", "Flow"));
    EXPECT_TRUE(permissions.GetProgramPermissionProperties("Pump").isEmpty());
}

TEST(AreaItemPermissionsTest, PropertyListsOrderAndValidatorsOfAProgram)
{
    // Has to exist before SetPermissionsForProgram, because the message about the duplicate is
    // shown while the permissions are being built.
    MessageRecorder services;
    TIBF_Program program;
    program.SetClassIdentifiers(R"({"items":["LED_Tube","Pump","Fan"]})");
    // LED_Tube.Watts is listed twice in different case, with different validators, so the second
    // entry counts as a duplicate. Fan is listed as a type without properties, and Pump has one
    // property whose validator has both flags off.
    program.SetModulePermissions(
        QStringLiteral(R"({"moduleNames":["Lighting"],"areaItemTypes":["Fan"],
        "areaItemProperties":[
          {"typeName":"LED_Tube","propertyName":"Watts","validator":%1},
          {"typeName":"led_tube","propertyName":"Color","validator":null},
          {"typeName":"LED_Tube","propertyName":"WATTS","validator":%2},
          {"typeName":"Pump","propertyName":"Flow","validator":%3}]})")
            .arg(validator(true, false, "first"), validator(true, true, "second"), validator(false, false, "flow")));
    TAreaItemPermissions permissions;
    permissions.SetPermissionsForProgram(&program);

    // Names come back in lower case and in listing order, and the duplicate keeps its place:
    // Watts, Color, WATTS become watts, color, watts. Only the validator of the repeated entry is
    // dropped.
    EXPECT_EQ(permissions.GetProgramPermissionProperties("LED_TUBE"), QStringList({ "watts", "color", "watts" }));
    EXPECT_TRUE(permissions.HasProgramPropertyPermissions("led_tube"));
    // Comparing the whole list also proves that nothing else in the permissions caused a message.
    // The text is matched exactly, including the two spaces after "allowed" and the lower-case
    // names.
    EXPECT_EQ(services.messages,
        QStringList({ "Skipped Program ModulePermissions - duplicates not allowed  for classidentifier led_tube and "
                      "property watts" }));

    struct PropertyCase {
        const char *className;
        const char *property;
        bool allowed;
    };
    // One listed property is enough to shut out the others of its class: Pump lists Flow, so Head
    // is refused. Heater.Flow fails earlier, at the class.
    const PropertyCase properties[] = {
        { "LED_Tube", "WATTS", true }, { "led_tube", "Color", true }, { "LED_Tube", "Lumen", false },
        { "Fan", "Speed", true }, // listed without properties: all of them
        { "Pump", "Flow", true }, { "Pump", "Head", false },
        { "Heater", "Flow", false }, // not among the class identifiers
    };
    for (const PropertyCase &c : properties) {
        SCOPED_TRACE(std::string(c.className) + "." + c.property);
        EXPECT_EQ(permissions.IsAllowedAreaItemProperty(c.className, c.property), c.allowed);
    }
    // An empty list for an allowed class means no limit, not that nothing is permitted: Fan.Speed
    // passed above. Code that searches this list itself would get that case wrong.
    EXPECT_TRUE(permissions.GetProgramPermissionProperties("Fan").isEmpty());
    EXPECT_FALSE(permissions.HasProgramPropertyPermissions("Fan"));

    struct ValidatorCase {
        const char *className;
        const char *property;
        bool forRecommended;
        const char *expression;
    };
    // The first Watts validator applies to existing items only, the second to both kinds. Asking
    // for a recommended item must therefore give "none"; "second" would mean that the duplicate
    // had replaced or supplemented the first.
    const ValidatorCase validators[] = {
        { "led_tube", "watts", false, "first" }, // the first listing's validator stays
        { "LED_TUBE", "Watts", true, "none" },
        { "LED_Tube", "Color", false, "none" }, // listed without validator
        { "Pump", "Flow", false, "flow" }, // both flags false: for either kind of item
        { "Pump", "Flow", true, "flow" },
        { "Fan", "Speed", false, "none" },
    };
    for (const ValidatorCase &c : validators) {
        SCOPED_TRACE(std::string(c.className) + "." + c.property + (c.forRecommended ? " recommended" : " existing"));
        // The two flags are always opposite here, so each query asks about exactly one kind of
        // item.
        EXPECT_EQ(operatorOf(permissions.GetAreaItemPropertyValidator(
                      c.className, c.property, !c.forRecommended, c.forRecommended)),
            QString::fromLatin1(c.expression));
    }
}

TEST(AreaItemPermissionsTest, ValidatorFlagsDecideForWhichItemsTheExpressionApplies)
{
    struct Case {
        bool onExisting;
        bool onRecommended;
        bool forExisting;
        bool forRecommended;
    };
    // A flag limits the expression to its kind of item, but with both off there is no limit, so
    // the last row gives the same result as the first.
    const Case cases[] = {
        { true, true, true, true },
        { true, false, true, false },
        { false, true, false, true },
        { false, false, true, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "existing " << c.onExisting << ", recommended " << c.onRecommended);
        // Program and permissions are built anew for each row, so no validator from an earlier row
        // can answer.
        TIBF_Program program;
        program.SetClassIdentifiers(R"({"items":["Pump"]})");
        program.SetModulePermissions(
            QStringLiteral(R"({"areaItemProperties":[{"typeName":"Pump","propertyName":"Flow","validator":%1}]})")
                .arg(validator(c.onExisting, c.onRecommended, "v")));
        TAreaItemPermissions permissions;
        permissions.SetPermissionsForProgram(&program);
        EXPECT_EQ(permissions.GetAreaItemPropertyValidator("Pump", "Flow", true, false) != nullptr, c.forExisting);
        EXPECT_EQ(permissions.GetAreaItemPropertyValidator("Pump", "Flow", false, true) != nullptr, c.forRecommended);
    }
}

TEST(AreaItemPermissionsTest, AColumnThatIsNotJsonIsLoggedAndAllowsEverything)
{
    struct Case {
        const char *column;
        QString classIdentifiers;
        QString modulePermissions;
    };
    // In the second row the class identifiers are valid and would allow only Pump. Heater is still
    // allowed below, so one unreadable column lifts the restrictions of the other as well.
    const Case cases[] = {
        { "ClassIdentifiers", QStringLiteral("not json"), QString() },
        { "ModulePermissions", QStringLiteral(R"({"items":["Pump"]})"), QStringLiteral("{\"areaItemTypes\":") },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.column);
        // Created per row, so that the count below sees only the lines of this column.
        LogCapture log;
        TIBF_Program program;
        program.SetID(QUuid::fromString(QStringLiteral("{0A1B2C3D-0000-4000-8000-000000000001}")));
        program.SetClassIdentifiers(c.classIdentifiers);
        program.SetModulePermissions(c.modulePermissions);
        TAreaItemPermissions permissions;
        permissions.SetPermissionsForProgram(&program);
        EXPECT_TRUE(permissions.allowAllItems());
        EXPECT_TRUE(permissions.IsAllowedAreaItemProperty("Heater", "Flow"));
        const QStringList lines = log.linesWith(QString::fromLatin1(c.column));
        // Stops the test on any other count, since the checks below index the first line.
        ASSERT_EQ(lines.size(), 1);
        EXPECT_TRUE(lines[0].contains("TIBF_Program")) << lines[0].toStdString();
        // The comparison is case-sensitive, so the log has to show the id in braces and upper
        // case, whereas QUuid::toString gives lower case.
        EXPECT_TRUE(lines[0].contains("{0A1B2C3D-0000-4000-8000-000000000001}")) << lines[0].toStdString();
    }
}
