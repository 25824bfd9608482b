// The measures engine on one file given as object-graph JSON (the server's form), read into a
// temporary local store:
//   kirn_measures_harness [--controls <class>,…] results <file.json>
//       every proposal calculated, committed as the file's proposal results, and the stored text
//       printed as it reads back from a fresh store;
//   kirn_measures_harness [--controls <class>,…] served <file.json> <proposalID>
//       the text the report page is served for that proposal;
//   kirn_measures_harness proposal-entry <file.json>
//       two rounds of the proposal screen's entry and its calculation's alignment, each printing
//       {"measures":{…},"proposals":{…}} on one line.
// Items of the named classes count as controls (the file carries no class mappings).
#include "fixtures/store_folder.h"
#include "helpers/guid_text.h"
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
               "       kirn_measures_harness proposal-entry <file.json>\n",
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
    reader.SetOnFindObject([&store](TVeltrinJsonDeserializer &, const ClassInfo &c, const QString &id) {
        const QUuid key = TextToGuid(id);
        if (TBOBaseObject *found = store.ObjectManager()->Find(c, key))
            return found;
        auto *entity = static_cast<TBOBaseObject *>(c.createInstance().release());
        c.keyField()->setValue(*entity, Value::guid(key));
        store.ObjectManager()->VeltrinSaveWithID(entity);
        return entity;
    });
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
        engine.AddProposal(QStringLiteral("Proposal 1"), QString());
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

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QStringList arguments = application.arguments().mid(1);
    HarnessApplication answers;
    if (arguments.size() >= 2 && arguments.first() == QLatin1String("--controls")) {
        answers.controlClasses = arguments.at(1).split(QLatin1Char(','), Qt::SkipEmptyParts);
        arguments = arguments.mid(2);
    }
    const bool results = arguments.size() == 2 && arguments.at(0) == QLatin1String("results");
    const bool served = arguments.size() == 3 && arguments.at(0) == QLatin1String("served");
    const bool proposalEntry = arguments.size() == 2 && arguments.at(0) == QLatin1String("proposal-entry");
    if (!results && !served && !proposalEntry)
        return usage();

    try {
        RegisterModelClasses();
        InstallEngineApplication(&answers);
        StoreFolder folder;
        QUuid fileID;
        QString text;
        {
            TLocalDatabase store(folder.setup);
            TIBF_File *file = readFile(store, arguments.at(1));
            fileID = file->ID();
            TMeasuresEngine engine;
            engine.SetFile(file);
            if (proposalEntry) {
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
