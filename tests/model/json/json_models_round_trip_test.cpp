// Every JSON model reads a stored text and writes back an equal document, keys in the stored order.
#include "model/json/area_item_note_helper.h"
#include "model/json/audit_scripts.h"
#include "model/json/dynamic_ui_configuration.h"
#include "model/json/dynamic_visibilities.h"
#include "model/json/funding_sources.h"
#include "model/json/global_properties.h"
#include "model/json/installation_models.h"
#include "model/json/json_marshaller.h"
#include "model/json/measure_result_dtos.h"
#include "model/json/measures.h"
#include "model/json/notes_models.h"
#include "model/json/program_expressions.h"
#include "model/json/proposals.h"
#include "model/json/signable_documents.h"
#include "model/json/transformation_groups.h"

#include <QFile>

#include <gtest/gtest.h>

namespace kirn {
namespace {

// Pairs a fixture file with the model that reads it. The model is held as a pointer to its
// staticClassInfo function, so building the parameter list does not call it; the test does.
struct RoundTripCase {
    const char *fixture;
    const ClassInfo &(*modelClass)();
};

// Gives an empty string when the file cannot be opened, so a caller has to check for that before
// parsing. Trimming drops a line break at the end of the file, which is not part of the document.
QString fixtureText(const char *name)
{
    // The source directory is a string literal joined to the path at compile time, so the fixtures
    // are found whatever the working directory is.
    QFile file(QStringLiteral(QT_TESTCASE_SOURCEDIR "/json/fixtures/") + QString::fromUtf8(name));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll()).trimmed();
}

class JsonModelRoundTripTest : public testing::TestWithParam<RoundTripCase> { };

TEST_P(JsonModelRoundTripTest, ReadsAndWritesBackAnEqualDocument)
{
    const QString text = fixtureText(GetParam().fixture);
    // Stops here on a missing fixture. Empty text would otherwise be taken as an empty document by
    // the reader, and the failure would point at the model instead of the file.
    ASSERT_FALSE(text.isEmpty());
    // The instance is handled through ReflectedObject alone, so this one body serves each model in
    // the list below.
    std::unique_ptr<ReflectedObject> model = GetParam().modelClass().createInstance();
    JsonStringToObject(text, *model);
    const QString written = ObjectToJsonString(*model);
    // Same keys in the same order with the same values.
    EXPECT_EQ(TextToJson(written), TextToJson(text)) << written.toStdString();
    // Comparing the dumped texts is stricter than comparing the values: 2 and 2.0 are equal as
    // JSON numbers but are dumped differently, so a number that changed its form fails here.
    EXPECT_EQ(TextToJson(written).dump(), TextToJson(text).dump());
}

// A new model joins the test with one entry here and a file of that name in json/fixtures.
INSTANTIATE_TEST_SUITE_P(Models, JsonModelRoundTripTest,
    testing::Values(RoundTripCase { "dynamic_visibilities.json", &JSONDynamicVisibilities::staticClassInfo },
        RoundTripCase { "dynamic_ui_configuration.json", &JSONDynamicUIConfiguration::staticClassInfo },
        RoundTripCase { "lost_materials.json", &JSONModel_LostMaterials::staticClassInfo },
        RoundTripCase { "additional_materials.json", &JSONModel_AdditionalMaterials::staticClassInfo },
        RoundTripCase { "installer_ids.json", &JSONModel_InstallerIDs::staticClassInfo },
        RoundTripCase { "additional_note.json", &JSONModel_AdditionalNote::staticClassInfo },
        RoundTripCase { "material_check_states.json", &TMaterialCheckStates::staticClassInfo },
        RoundTripCase { "global_properties.json", &GlobalProperties::staticClassInfo },
        RoundTripCase { "audit_scripts.json", &JSONAuditScripts::staticClassInfo },
        RoundTripCase { "audit_script_data.json", &JSONAuditScriptDataArray::staticClassInfo },
        RoundTripCase { "audit_step_state.json", &JSONAuditStepStateData::staticClassInfo },
        RoundTripCase { "program_expressions.json", &JSONProgramExpressions::staticClassInfo },
        RoundTripCase { "program_reports.json", &ProgramReports::staticClassInfo },
        RoundTripCase { "area_item_notes.json", &TAreaItemNotes::staticClassInfo },
        RoundTripCase { "notes.json", &JSONNotes::staticClassInfo },
        RoundTripCase { "local_notes.json", &JSONLocalNotesWithClassIdentifiers::staticClassInfo },
        RoundTripCase { "pdf_annotation.json", &TJSONPDFAnnotation::staticClassInfo },
        RoundTripCase { "signable_documents.json", &TSignableDocuments::staticClassInfo },
        RoundTripCase { "measures.json", &TMeasures::staticClassInfo },
        RoundTripCase { "proposals.json", &Proposals::staticClassInfo },
        RoundTripCase { "funding_sources.json", &TFundingSources::staticClassInfo },
        RoundTripCase { "proposal_results.json", &AllProposalResults::staticClassInfo },
        RoundTripCase { "transformation_groups.json", &TransformationGroups::staticClassInfo }),
    [](const testing::TestParamInfo<RoundTripCase> &info) {
        // GoogleTest wants unique names of letters and digits, so "audit_step_state.json" is cut
        // at its first dot and loses its underscores, giving "auditstepstate". Two fixtures that
        // differ only in underscores or in what follows the first dot would clash.
        std::string name = info.param.fixture;
        name = name.substr(0, name.find('.'));
        std::erase(name, '_');
        return name;
    });

} // namespace
} // namespace kirn
