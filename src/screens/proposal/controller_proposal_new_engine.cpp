// The proposal screen's engine work: the rules run on proposal calculation, the write-back of the
// grids into the engine and the file, the calculation of the shown proposal, the served report
// model, the report page written to "tempReport.html" and loaded, and the documents the page sends.
// Everything that reads or changes the engine holds the report lock; no dialog is open meanwhile.
#include "screens/proposal/controller_proposal_new.h"

#include "app/controls/veltrin_web_container.h"
#include "app/data_folders.h"
#include "app/vo_application.h"
#include "attachments/document_dialogs.h"
#include "attachments/file_documents.h"
#include "helpers/log.h"
#include "model/area_item_class_mappings.h"
#include "model/ibf_area.h"
#include "model/ibf_area_item.h"
#include "model/ibf_file.h"
#include "model/ibf_program.h"
#include "model/json/json_marshaller.h"
#include "model/json/measure_result_dtos.h"
#include "model/json/measures.h"
#include "model/json/program_expressions.h"
#include "model/json/proposals.h"
#include "model/json/signable_documents.h"
#include "model/json/transformation.h"
#include "model/report_helper.h"
#include "orm/area_item_text.h"
#include "proposal/document_items.h"
#include "proposal/file_items_and_options.h"
#include "proposal/measures_engine.h"
#include "rules/expression_engine.h"
#include "screens/proposal/proposal_grid.h"
#include "webservices/rest_service_model.h"

#include <QComboBox>
#include <QDir>
#include <QSaveFile>
#include <QTimer>
#include <QVBoxLayout>

namespace kirn {

namespace {

// A null rule set counts as not flagged, so callers can pass list entries unchecked.
bool isFlagged(const Expressions *ruleSet)
{
    return ruleSet && TExpressionEngine::IsEvaluateOnProposalCalculation(*ruleSet);
}

// The rule sets of the file's program as the rules engine takes them: none when the program has
// none (the items' own rule sets are in force then). Unreadable text counts as rule sets that run,
// so the rules engine reports it as it always does.
enum class ProgramRules { None, NotFlagged, Flagged };

// A missing file or program, blank text, the text "null" and an empty list all give None.
// Otherwise one flagged rule set is enough for Flagged, and NotFlagged means that rule sets exist
// but none of them carries the flag.
ProgramRules programRulesOnProposalCalculation(const TIBF_File *file)
{
    const TIBF_Program *program = file ? file->_Program() : nullptr;
    const QString text = program ? program->AreaItemScripts().valueOrDefault().trimmed() : QString();
    if (text.isEmpty() || text.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0)
        return ProgramRules::None;
    try {
        const auto ruleSets = DocumentFromJsonString<JSONProgramExpressions>(text);
        if (ruleSets->items.isEmpty())
            return ProgramRules::None;
        for (const auto &ruleSet : ruleSets->items) {
            if (isFlagged(ruleSet.get()))
                return ProgramRules::Flagged;
        }
        return ProgramRules::NotFlagged;
    } catch (const Error &) {
        return ProgramRules::Flagged;
    }
}

// Whether an item's own rule sets hold one flagged for proposal calculation.
bool ownRulesFlagged(const TIBF_AreaItem &item)
{
    // Blank and "null" texts are passed over. An unreadable one counts as flagged, so the item is
    // still handed to the rules engine.
    for (const QString &text : item.GetSExpressions()) {
        if (text.trimmed().isEmpty() || text.trimmed() == u"null")
            continue;
        try {
            if (isFlagged(DocumentFromJsonString<Expressions>(text).get()))
                return true;
        } catch (const Error &) {
            return true;
        }
    }
    return false;
}

} // namespace

// ---- Rules on proposal calculation ---------------------------------------------------------------

void TControllerProposalNew::HandleIsEvaluateOnProposalCalculation()
{
    TIBF_File *file = m_application.CurrentFile();
    // A call costs about half a millisecond per item: without a rule set flagged for proposal
    // calculation neither loop runs. Without program rule sets only items whose own rule sets are
    // flagged run.
    const ProgramRules programRules = programRulesOnProposalCalculation(file);
    // NotFlagged skips both loops. None enters this one, but runs just the items with flagged
    // rules of their own. Flagged runs every item here and also the measures' items below.
    if (programRules != ProgramRules::NotFlagged) {
        for (TIBF_Area *area : file->Areas()) {
            for (TIBF_AreaItem *item : area->AreaItems()) {
                if (programRules == ProgramRules::None && !ownRulesFlagged(*item))
                    continue;
                TModifiedProperties changed;
                TExpressionEngine::HandleOnProposalCalculation(file, area, item, nullptr, changed);
            }
        }
    }
    if (programRules == ProgramRules::Flagged) {
        ReportLockHolder hold;
        const TDeSerializeStringToAreaItem reader(TIBF_AreaItem::staticClassInfo());
        for (Measure *measure : m_measureEngine->GetCollectorMeasures()) {
            for (TransformationV1 *transformation : Items(measure->transformations)) {
                if (!transformation->actionV1)
                    continue;
                // The item exists only as encoded text in the action, so it is unpacked for the
                // rules and packed again afterwards. It is used only while graph is alive.
                ObjectGraph graph = reader.DeSerializeStringToAreaItem(transformation->actionV1->jsonObject);
                auto *item = dynamic_cast<TIBF_AreaItem *>(graph.root());
                // Covers an empty graph as well as a root of another type.
                if (!item)
                    continue;
                TModifiedProperties changed;
                // No area is passed, since the item comes from a transformation; the
                // transformation and the measure's id are given instead.
                TExpressionEngine::HandleOnProposalCalculation(
                    file, nullptr, item, nullptr, changed, transformation, measure->id);
                // Without a change the stored text stays exactly as it was and is not encoded
                // anew.
                if (!changed.isEmpty())
                    transformation->actionV1->jsonObject = AreaItemToJSONBase64(item);
            }
        }
    }
    ReportLockHolder hold;
    // Every proposal is equalized, not just the shown one, and before UpdateFile, so the written
    // text already contains the result.
    for (const auto &proposal : m_measureEngine->GetProposals()->items)
        m_measureEngine->EqualizeProposalMeasures(proposal->id);
    m_measureEngine->UpdateFile();
}

// ---- Engine update ---------------------------------------------------------------------------------

void TControllerProposalNew::UpdateMeasureEngine()
{
    if (!m_measureEngine || !m_proposalDTOs)
        return;
    ReportLockHolder hold;
    // The rows hold no maintenance costs, but UpdateItemCosts expects them. The transformation's
    // present values are read and passed back so that they survive; a missing transformation or
    // action gives zeros.
    const auto maintenance = [this](const QString &measureID, const QString &transformationID, double &item,
                                 double &labor, double &other) {
        const TransformationV1 *transformation = m_measureEngine->GetTransformation(measureID, transformationID);
        const TransformationActionV1 *action = transformation ? transformation->actionV1.get() : nullptr;
        item = action ? action->unitMaintenanceItemCost : 0;
        labor = action ? action->unitMaintenanceLaborCost : 0;
        other = action ? action->unitMaintenanceOtherCost : 0;
    };
    if (m_proposalDTOs->grouping == TProposalDTOGrouping::grpByArea) {
        const int rows = view.sgProposedItems->GridModel()->rowCount();
        // Row numbers start at 1 and include the last: a grid of 5 rows asks for 1 to 5. Area
        // rows, invalid rows and numbers without an item are skipped. The count comes from the
        // grid, so the grid has to be filled from this view model.
        for (int number = 1; number <= rows; ++number) {
            const TGroupedByAreaItem *b = m_proposalDTOs->GetAreaCollectionItemByRow(number);
            if (!b || !b->isValidRow || b->isArea)
                continue;
            TransformationV1 *transformation = m_measureEngine->GetTransformation(b->measureID, b->transformationID);
            if (!transformation || !transformation->actionV1)
                continue;
            const TransformationActionV1 &action = *transformation->actionV1;
            m_measureEngine->UpdateItemCosts(b->transformationID, b->costMaterial, b->costLabor,
                action.unitMaintenanceItemCost, action.unitMaintenanceLaborCost, action.unitMaintenanceOtherCost,
                b->priceMaterial, b->priceLabor, b->taxMaterial, b->taxInstallation, b->measureID,
                b->fundingSourceName);
            // Flags are written only for a row whose usage changed, and only to the targets with
            // the row's areaCompareID; other areas served by the same transformation keep theirs.
            if (b->usedInProposal != b->wasUsedInProposal) {
                for (AreaTarget *target : Items(transformation->actionV1->targets)) {
                    if (target->areaCompareID == b->areaCompareID)
                        target->usedInProposal = b->usedInProposal;
                }
            }
        }
    } else {
        const std::vector<TProposalItemCostDTO *> rows = m_proposalDTOs->AllItemCostRows();
        // Usage goes first, in a loop of its own. A row whose two flags both equal their former
        // values is skipped, so its instances keep the usage they have.
        for (const TProposalItemCostDTO *r : rows) {
            if (r->use == r->wasUsed && r->useNot == r->wasNotUsed)
                continue;
            if (r->isAssociatedItem)
                UpdateAssociatedUsageFlags(*r, r->use);
            else
                UpdateUsageFlags(*r, r->use);
        }
        // One row can stand for several instances, and each receives the row's values: a row with
        // 3 instances leads to 3 UpdateItemCosts calls with the same costs, prices, taxes and
        // allocation. This runs for unchanged rows too.
        for (const TProposalItemCostDTO *r : rows) {
            const auto update = [&](const QString &transformationID, const QString &measureID) {
                double item = 0, labor = 0, other = 0;
                maintenance(measureID, transformationID, item, labor, other);
                m_measureEngine->UpdateItemCosts(transformationID, r->costMaterial, r->costLabor, item, labor, other,
                    r->priceMaterial, r->priceLabor, r->materialTax, r->installationTax, measureID,
                    r->fundingSourceName);
            };
            // Associated items keep their instances in a separate list; both kinds are updated
            // through the same lambda.
            if (r->isAssociatedItem) {
                for (const TAssociationSimilarityInstance *instance : r->associatedInstances)
                    update(instance->transformationID, instance->responsibleMeasureID);
            } else {
                for (const TOptionalFileReplacementSimilarityInstanceItem *instance : r->instances)
                    update(instance->transformationID, instance->responsibleMeasureID);
            }
        }
    }
    // Set before UpdateFile, so the chosen allocation is part of the text written to the file.
    if (m_currentProposal)
        m_currentProposal->selectedFundingSourceName = m_proposalDTOs->fundingSourceName;
    m_measureEngine->UpdateFile();
}

// Gives one text that can be compared to find out whether the engine changed. Both parts are taken
// under a single lock, so they belong to the same moment. The engine must exist.
QString TControllerProposalNew::EngineState() const
{
    ReportLockHolder hold;
    return TMeasuresEngine::ToMeasureString(m_measureEngine->GetMeasures()) + QLatin1Char('\n')
        + TMeasuresEngine::ToProposalsString(m_measureEngine->GetProposals());
}

// The engine has to reach the file's columns before the hash is updated and the file saved, or the
// save would miss the latest changes. The lock covers the engine part and is released before
// saving.
void TControllerProposalNew::SaveJSON()
{
    {
        ReportLockHolder hold;
        m_measureEngine->UpdateFile();
    }
    m_application.UpdateHash(m_application.CurrentFile(), false, true);
    m_application.SaveAnchor();
}

// ---- Calculation and the served model --------------------------------------------------------------

void TControllerProposalNew::CalculateCostAndSavings()
{
    {
        ReportLockHolder hold;
        m_measureEngine->CalculateViewItemDataForProposal(m_application.currentProposalID);
        // A failed calculation is logged and does not stop the refresh; whatever projection the
        // engine then holds is served.
        try {
            m_measureEngine->CalculateSavingsAndCost(m_application.currentProposalID);
        } catch (const Error &error) {
            Log(ltExcept, QStringLiteral("TControllerProposalNew.CalculateCostAndSavings: ") + error.message());
        }
        // There may be no served model yet; FillCostAndSavingsWebService publishes one.
        if (TRESTServiceModel *served = m_application.currentRESTData)
            served->resultProjections = m_measureEngine->ResultProjection();
    }
    ShowUtilityMissing();
}

void TControllerProposalNew::ShowUtilityMissing()
{
    bool missing = false;
    {
        ReportLockHolder hold;
        const auto projection = m_measureEngine->ResultProjection();
        missing = projection && !projection->usedButMissingUtilities.isEmpty();
    }
    // The widget is set after the lock is released. A missing projection counts as no missing
    // utilities, and the notice stays hidden when editing utilities is not offered.
    view.layUtilityMissing->setVisible(missing && m_isProposalEditUtilitiesVisible);
}

// Replaces the whole served model, while CalculateCostAndSavings just renews the projection in the
// existing one. Nothing is published while the server's port is unavailable.
void TControllerProposalNew::FillCostAndSavingsWebService()
{
    if (!m_isWebservicePortAvailable || !m_measureEngine)
        return;
    auto model = std::make_unique<TRESTServiceModel>();
    {
        ReportLockHolder hold;
        model->resultProjections = m_measureEngine->ResultProjection();
        // The model gets a plain pointer and the controller stays the owner, so the engine must
        // not be destroyed while this model is still served.
        model->measureEngine = m_measureEngine.get();
        PublishRESTData(m_application.currentRESTData, std::move(model));
    }
    ShowUtilityMissing();
}

// ---- Report page -----------------------------------------------------------------------------------

void TControllerProposalNew::LoadReport()
{
    // Several calls within 100 ms give one load.
    Defer(DeferredAction::LoadReport);
}

void TControllerProposalNew::DoDeferredLoadReport()
{
    // Also drops a pending deferral when this is called directly, so the page is not loaded a
    // second time.
    m_deferTimer->stop();
    const QString report = m_reportHelper ? m_reportHelper->GetReport(view.cbReports->currentIndex()) : QString();
    if (report.isEmpty())
        return;
    // The browser is created at the first report. The guarded pointer turns null if the widget is
    // destroyed, and the next load then makes a new one.
    if (!m_webCostAndSavings) {
        m_webCostAndSavings = new TVeltrinWebContainer(view.layBrowser);
        m_webCostAndSavings->setObjectName(QStringLiteral("webCostAndSavings"));
        view.layBrowser->layout()->addWidget(m_webCostAndSavings);
    }
    m_webCostAndSavings->setVisible(true);
    StartReportServer();
    // Empties the browser first, so the former report does not stay on screen if writing the new
    // page fails.
    m_webCostAndSavings->setHtml(QString());

    const QString path = QDir(GetHTMLTempPath()).filePath(QStringLiteral("tempReport.html"));
    // QSaveFile replaces the target only on commit, so a failed write leaves the previous page
    // file whole.
    QSaveFile page(path);
    // UTF-8 without a byte-order mark, the report's text byte for byte.
    if (!page.open(QIODevice::WriteOnly) || page.write(report.toUtf8()) < 0 || !page.commit()) {
        Log(ltExcept, QStringLiteral("TControllerProposalNew.DoDeferredLoadReport: cannot write ") + path);
        return;
    }
    m_webCostAndSavings->LoadPageFile(path);
    ++m_reportLoadCount;
}

// ---- Documents from the report page ------------------------------------------------------------------

bool TControllerProposalNew::DoOnSignableDocumentGenerated()
{
    // While a dialog is open the document is refused: taking it would replace the open dialog.
    if (m_tempSubController || !m_measureEngine)
        return false;
    const QString text = m_application.currentSignableDocument;
    const auto document = DocumentFromJsonString<TSignableDocument>(text);
    TIBF_File *file = m_application.CurrentFile();
    if (!document->isPDF) {
        // Hidden while the document dialog is open; DoSCSignableDocumentClose shows it again.
        if (m_webCostAndSavings)
            m_webCostAndSavings->setVisible(false);
        m_tempSubController = OpenDocumentDialog(&view, *document, true, [this] { DoSCSignableDocumentClose(); });
        return true;
    }
    std::unique_ptr<TSignableDocuments> documents = ReadFileDocuments(*file);
    if (!documents)
        return false;
    // Parsed again because the first copy is const, and the list needs one that can be changed and
    // moved into it.
    auto signedDocument = DocumentFromJsonString<TSignableDocument>(text);
    signedDocument->isSigned = true;
    documents->documents.append(std::move(signedDocument));
    WriteFileDocuments(*file, *documents);
    m_application.SaveAnchor();
    return true;
}

// Clearing the pointer also lets grid clicks and the next document through again, since both are
// refused while it is set.
void TControllerProposalNew::DoSCSignableDocumentClose()
{
    // The document dialog frees itself once this handler has run.
    m_tempSubController = nullptr;
    if (m_webCostAndSavings)
        m_webCostAndSavings->setVisible(true);
}

} // namespace kirn
