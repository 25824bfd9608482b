// The measures engine on one file given as object-graph JSON (the server's form), read into a
// temporary local store:
//   kirn_measures_harness [--controls <class>,…] results <file.json>
//       every proposal calculated, committed as the file's proposal results, and the stored text
//       printed as it reads back from a fresh store;
//   kirn_measures_harness [--controls <class>,…] served <file.json> <proposalID>
//       the text the report page is served for that proposal;
//   kirn_measures_harness proposal-entry <file.json>
//       two rounds of the proposal screen's entry and its calculation's alignment, each printing
//       {"measures":{…},"proposals":{…}} on one line;
//   kirn_measures_harness [--mapped <class>,…] file-options <file.json> [proposalID]
//       the file's case-wide items and replacement options, of the proposal's measures or (without
//       an ID) of the collector measures: [{"hash","group":[{"transformationID","itemType"}],
//       "instances":[{"areaID","entries":[{"transformationID","count"}]}],"totals":[…]}], a total
//       per option being its count times area copies over the instances;
//   kirn_measures_harness file-progress <file.json>
//       the installation progress of the collector measures for the file's type:
//       {"installedCount":…,"totalCount":…}.
// Items of the classes named by --controls count as controls (the file carries no class mappings);
// the classes named by --mapped get a mapping without columns, so that their recommended items
// hash their class identifier and name.
#include "fixtures/class_mapping_definitions.h"
#include "fixtures/download_lookup.h"
#include "fixtures/store_folder.h"
#include "model/area_item_class_mappings.h"
#include "model/ibf_area_item.h"
#include "model/ibf_file.h"
#include "model/json/json_marshaller.h"
#include "model/json/measure_result_dtos.h"
#include "model/model_registration.h"
#include "orm/json_value.h"
#include "orm/object_graph_reader.h"
#include "proposal/engine_application.h"
#include "proposal/measures_engine.h"
#include "proposal/proposal_results.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

using namespace kirn;

namespace {

class HarnessApplication : public EngineApplication {
public:
    bool IsControl(const TIBF_AreaItem &item) const override { return controlClasses.contains(item.ClassIdentifier()); }
    QStringList controlClasses;
};

int usage()
{
    std::fputs("usage: kirn_measures_harness [--controls <class>,...] results <file.json>\n"
               "       kirn_measures_harness [--controls <class>,...] served <file.json> <proposalID>\n"
               "       kirn_measures_harness proposal-entry <file.json>\n"
               "       kirn_measures_harness [--mapped <class>,...] file-options <file.json> [proposalID]\n"
               "       kirn_measures_harness file-progress <file.json>\n",
        stderr);
    return 2;
}

// Reads the file into the store as the download does: every object saved with the server's key.
TIBF_File *readFile(TLocalDatabase &store, const QString &path)
{
    QFile input(path);
    if (!input.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("cannot read ") + path);
    const auto document = ParseJson(input.readAll());
    if (!document)
        throw Error(path + QStringLiteral(" is not JSON"));
    TVeltrinJsonDeserializer reader;
    FindObjectsAsTheDownloadDoes(reader, *store.ObjectManager());
    auto *file = dynamic_cast<TIBF_File *>(reader.FromJson(*document, TIBF_File::staticClassInfo()));
    if (!file)
        throw Error(path + QStringLiteral(" holds no file"));
    store.ObjectManager()->Flush();
    return file;
}

void print(const QString &text)
{
    std::fputs(text.toUtf8().constData(), stdout);
    std::fputs("\n", stdout);
}

// The proposal screen's entry without a selected proposal: proposals that name anything but their
// own copies go, a first proposal is made when none is left; then every proposal is aligned.
void enterProposalScreen(TMeasuresEngine &engine)
{
    Proposals &proposals = *engine.GetProposals();
    for (qsizetype i = proposals.items.count() - 1; i >= 0; --i) {
        const QString id = proposals.items.at(i)->id;
        if (!engine.CheckProposalOnlyContainsProposalMeasures(id))
            engine.DeleteProposal(id);
    }
    if (proposals.items.isEmpty())
        engine.UseAllFirstOptionsInProposal(engine.AddProposal(QStringLiteral("Proposal 1"), QString()));
    QStringList ids;
    for (const auto &proposal : proposals.items)
        ids.append(proposal->id);
    for (const QString &id : ids)
        engine.EqualizeProposalMeasures(id);
    engine.UpdateFile();
}

QString documentsLine(const TIBF_File &file)
{
    OrderedJson line = OrderedJson::object();
    line["measures"] = TextToJson(file.FileMeasures().valueOrDefault());
    line["proposals"] = TextToJson(file.FileProposals().valueOrDefault());
    return QString::fromStdString(line.dump());
}

// Mappings without columns for the classes, so that their items hash class identifier and name.
void storeMappings(TLocalDatabase &store, const QStringList &classes)
{
    if (classes.isEmpty())
        return;
    std::vector<QByteArray> names;
    for (const QString &name : classes)
        names.push_back(name.toUtf8());
    std::vector<ClassMappingDefinition> mappings;
    for (const QByteArray &name : names)
        mappings.emplace_back(name.constData(), QStringLiteral("ZAZ_AreaItem"));
    StoreMappingModule(*store.ObjectManager(), QStringLiteral("Harness"), mappings);
    RebuildClassMappings(*store.ObjectManager());
}

const char *itemTypeText(TProposalViewItemType type)
{
    switch (type) {
    case TProposalViewItemType::exchanged:
        return "exchanged";
    case TProposalViewItemType::associated:
        return "associated";
    case TProposalViewItemType::added:
        return "added";
    default:
        return "other";
    }
}

QString fileOptionsText(const TFileItemsAndOptionsForProposal &file)
{
    OrderedJson items = OrderedJson::array();
    for (const auto &item : file.itemsAndOptions) {
        OrderedJson group = OrderedJson::array();
        OrderedJson totals = OrderedJson::array();
        for (size_t i = 0; i < item->similarityGroup->items.size(); ++i) {
            const auto &entry = *item->similarityGroup->items[i];
            group.push_back({ { "transformationID", entry.transformationID.toStdString() },
                { "itemType", itemTypeText(entry.itemType) } });
            totals.push_back(item->GetTotalInstanceCount(qsizetype(i), false));
        }
        OrderedJson instances = OrderedJson::array();
        for (const auto &instance : item->similarityInstances) {
            OrderedJson entries = OrderedJson::array();
            for (const auto &entry : instance->items)
                entries.push_back(
                    { { "transformationID", entry->transformationID.toStdString() }, { "count", entry->count } });
            instances.push_back({ { "areaID", instance->areaID.toStdString() }, { "entries", entries } });
        }
        items.push_back({ { "hash", item->areaItemHash.toStdString() }, { "group", group }, { "instances", instances },
            { "totals", totals } });
    }
    return QString::fromStdString(items.dump());
}

QString fileProgressText(const TMeasuresEngine &engine, const TIBF_File &file)
{
    qint32 installed = 0;
    qint32 total = 0;
    engine.CollectInstallationProgressForFile(false, QString(), installed, total, file.FileType());
    return QString::fromStdString(OrderedJson { { "installedCount", installed }, { "totalCount", total } }.dump());
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QStringList arguments = application.arguments().mid(1);
    HarnessApplication answers;
    QStringList mappedClasses;
    while (arguments.size() >= 2
        && (arguments.first() == QLatin1String("--controls") || arguments.first() == QLatin1String("--mapped"))) {
        const QStringList classes = arguments.at(1).split(QLatin1Char(','), Qt::SkipEmptyParts);
        (arguments.first() == QLatin1String("--controls") ? answers.controlClasses : mappedClasses) = classes;
        arguments = arguments.mid(2);
    }
    const bool results = arguments.size() == 2 && arguments.at(0) == QLatin1String("results");
    const bool served = arguments.size() == 3 && arguments.at(0) == QLatin1String("served");
    const bool proposalEntry = arguments.size() == 2 && arguments.at(0) == QLatin1String("proposal-entry");
    const bool fileOptions
        = (arguments.size() == 2 || arguments.size() == 3) && arguments.at(0) == QLatin1String("file-options");
    const bool fileProgress = arguments.size() == 2 && arguments.at(0) == QLatin1String("file-progress");
    if (!results && !served && !proposalEntry && !fileOptions && !fileProgress)
        return usage();

    try {
        RegisterModelClasses();
        InstallEngineApplication(&answers);
        StoreFolder folder;
        QUuid fileID;
        QString text;
        {
            TLocalDatabase store(folder.setup);
            storeMappings(store, mappedClasses);
            TIBF_File *file = readFile(store, arguments.at(1));
            fileID = file->ID();
            TMeasuresEngine engine;
            engine.SetFile(file);
            if (fileOptions) {
                const QString proposalID = arguments.value(2);
                text = fileOptionsText(
                    *engine.CollectItemsAndReplacementOptionsForFile(!proposalID.isEmpty(), proposalID, true));
            } else if (fileProgress) {
                text = fileProgressText(engine, *file);
            } else if (proposalEntry) {
                for (int round = 0; round < 2; ++round) {
                    enterProposalScreen(engine);
                    text += (round ? QStringLiteral("\n") : QString()) + documentsLine(*file);
                }
            } else if (results) {
                file->SetProposalResults(engine.CalculateAllProposalResults());
                store.ObjectManager()->SaveOrUpdate(file);
                store.ObjectManager()->Flush();
            } else {
                engine.CalculateViewItemDataForProposal(arguments.at(2));
                engine.CalculateSavingsAndCost(arguments.at(2));
                text = ServedProposalResultText(*engine.ResultProjection());
            }
        }
        if (results) {
            TLocalDatabase store(folder.setup);
            const TIBF_File *file = store.ObjectManager()->Find<TIBF_File>(fileID);
            if (!file)
                throw Error(QStringLiteral("the file did not reach the store"));
            text = file->ProposalResults().valueOrDefault();
        }
        InstallEngineApplication(nullptr);
        print(text);
        return 0;
    } catch (const Error &error) {
        InstallEngineApplication(nullptr);
        std::fprintf(stderr, "kirn_measures_harness: %s\n", error.message().toUtf8().constData());
        return 1;
    }
}
