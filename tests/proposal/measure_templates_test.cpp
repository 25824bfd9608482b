/*
 * Checks which measure lists TMeasureTemplates offers for a case and what they contain. SetFile
 * appends pointers to lists that live elsewhere: the library installed in the application for the
 * file's program, then the shared custom measures unless the caller leaves them out. The tests
 * therefore compare addresses, and they install the custom measures and the program libraries
 * before calling SetFile. The remaining tests pin the JSON of the custom measures and the way
 * precondition scopes are sorted into file, area, item class or none.
 */
#include "proposal/measure_templates.h"

#include "model/ibf_file.h"
#include "model/ibf_program.h"
#include "model/json/json_marshaller.h"
#include "proposal/engine_test_application.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace kirn {
namespace {

TEST(MeasureTemplatesTest, TheFourCustomMeasuresInTheirOrder)
{
    TMeasures measures;
    TMeasureTemplates::AddCustomMeasures(measures);
    ASSERT_EQ(measures.items.count(), 4);

    // Goes into the expected text as bare JSON, so scopeHandling has to be written as an object
    // and not as a quoted string. The two measures without control handling expect a JSON null in
    // the same place.
    const char *const controlsScope = R"({"allowExistingItems":true,"allowItemsFromMultipleMeasures":true})";
    const struct {
        const char *title;
        const char *description;
        bool singleArea;
        const char *scopeHandling;
    } expected[] = {
        { "Custom Measure", "This measure is not part of a program. Use it to create your own measure if needed", false,
            "null" },
        { "Custom Area Measure",
            "This measure is not part of a program. \rUse it to create your own measure if needed. \rThis measure is "
            "specific to one area.",
            true, "null" },
        { "Custom Control Measure",
            "This measure is not part of a program.\rUse it to create your own measure if needed.\rThis measure allows "
            "creating control measures.",
            false, controlsScope },
        { "Custom Area Control Measure",
            "This measure is not part of a program.\rUse it to create your own measure if needed.\rThis measure allows "
            "creating control measures for a single area.",
            true, controlsScope },
    };
    // The braces and upper-case digits are part of the expectation: the same identifier in lower
    // case or without braces fails.
    const QRegularExpression guidText(
        QStringLiteral("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$"));
    for (int i = 0; i < 4; ++i) {
        const Measure *measure = measures.items.at(i);
        EXPECT_TRUE(guidText.match(measure->id).hasMatch()) << measure->id.toStdString();
        // Everything the measure writes, its identifier aside.
        OrderedJson written = ObjectToJson(*measure);
        written.erase("id");
        // Title and description pass through dump(), which adds the quotes and escapes the \r
        // characters; a raw carriage return inside a JSON string would not parse. The
        // four-argument arg() fills all places in one pass, so inserted text is never searched for
        // further place markers.
        const QString text = QStringLiteral(
            R"({"templateMeasureID":"","collectorMeasureID":"","programID":"","title":%1,"description":%2,)"
            R"("preCondition":"None","postCondition":"None","uniqueMeasureCode":"Custom","userRemark":"",)"
            R"("measureType":"Custom","preConditionParseTree":null,"postConditionParseTree":null,)"
            R"("preConditionScope":"","postConditionScope":"","areaItemClassHandling":null,"scopeHandling":%3,)"
            R"("controlPlacement":"","isSingleAreaMeasure":%4,"singleAreaID":"","lockMeasureKeyAspects":false,)"
            R"("scopeMeasureID":[],"transformations":[],"manualIncentives":[],"calculatedIncentives":[],)"
            R"("lifeTimeInYears":0,"automaticAreaItems":[],"usage":"","preConditionDataRequirements":[]})")
                                 .arg(QString::fromStdString(OrderedJson(expected[i].title).dump()),
                                     QString::fromStdString(OrderedJson(expected[i].description).dump()),
                                     QString::fromUtf8(expected[i].scopeHandling),
                                     expected[i].singleArea ? QStringLiteral("true") : QStringLiteral("false"));
        EXPECT_EQ(written, TextToJson(text)) << expected[i].title;
    }

    // Each installation makes new identifiers.
    TMeasures again;
    TMeasureTemplates::AddCustomMeasures(again);
    for (int i = 0; i < 4; ++i)
        EXPECT_NE(again.items.at(i)->id, measures.items.at(i)->id);
}

TEST(MeasureTemplatesTest, WithoutACaseOnlyTheCustomMeasures)
{
    MeasureHelper::InstallCustomMeasures();
    TMeasureTemplates templates;
    templates.SetFile(nullptr, false);
    ASSERT_EQ(templates.measures.size(), 1);
    // Compares addresses: the templates refer to the shared list itself and not to a copy of it.
    EXPECT_EQ(templates.measures.first(), &customMeasures());
    EXPECT_EQ(templates.measures.first()->items.first()->title, QStringLiteral("Custom Measure"));
    // The custom measures name no item class.
    EXPECT_TRUE(templates.GetProgramClassIdentifiers().isEmpty());

    TMeasureTemplates withoutCustom;
    // Without a file there is no program library, so leaving out the custom measures as well gives
    // an empty list and no error.
    withoutCustom.SetFile(nullptr, true);
    EXPECT_TRUE(withoutCustom.measures.isEmpty());
}

TEST(MeasureTemplatesTest, ScopesAndTheItemClassesOfThePreconditions)
{
    // Code 0 is the file scope, 1 the area scope, 2 any other text and 3 an empty one. Letter case
    // is ignored but blanks are not trimmed, so " scopefile" with its leading blank counts as an
    // item class.
    const struct {
        const char *scope;
        int code;
    } scopes[] = { { "scopefile", 0 }, { "ScopeFile", 0 }, { "SCOPEAREA", 1 }, { "scopearea", 1 }, { "LampFixture", 2 },
        { " scopefile", 2 }, { "", 3 } };
    TMeasureTemplates templates;
    for (const auto &s : scopes)
        EXPECT_EQ(templates.GetMeasureScope(QString::fromUtf8(s.scope)), s.code) << s.scope;

    // Only LampFixture survives from this list: lampfixture repeats it in another case, scopeArea,
    // scopefile and the empty scope name no class, and Pump stands in the postcondition, which is
    // not read. The second list adds Motor, while LAMPFIXTURE is a repeat across lists. The first
    // spelling met is the one returned.
    TMeasures first;
    JsonStringToObject(
        QStringLiteral(R"({"items":[{"preConditionScope":"LampFixture"},{"preConditionScope":"lampfixture"},)"
                       R"({"preConditionScope":"scopeArea"},{"preConditionScope":""},)"
                       R"({"preConditionScope":"scopefile","postConditionScope":"Pump"}]})"),
        first);
    TMeasures second;
    JsonStringToObject(
        QStringLiteral(R"({"items":[{"preConditionScope":"Motor"},{"preConditionScope":"LAMPFIXTURE"}]})"), second);
    templates.measures = { &first, &second };
    EXPECT_EQ(templates.GetProgramClassIdentifiers(),
        (QStringList { QStringLiteral("LampFixture"), QStringLiteral("Motor") }));
}

TEST(MeasureTemplatesTest, TheLibraryOfTheCaseProgramComesFirst)
{
    MeasureHelper::InstallCustomMeasures();
    TestEngineApplication application;
    TIBF_Program withLibrary;
    withLibrary.SetID(QUuid::fromString(QStringLiteral("{5E2F0000-0000-4000-8000-0000000000A1}")));
    withLibrary.SetMeasureLibrary(QStringLiteral(R"({"items":[{"id":"L1","preConditionScope":"Motor"}]})"));
    TIBF_Program emptyText;
    emptyText.SetID(QUuid::fromString(QStringLiteral("{5E2F0000-0000-4000-8000-0000000000A2}")));
    TIBF_Program notInstalled;
    notInstalled.SetID(QUuid::fromString(QStringLiteral("{5E2F0000-0000-4000-8000-0000000000A3}")));
    notInstalled.SetMeasureLibrary(QStringLiteral(R"({"items":[]})"));
    // Both programs get the same installed list, so the emptyText case shows that an installed
    // list is not enough: the program must carry library text too. notInstalled is the reverse,
    // with text but no installed list.
    for (const TIBF_Program *program : { &withLibrary, &emptyText }) {
        auto library = std::make_unique<TMeasures>();
        JsonStringToObject(QStringLiteral(R"({"items":[{"id":"L1","preConditionScope":"Motor"}]})"), *library);
        application.programsMeasures[program->ID()] = std::move(library);
    }
    // Taken after the move into programsMeasures, which owns the list from then on; the pointer is
    // valid as long as that entry stays.
    TMeasures *installed = application.programsMeasures[withLibrary.ID()].get();

    const struct {
        TIBF_Program *program;
        bool ignoreCustomMeasures;
        QList<TMeasures *> lists;
    } cases[] = {
        { &withLibrary, false, { installed, &customMeasures() } },
        { &withLibrary, true, { installed } },
        { &emptyText, false, { &customMeasures() } },
        { &notInstalled, false, { &customMeasures() } },
        { nullptr, true, {} },
    };
    for (const auto &c : cases) {
        TIBF_File file;
        file.Set_Program(c.program);
        TMeasureTemplates templates;
        templates.SetFile(&file, c.ignoreCustomMeasures);
        EXPECT_EQ(templates.measures, c.lists);
    }

    TIBF_File file;
    file.Set_Program(&withLibrary);
    TMeasureTemplates templates;
    templates.SetFile(&file, false);
    EXPECT_EQ(templates.GetProgramClassIdentifiers(), QStringList { QStringLiteral("Motor") });
    // The list grows with every call.
    templates.SetFile(&file, true);
    // Two lists from the first call, library and custom, plus the library again from the second
    // make three. Code that needs only the lists of one file has to start with a new object, as
    // the loop above does.
    EXPECT_EQ(templates.measures.size(), 3);
}

} // namespace
} // namespace kirn
