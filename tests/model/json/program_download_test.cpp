// Programs as the server delivers them, turned into stored programs. The record's packed texts
// (lookup tables, the report page) were made with Python's zlib and base64 modules.
#include "fixtures/model_links.h"
#include "fixtures/qt_print.h"
#include "fixtures/store_folder.h"
#include "model/ibf_program.h"
#include "model/json/json_marshaller.h"
#include "model/json/packed_text.h"
#include "model/json/program_download.h"
#include "model/json/program_models.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace kirn;

namespace {

// Gives a null JSON value when the record cannot be opened, which is why the first test asserts an
// object before it reads any keys.
OrderedJson fixtureJson()
{
    QFile file(QStringLiteral(QT_TESTCASE_SOURCEDIR "/json/fixtures/program_record.json"));
    if (!file.open(QIODevice::ReadOnly))
        return OrderedJson();
    return TextToJson(QString::fromUtf8(file.readAll()));
}

// The caller owns the record and has to keep it alive for as long as a raw pointer to it is in
// use.
std::unique_ptr<TVLXModel_Program> recordFrom(const OrderedJson &json)
{
    auto record = std::make_unique<TVLXModel_Program>();
    JsonToObject(json, *record);
    return record;
}

} // namespace

// Fills one program from the fixture record and checks its columns by kind: plain values, nested
// records kept as JSON text, records that were not sent, and packed texts.
TEST(ProgramDownloadTest, ARecordFillsEveryColumnAndNestedRecordsAreKeptAsTheirJson)
{
    const OrderedJson json = fixtureJson();
    ASSERT_TRUE(json.is_object());
    TIBF_Program program;
    // The record is a temporary that is gone after this statement, so the program has to hold its
    // own copies of everything checked below.
    FillProgramFromRecord(*recordFrom(json), program);

    EXPECT_EQ(program.Title(), QStringLiteral("Licht \u00e9t\u00e9 \"2026\""));
    EXPECT_EQ(program.Description(), "Programm");
    EXPECT_EQ(program.IsMultiFamily(), Nullable<bool>(true));
    EXPECT_EQ(program.UsesRecommendations(), Nullable<bool>(false)); // holds false, not no value
    EXPECT_EQ(program.IsMultiInstallerMode(), Nullable<bool>(true));
    EXPECT_EQ(program.IsHideOperatingScheduleFunctionality(), Nullable<bool>(true));
    EXPECT_EQ(program.TaxMaterial(), Nullable<double>(7.5));
    // A tax of zero is a value of its own and must not turn into a column without a value.
    EXPECT_EQ(program.TaxInstallation(), Nullable<double>(0));
    EXPECT_EQ(program.FilterColumn(), Nullable<QString>("ClientInfo.Zip"));
    EXPECT_EQ(program.ClientInfoClassIDForNewFiles(), Nullable<QString>("ClientForm"));
    EXPECT_EQ(program.SExpressionsBuildingInfoForNewFiles5(), Nullable<QString>("b5"));
    EXPECT_EQ(program.SExpressionsClientInfoForNewFiles2(), Nullable<QString>("c2"));
    EXPECT_EQ(program.SExpressionsClientInfoForNewFiles1(), Nullable<QString>(""));
    EXPECT_EQ(program.AllowedActionList(), Nullable<QString>("a,b"));
    // The expression is a nested record, and its column holds it as compact JSON text.
    EXPECT_EQ(program.TaxMaterialExpression(), Nullable<QString>("{\"_operator\":\"+\"}"));
    EXPECT_TRUE(program.SignableDocuments().isNull()); // not stored

    // Nested records come back as the documents the server sent, the measure library and the
    // logos with members no record of ours knows.
    struct Column {
        const char *key;
        QString text;
    };
    const Column columns[] = {
        { "permissions", program.ModulePermissions() },
        { "valueListValues", program.ValueListValues() },
        { "valueListOverrideManualEntries", program.ValueListOverrideManualEntries() },
        { "measures", program.MeasureLibrary().valueOrDefault() },
        { "fundingSources", program.FundingSources().valueOrDefault() },
        { "reports", program.Reports().valueOrDefault() },
        { "classIdentifiers", program.ClassIdentifiers() },
        { "Logos", program.Logos().valueOrDefault() },
    };
    for (const Column &column : columns) {
        SCOPED_TRACE(column.key);
        // Both sides are compared as parsed JSON, so differences in spacing between the stored
        // text and the fixture do not matter.
        EXPECT_EQ(TextToJson(column.text), json.at(column.key));
    }
    // Records the server did not send are "null", which counts as no value.
    EXPECT_EQ(program.AuditScriptItems(), Nullable<QString>("null"));
    EXPECT_EQ(program.AreaItemScripts(), Nullable<QString>("null"));

    // Packed texts are stored as received and unpack to the texts that were packed.
    EXPECT_EQ(program.ProgramLookupTables(),
        Nullable<QString>(QString::fromStdString(json.at("ProgramLookupTables").get<std::string>())));
    // The column itself stays packed; whoever reads the lookup tables has to call UnpackText
    // first.
    EXPECT_EQ(UnpackText(program.ProgramLookupTables().value()),
        Nullable<QString>(QStringLiteral("{\"simpleTables\":[{\"name\":\"Rates\",\"items\":[{\"key\":\"A\",\"value\":"
                                         "\"\u00c41\"}]}],\"dualTables\":[]}")));
    // The reports column is readable JSON, but the page inside it is packed. It therefore takes
    // two steps: parse the column into ProgramReports, then unpack the content of the report.
    const auto reports = DocumentFromJsonString<ProgramReports>(program.Reports().value());
    ASSERT_EQ(reports->reports.size(), 1);
    EXPECT_EQ(UnpackText(reports->reports.first()->content),
        Nullable<QString>(QStringLiteral("<html><body>Gr\u00fc\u00dfe \"Bericht\"</body></html>")));
}

// Stores two records in one call and finds them again by the identifiers passed beside them, not
// by anything inside the records.
TEST(ProgramDownloadTest, ProgramsAreStoredUnderTheirDescriptorsIdentifiersInOrder)
{
    StoreFolder folder;
    FakeApplicationLink application;
    TLocalDatabase store(folder.setup);
    OrderedJson first = fixtureJson();
    // A separate copy, so the new title below leaves the first record with the fixture's title,
    // and the two programs can be told apart.
    OrderedJson second = first;
    second["title"] = "Second";
    const auto firstRecord = recordFrom(first);
    const auto secondRecord = recordFrom(second);
    const QUuid firstId = QUuid::fromString(QStringLiteral("{11111111-0000-4000-8000-000000000001}"));
    const QUuid secondId = QUuid::fromString(QStringLiteral("{22222222-0000-4000-8000-000000000002}"));

    // Identifiers and records are paired by position: the first identifier gets the fixture's
    // title, the second gets "Second". The records are passed as raw pointers and remain owned by
    // the two unique pointers above.
    StoreDownloadedPrograms(*store.ObjectManager(), { firstId, secondId }, { firstRecord.get(), secondRecord.get() });
    // Cleared between storing and finding, so that the checks see what reached the store and not
    // objects left in memory. The manager is asked for again afterwards instead of being kept in a
    // variable.
    store.ClearObjectManager();

    const auto *stored = store.ObjectManager()->Find<TIBF_Program>(firstId);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->Title(), QStringLiteral("Licht \u00e9t\u00e9 \"2026\""));
    EXPECT_EQ(stored->ProgramLookupTables(),
        Nullable<QString>(QString::fromStdString(first.at("ProgramLookupTables").get<std::string>())));
    ASSERT_NE(store.ObjectManager()->Find<TIBF_Program>(secondId), nullptr);
    EXPECT_EQ(store.ObjectManager()->Find<TIBF_Program>(secondId)->Title(), "Second");
}

// Checks that Clone copies the whole chain from validator to expression to operand, and that a
// missing part stays missing.
TEST(ProgramDownloadTest, AValidatorCopyOwnsItsWholeExpression)
{
    auto source = std::make_unique<AreaItemPropertyValidator>();
    source->validateOnExisting = true;
    source->validator = std::make_unique<Expression>();
    source->validator->_operator = QStringLiteral(">");
    source->validator->_operand1 = std::make_unique<Operand>();
    source->validator->_operand1->_variable = QStringLiteral("Watts");

    const auto copy = AreaItemPropertyValidator::Clone(source.get());
    // The source is destroyed before the copy is examined. If the copy shared the expression or
    // its operand, the checks below would read freed memory.
    source.reset();
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->validateOnExisting);
    EXPECT_FALSE(copy->validateOnRecommended);
    ASSERT_NE(copy->validator, nullptr);
    EXPECT_EQ(copy->validator->_operator, ">");
    EXPECT_EQ(copy->validator->_operand1->_variable, "Watts");

    AreaItemPropertyValidator withoutExpression;
    withoutExpression.validateOnRecommended = true;
    const auto plainCopy = AreaItemPropertyValidator::Clone(&withoutExpression);
    EXPECT_TRUE(plainCopy->validateOnRecommended);
    // A validator without an expression gives a copy without one, not one with an empty
    // Expression, and cloning null gives null. Callers can pass optional validators without
    // testing them first.
    EXPECT_EQ(plainCopy->validator, nullptr);
    EXPECT_EQ(AreaItemPropertyValidator::Clone(nullptr), nullptr);
}
