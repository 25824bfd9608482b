/*
 * Copies downloaded program records into program objects and saves them. StoreDownloadedPrograms
 * first checks that identifiers and records pair up, then for each record creates a program, lets
 * FillProgramFromRecord set its columns, gives it its identifier and hands it to the object
 * manager, which is flushed once at the end. Nested records are turned into text on the way, and
 * which helper does it decides what a missing record looks like in the column.
 */
#include "model/json/program_download.h"

#include "helpers/error.h"
#include "model/ibf_program.h"
#include "model/json/json_marshaller.h"
#include "model/json/program_models.h"
#include "model/veltrin_object_manager.h"

namespace kirn {

namespace {

// A nested record as the text of its column: "null" when the server sent none, which the readers
// of the nullable columns take as no value.
template <typename R> QString recordText(const std::unique_ptr<R> &record)
{
    return record ? ObjectToJsonString(*record) : QStringLiteral("null");
}

// The same for the columns that are not nullable: no record leaves them empty, which their
// readers take as no restriction.
template <typename R> QString plainRecordText(const std::unique_ptr<R> &record)
{
    return record ? ObjectToJsonString(*record) : QString();
}

// Writes the held JSON out again without a model class in between, unlike the two helpers above,
// which serialize a typed record.
QString rawText(const JsonRawValue &value)
{
    return JsonToText(value.json());
}

} // namespace

// The identifier is not set here, as the record's columns do not supply it; the caller has to do
// that. A new column needs its line here, or downloaded programs keep its default value.
void FillProgramFromRecord(const TVLXModel_Program &record, TIBF_Program &program)
{
    program.SetTitle(record.title);
    program.SetDescription(record.description);
    // The choice of helper matters for each nested record: without permissions this column becomes
    // empty, while missing funding sources below are stored as the text "null". Exchanging the
    // helpers would change what the column's readers see.
    program.SetModulePermissions(plainRecordText(record.permissions));
    program.SetValueListValues(plainRecordText(record.valueListValues));
    program.SetValueListOverrideManualEntries(plainRecordText(record.valueListOverrideManualEntries));
    program.SetMeasureLibrary(rawText(record.measures));
    program.SetIsMultiFamily(record.isMultiFamily);
    program.SetFundingSources(recordText(record.fundingSources));
    program.SetReports(recordText(record.reports));
    program.SetClassIdentifiers(plainRecordText(record.classIdentifiers));
    program.SetUsesRecommendations(record.UsesRecommendations);
    program.SetUseFundingSourceFilteringForExistingItems(record.useFundingSourceFilteringForExistingItems);
    program.SetIsMultiInstallerMode(record.IsMultiInstallerMode);
    program.SetBuildingInfoClassIDForNewFiles(record.BuildingInfoClassIDForNewFiles);
    program.SetSExpressionsBuildingInfoForNewFiles1(record.SExpressionsBuildingInfoForNewFiles1);
    program.SetSExpressionsBuildingInfoForNewFiles2(record.SExpressionsBuildingInfoForNewFiles2);
    program.SetSExpressionsBuildingInfoForNewFiles3(record.SExpressionsBuildingInfoForNewFiles3);
    program.SetSExpressionsBuildingInfoForNewFiles4(record.SExpressionsBuildingInfoForNewFiles4);
    program.SetSExpressionsBuildingInfoForNewFiles5(record.SExpressionsBuildingInfoForNewFiles5);
    program.SetClientInfoClassIDForNewFiles(record.ClientInfoClassIDForNewFiles);
    program.SetSExpressionsClientInfoForNewFiles1(record.SExpressionsClientInfoForNewFiles1);
    program.SetSExpressionsClientInfoForNewFiles2(record.SExpressionsClientInfoForNewFiles2);
    program.SetSExpressionsClientInfoForNewFiles3(record.SExpressionsClientInfoForNewFiles3);
    program.SetSExpressionsClientInfoForNewFiles4(record.SExpressionsClientInfoForNewFiles4);
    program.SetSExpressionsClientInfoForNewFiles5(record.SExpressionsClientInfoForNewFiles5);
    program.SetFilterColumn(record.FilterColumn);
    program.SetTaxMaterial(record.TaxMaterial);
    program.SetTaxInstallation(record.TaxInstallation);
    program.SetTaxMaterialExpression(record.TaxMaterialExpression);
    program.SetAllowedActionList(record.AllowedActionList);
    program.SetProgramOptions(record.ProgramOptions);
    program.SetEnergySavingParameters(record.EnergySavingParameters);
    program.SetTaxInstallationExpression(record.TaxInstallationExpression);
    program.SetBuildingInfoFlags(record.BuildingInfoFlags);
    // Passed on without unpacking or parsing, so whoever reads the column has to do both.
    program.SetProgramLookupTables(record.ProgramLookupTables);
    program.SetIsHideOperatingScheduleFunctionality(record.IsHideOperatingScheduleFunctionality);
    program.SetLogos(rawText(record.Logos));
    // The script columns are nullable ones, so a program without scripts gets "null" in each of
    // them rather than an empty text.
    program.SetAuditScriptItems(recordText(record.AuditScriptItems));
    program.SetClientInfoScripts(recordText(record.ClientInfoScripts));
    program.SetBuildingInfoScripts(recordText(record.BuildingInfoScripts));
    program.SetAreaItemScripts(recordText(record.AreaItemScripts));
    program.SetProjectInfoScripts(recordText(record.ProjectInfoScripts));
}

void StoreDownloadedPrograms(TVeltrinObjectManager &objectManager, const QList<QUuid> &identifiers,
    const std::vector<const TVLXModel_Program *> &records)
{
    // Checked before the first save, so a mismatch, such as 3 records for 4 identifiers, stores
    // nothing at all. Equal counts are all that is verified: the caller must supply both lists in
    // the same order.
    if (size_t(identifiers.size()) != records.size())
        throw Error(
            QStringLiteral("%1 programs received for %2 descriptors").arg(records.size()).arg(identifiers.size()));
    for (size_t i = 0; i < records.size(); ++i) {
        auto *program = new TIBF_Program;
        // Each record pointer is dereferenced here, so the list must hold no null entries.
        FillProgramFromRecord(*records[i], *program);
        // Pairing is by position, so the third record gets the third identifier. It is set before
        // the save, which stores the program under it.
        program->SetID(identifiers.at(qsizetype(i)));
        objectManager.VeltrinSaveWithID(program);
    }
    // One flush serves the whole batch; it also runs when both lists are empty.
    objectManager.Flush();
}

} // namespace kirn
