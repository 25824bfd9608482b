// The measures engine bound to files of a real local store: what it reads and writes back, what it
// refuses to read, and the lookups and dependency order over a small document.
#include "proposal/measures_engine.h"

#include "fixtures/store_folder.h"
#include "model/ibf_area.h"
#include "model/ibf_area_item.h"
#include "model/ibf_file.h"
#include "model/json/json_marshaller.h"
#include "model/local_database.h"
#include "model/model_registration.h"
#include "orm/area_item_text.h"
#include "proposal/engine_test_application.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace kirn {
namespace {

// One value the sqlite3 program reads from the file's row.
QString sqliteValue(const QString &databaseFile, const QString &fileID, const QString &expression)
{
    // A separate program opens the database file, so a test sees what was really committed and not
    // values still held in objects of this process.
    QProcess process;
    // The two-argument arg() fills both places in one pass, so text inserted for %1 is not
    // searched for further place markers. The sqlite3 program prints an SQL NULL as an empty line,
    // which is why absent values are compared with an empty text further down.
    process.start(QStringLiteral("sqlite3"),
        { databaseFile, QStringLiteral("SELECT %1 FROM ZAZ_FILE WHERE FILE_ID = '%2'").arg(expression, fileID) });
    // A timeout after 30 seconds, a program that does not start and a failing query all come back
    // as text beginning with "failed: ". The caller's comparison then fails and shows the reason,
    // without a separate error path.
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QStringLiteral("failed: ") + QString::fromUtf8(process.readAllStandardError());
    // trimmed() drops the line end that sqlite3 adds, but it would also drop blanks at the ends of
    // the value itself. Values where those matter are read through quote(), which keeps them
    // inside quotation marks.
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// GoogleTest constructs this fixture anew for each test, so tests share neither a folder nor a
// database, and the numbering of the files restarts.
class MeasuresEngineStoreTest : public testing::Test {
protected:
    MeasuresEngineStoreTest()
        : store(folder.setup)
    {
        RegisterModelClasses();
    }

    // The file committed with the given texts in its measures and proposals columns.
    TIBF_File *committedFile(const Nullable<QString> &measures, const Nullable<QString> &proposals = {})
    {
        auto *file = new TIBF_File;
        // The counter gives F-1, F-2 and so on. Tests that commit several files in a loop need
        // distinct identifiers, because stored() picks the row by FILE_ID alone.
        file->SetFileID(QStringLiteral("F-%1").arg(++files));
        file->SetFileMeasures(measures);
        file->SetFileProposals(proposals);
        store.ObjectManager()->Save(file);
        store.ObjectManager()->Flush();
        return file;
    }

    // The commit of the engine's callers.
    void commit(TIBF_File *file)
    {
        // UpdateFile() by itself puts nothing where the sqlite3 process can read it. Both steps
        // have to run before stored() is called, otherwise the check would look at the previous
        // state of the row.
        store.ObjectManager()->SaveOrUpdate(file);
        store.ObjectManager()->Flush();
    }

    QString stored(const TIBF_File *file, const QString &expression)
    {
        return sqliteValue(folder.databaseFile(), file->FileID(), expression);
    }

    // The order of these members matters: store is initialised from folder.setup, so folder has to
    // be declared first. Destruction runs the other way round, and the database object goes before
    // the folder it was set up from.
    StoreFolder folder;
    TLocalDatabase store;
    int files = 0;
};

// A file without measures or proposals keeps its column as it was (no value, an empty text, "null")
// when the engine only read it; an edit writes the documents.
TEST_F(MeasuresEngineStoreTest, AFileWithoutMeasuresKeepsItsColumnsUntilAnEditWritesThem)
{
    // Each row pairs a column text with the form quote() gives it. quote() is needed because a
    // plain SELECT would print both NULL and an empty text as an empty line, and the test has to
    // tell them apart.
    const struct {
        Nullable<QString> text;
        const char *stored;
    } columns[] = { { {}, "NULL" }, { QString(), "''" }, { QStringLiteral("null"), "'null'" },
        { QStringLiteral("  \n"), "'  \n'" } };
    for (const auto &column : columns) {
        SCOPED_TRACE(column.stored);
        // Both columns start with the same text, so one expected value serves for the measures and
        // for the proposals.
        TIBF_File *file = committedFile(column.text, column.text);
        TMeasuresEngine engine;
        engine.SetFile(file);
        ASSERT_TRUE(engine.GetMeasures());
        // Whatever the column held, callers get a usable document with an empty list and need no
        // case of their own for a missing one.
        EXPECT_TRUE(engine.GetMeasures()->items.isEmpty());
        // UpdateFile() is called although nothing was edited, since callers may do so after merely
        // reading. It must then leave NULL as NULL and not replace it with an empty document.
        engine.UpdateFile();
        commit(file);
        EXPECT_EQ(stored(file, QStringLiteral("quote(FILE_MEASURES)")), QString::fromUtf8(column.stored));
        EXPECT_EQ(stored(file, QStringLiteral("quote(FILE_PROPOSALS)")), QString::fromUtf8(column.stored));

        // appendNew() hands back the new element inside the engine's document, so setting its id
        // is already the edit that the next UpdateFile() has to notice.
        engine.GetMeasures()->items.appendNew().id = QStringLiteral("M1");
        engine.UpdateFile();
        commit(file);
        EXPECT_EQ(stored(file, QStringLiteral("json_extract(FILE_MEASURES, '$.items[0].id')")), QStringLiteral("M1"));
        // Whether to write is decided for each document separately: the measures were edited and
        // are now JSON, while the untouched proposals still have their original column value.
        EXPECT_EQ(stored(file, QStringLiteral("quote(FILE_PROPOSALS)")), QString::fromUtf8(column.stored));
    }
}

// The engine works with the default handling of a measure that has none, but the file gets it only
// once it is changed: a document the engine writes back gains no member nobody set.
TEST_F(MeasuresEngineStoreTest, AStoredDocumentKeepsItsKeysAndTheEnginesDefaultHandlingStaysOut)
{
    // The first measure has neither handling object, the second has both with other values.
    const QString measures = QStringLiteral(
        R"({"items":[{"id":"A","title":"Lighting","scopeMeasureID":["B"],"transformations":[)"
        R"({"id":"T1","operation":"exchange","filter":{"areaItemType":"LampFixture","filterMode":"hash","filterHash":"H1"}}]},)"
        R"({"id":"B","scopeHandling":{"allowExistingItems":false,"allowItemsFromMultipleMeasures":true},)"
        R"("areaItemClassHandling":{"allowAreaItems":false,"allowControls":true}}]})");
    TIBF_File *file = committedFile(measures);
    TMeasuresEngine engine;
    engine.SetFile(file);
    // Measure A has no handling objects in the text, yet the engine presents both. The defaults
    // are true and false in each pair, and measure B stores the opposite values, so a default
    // leaking into B would show in the checks below.
    const Measure *first = engine.GetMeasure(QStringLiteral("A"));
    ASSERT_TRUE(first && first->scopeHandling && first->areaItemClassHandling);
    EXPECT_TRUE(first->scopeHandling->allowExistingItems);
    EXPECT_FALSE(first->scopeHandling->allowItemsFromMultipleMeasures);
    EXPECT_TRUE(first->areaItemClassHandling->allowAreaItems);
    EXPECT_FALSE(first->areaItemClassHandling->allowControls);
    // Read only, the document stays as stored; written after an edit, it keeps its keys.
    engine.UpdateFile();
    commit(file);
    // The comparison is on the whole text, so even a rewrite with the same content but other
    // spacing or key order would fail here.
    EXPECT_EQ(stored(file, QStringLiteral("FILE_MEASURES")), measures);
    // Adding an unrelated measure C forces the document to be written again. The checks that
    // follow therefore look at A and B as the engine serialises them, not at the text that was
    // stored first.
    engine.GetMeasures()->items.appendNew().id = QStringLiteral("C");
    engine.UpdateFile();
    commit(file);

    // For json_type an empty value means that the path does not exist, since a stored JSON null
    // would give the text "null". The pairs scopeMeasureID/scopeMeasureIDs and
    // areaItemType/classIdentifier check that the stored key is kept and no second spelling
    // appears beside it. json() brings the objects into compact form, so they can be compared as
    // text.
    const struct {
        const char *expression;
        const char *value;
    } expected[] = {
        { "json_extract(FILE_MEASURES, '$.items[0].scopeMeasureID[0]')", "B" },
        { "json_type(FILE_MEASURES, '$.items[0].scopeMeasureIDs')", "" },
        { "json_extract(FILE_MEASURES, '$.items[0].transformations[0].filter.areaItemType')", "LampFixture" },
        { "json_type(FILE_MEASURES, '$.items[0].transformations[0].filter.classIdentifier')", "" },
        { "json_extract(FILE_MEASURES, '$.items[0].transformations[0].filter.filterHash')", "H1" },
        // A part the document left out and nothing set stays out.
        { "json_type(FILE_MEASURES, '$.items[0].transformations[0].actionV1')", "" },
        { "json_type(FILE_MEASURES, '$.items[0].scopeHandling')", "" },
        { "json_type(FILE_MEASURES, '$.items[0].areaItemClassHandling')", "" },
        { "json(json_extract(FILE_MEASURES, '$.items[1].scopeHandling'))",
            "{\"allowExistingItems\":false,\"allowItemsFromMultipleMeasures\":true}" },
        { "json(json_extract(FILE_MEASURES, '$.items[1].areaItemClassHandling'))",
            "{\"allowAreaItems\":false,\"allowControls\":true}" },
        { "json_extract(FILE_MEASURES, '$.items[1].title')", "" },
    };
    for (const auto &e : expected)
        EXPECT_EQ(stored(file, QString::fromUtf8(e.expression)), QString::fromUtf8(e.value)) << e.expression;

    // Once changed, the handling is the measure's own and goes into the file.
    TMeasuresEngine changing;
    // A second engine binds to the same file and so starts from the document just rewritten, where
    // A still has no handling.
    changing.SetFile(file);
    // Only one of the two members is changed, but the object is written whole. The untouched
    // allowExistingItems appears with its default true, giving true and true in the check below.
    changing.GetMeasure(QStringLiteral("A"))->scopeHandling->allowItemsFromMultipleMeasures = true;
    changing.UpdateFile();
    commit(file);
    EXPECT_EQ(stored(file, QStringLiteral("json(json_extract(FILE_MEASURES, '$.items[0].scopeHandling'))")),
        QStringLiteral("{\"allowExistingItems\":true,\"allowItemsFromMultipleMeasures\":true}"));
    // The other handling object of the same measure was not changed and stays out, so the decision
    // is made for each object and not for the measure as a whole.
    EXPECT_EQ(stored(file, QStringLiteral("json_type(FILE_MEASURES, '$.items[0].areaItemClassHandling')")), QString());
}

// Binding is all or nothing: if either document cannot be read, the engine keeps neither, and a
// later update and commit must not overwrite the text that is there.
TEST_F(MeasuresEngineStoreTest, UnreadableTextLeavesTheEngineUnboundAndTheColumnAsItWas)
{
    const QString good = QStringLiteral(R"({"items":[{"id":"A"}]})");
    // The closing bracket of the list and the closing brace of the document are absent, so the
    // text ends in the middle of the structure.
    const QString broken = QStringLiteral(R"({"items":[{"id":"A"})");
    // The broken text appears once in each column, so a readable document next to it must be given
    // up as well. The last case is valid JSON, but its top level is an array where an object is
    // needed.
    const struct {
        QString measures;
        QString proposals;
    } cases_[] = { { broken, good }, { good, broken }, { QStringLiteral("[]"), QString() } };
    for (const auto &c : cases_) {
        TIBF_File *file = committedFile(c.measures, c.proposals);
        TMeasuresEngine engine;
        EXPECT_THROW(engine.SetFile(file), JsonReadError);
        EXPECT_FALSE(engine.GetMeasures());
        EXPECT_FALSE(engine.GetProposals());
        EXPECT_FALSE(engine.fileRef());
        // Callers may still run their usual update and commit after a failed binding. With no file
        // bound, the update has nothing to write to.
        engine.UpdateFile();
        commit(file);
        EXPECT_EQ(stored(file, QStringLiteral("FILE_MEASURES")), c.measures);
        EXPECT_EQ(stored(file, QStringLiteral("FILE_PROPOSALS")), c.proposals);
    }
}

// Binding the same file object again is not skipped as already done: the document is read anew
// from the file, and edits that never went through UpdateFile() are lost.
TEST_F(MeasuresEngineStoreTest, BindingAgainDiscardsUnsavedEdits)
{
    TIBF_File *file = committedFile(QStringLiteral(R"({"items":[{"id":"A","title":"Stored"}]})"));
    TMeasuresEngine engine;
    engine.SetFile(file);
    engine.GetMeasure(QStringLiteral("A"))->title = QStringLiteral("Edited");
    engine.SetFile(file);
    // The measure is looked up again instead of keeping a pointer from before the second
    // SetFile().
    EXPECT_EQ(engine.GetMeasure(QStringLiteral("A"))->title, QStringLiteral("Stored"));
}

// ---- Lookups over one document ------------------------------------------------------------------

class MeasuresEngineLookupTest : public testing::Test {
protected:
    MeasuresEngineLookupTest()
    {
        RegisterModelClasses();
        file = std::make_unique<TIBF_File>();
        // The third identifier differs from the first only in letter case. QUuid parses both to
        // the same value, so Hall and Hall copy really share one identifier.
        for (const auto &[name, compareID] : { std::pair { "Hall", "{00000000-0000-0000-0000-0000000000A1}" },
                 std::pair { "Office", "{00000000-0000-0000-0000-0000000000B2}" },
                 std::pair { "Hall copy", "{00000000-0000-0000-0000-0000000000a1}" } }) {
            TIBF_Area *area = areas.emplace_back(std::make_unique<TIBF_Area>()).get();
            area->SetName(QString::fromUtf8(name));
            area->SetCompareID(QUuid::fromString(QString::fromUtf8(compareID)));
            // The link is set on both sides, from the area to its file and in the file's list.
            // That list receives plain pointers, while the areas vector of the fixture keeps the
            // objects alive.
            area->Set_File(file.get());
            file->Areas().append(area);
        }
        // The document is built around collisions: M-One and m-one differ only in case, T-Ex
        // occurs in M-One and again in P-Copy, and I-1 is a manual incentive in M-One but a
        // calculated one in Other. T-As1 has a live target, T-As2 only a deleted one. Changing an
        // entry here can alter the result of several tests.
        file->SetFileMeasures(QStringLiteral(R"({"items":[
            {"id":"M-One","transformations":[
                {"id":"T-Ex","operation":"exchange","filter":{"filterMode":"hash","filterHash":"H1"},
                 "actionV1":{"note":"swap","targets":[
                    {"areaCompareID":"{A1}","count":1,"isDeleted":true},{"areaCompareID":"{a1}","count":2}]}},
                {"id":"T-Rm","operation":"remove","filter":{"filterMode":"hash","filterHash":"H2"}},
                {"id":"T-As1","operation":"associated","filter":{"filterMode":"transformation","transformationID":"T-Ex"},
                 "actionV1":{"targets":[{"areaCompareID":"{A1}","count":1}]}},
                {"id":"T-As2","operation":"associated","filter":{"filterMode":"transformation","transformationID":"T-Ex"},
                 "actionV1":{"targets":[{"areaCompareID":"{B2}","count":1,"isDeleted":true}]}},
                {"id":"T-Cc","operation":"changeCount","filter":{"filterMode":"hash","filterHash":"H1"}}],
             "manualIncentives":[{"id":"I-1","amount":5.0}],"calculatedIncentives":[{"id":"I-2"}]},
            {"id":"m-one","title":"second of the same id","manualIncentives":[{"id":"I-3"}]},
            {"id":"P-Copy","usage":"Proposal","collectorMeasureID":"M-One",
             "transformations":[{"id":"T-Ex","operation":"exchange","filter":{"filterMode":"hash","filterHash":"H1"}}]},
            {"id":"Other","usage":"collection","calculatedIncentives":[{"id":"I-1"}]}]})"));
        // P1 refers only to the proposal copy, P2 to the copy and to M-One, and P3 has no list of
        // measures at all.
        file->SetFileProposals(QStringLiteral(R"({"items":[
            {"id":"P1","measureIDs":["P-Copy"],"additionalCosts":[{"id":"C-1"}],"additionalProposalIncentives":[{"id":"AI-1"}]},
            {"id":"P2","measureIDs":["P-Copy","M-One"]},
            {"id":"P3"}]})"));
        engine.SetFile(file.get());
    }

    // The engine is declared last and so is destroyed first, while the file it is bound to and the
    // areas still exist.
    std::unique_ptr<TIBF_File> file;
    std::vector<std::unique_ptr<TIBF_Area>> areas;
    TMeasuresEngine engine;
};

TEST_F(MeasuresEngineLookupTest, MeasuresAndTransformationsAreFoundIgnoringCaseFirstMatch)
{
    // The checks compare pointers, not contents: lookups return the objects inside the engine's
    // document, which is why an edit made through a result reaches the file with the next
    // UpdateFile().
    const Measure *first = engine.GetMeasures()->items.at(0);
    EXPECT_EQ(engine.GetMeasure(QStringLiteral("m-one")), first);
    EXPECT_EQ(engine.GetMeasure(QStringLiteral("M-ONE")), first);
    EXPECT_EQ(engine.GetMeasure(QStringLiteral("nothing")), nullptr);
    EXPECT_EQ(engine.GetTransformation(QStringLiteral("m-one"), QStringLiteral("t-rm")), first->transformations.at(1));
    EXPECT_EQ(engine.GetTransformation(QStringLiteral("m-one"), QStringLiteral("none")), nullptr);
    // P-Copy has a transformation with this id too, and the measure that comes first in the
    // document wins.
    EXPECT_EQ(engine.GetMeasureForTransformation(QStringLiteral("t-ex")), first);
    EXPECT_EQ(engine.GetProposal(QStringLiteral("p2")), engine.GetProposals()->items.at(1));
    EXPECT_EQ(engine.GetProposal(QStringLiteral("P9")), nullptr);
}

TEST_F(MeasuresEngineLookupTest, OccurrencesSkipDeletedTargets)
{
    // T-Ex has two targets for the area: {A1} is marked deleted and {a1} is live. Asking for {A1}
    // gives the one at index 1, so deleted entries are passed over and letter case is ignored.
    const TransformationV1 *exchange = engine.GetTransformation(QStringLiteral("M-One"), QStringLiteral("T-Ex"));
    EXPECT_EQ(engine.GetOccurence(QStringLiteral("T-Ex"), QStringLiteral("M-One"), QStringLiteral("{A1}")),
        exchange->actionV1->targets.at(1));
    EXPECT_EQ(engine.GetOccurence(QStringLiteral("T-As2"), QStringLiteral("M-One"), QStringLiteral("{B2}")), nullptr);
    // T-Rm has no actionV1 and thus no list of targets. That counts as no occurrence and is not an
    // error.
    EXPECT_EQ(engine.GetOccurence(QStringLiteral("T-Rm"), QStringLiteral("M-One"), QStringLiteral("{A1}")), nullptr);
}

TEST_F(MeasuresEngineLookupTest, AreasByCompareIdentifier)
{
    // Two areas share the identifier (in other letter case): the lookup of the area takes the
    // later, the lookup of the name the earlier.
    EXPECT_EQ(engine.GetAreaForID(QStringLiteral("{00000000-0000-0000-0000-0000000000a1}")), file->Areas().at(2));
    EXPECT_EQ(
        engine.GetAreaNameForGUID(QStringLiteral("{00000000-0000-0000-0000-0000000000a1}")), QStringLiteral("Hall"));
    EXPECT_EQ(engine.GetAreaForID(QStringLiteral("{00000000-0000-0000-0000-0000000000B2}")), file->Areas().at(1));
    EXPECT_EQ(engine.GetAreaForID(QStringLiteral("{00000000-0000-0000-0000-0000000000C3}")), nullptr);
    EXPECT_EQ(engine.GetAreaNameForGUID(QStringLiteral("{C3}")), QString());
}

TEST_F(MeasuresEngineLookupTest, TransformationsOfAnItemHash)
{
    const struct {
        const char *measureID;
        const char *hash;
        bool found;
        const char *transformationID;
    } cases_[] = {
        { "M-One", "H1", true, "T-Ex" },
        { "M-One", "H2", true, "T-Rm" }, // a removal counts too
        { "M-One", "h2", false, "" }, // hashes compare exactly
        { "P-Copy", "H1", true, "T-Ex" },
        { "Missing", "H1", false, "" },
    };
    for (const auto &c : cases_) {
        // The text is preset so that a lookup without a hit has to clear it. Otherwise a caller
        // that ignores the return value would go on with the result of an earlier call.
        QString transformationID = QStringLiteral("stale");
        EXPECT_EQ(engine.TryGetTransformationForAreaItem(
                      QString::fromUtf8(c.measureID), QString::fromUtf8(c.hash), transformationID),
            c.found)
            << c.measureID << " " << c.hash;
        EXPECT_EQ(transformationID, QString::fromUtf8(c.transformationID));
    }

    // These variables are used for two calls in a row. After the hit they hold M-One and 3, and
    // the miss on H9 has to reset them to an empty text and 0.
    QString measureID;
    int measureCount = -1;
    // Both "M-One" entries answer with the first, and the proposal copy holds the hash too.
    EXPECT_TRUE(engine.TryGetMeasureForAreaItem(QStringLiteral("H1"), measureID, measureCount));
    EXPECT_EQ(measureID, QStringLiteral("M-One"));
    EXPECT_EQ(measureCount, 3);
    EXPECT_FALSE(engine.TryGetMeasureForAreaItem(QStringLiteral("H9"), measureID, measureCount));
    EXPECT_EQ(measureID, QString());
    EXPECT_EQ(measureCount, 0);

    // T-Ex filters on H1 as well, but its operation is exchange, so only T-Cc qualifies. H2 occurs
    // only in a removal and therefore gives an empty text. Note that the hash comes before the
    // measure in the arguments.
    EXPECT_EQ(
        engine.FindChangeCountTransformation(QStringLiteral("H1"), QStringLiteral("m-one")), QStringLiteral("T-Cc"));
    EXPECT_EQ(engine.FindChangeCountTransformation(QStringLiteral("H2"), QStringLiteral("M-One")), QString());
}

TEST_F(MeasuresEngineLookupTest, AssociatedItemsWithLiveTargets)
{
    const auto ids = [](const QList<TransformationV1 *> &list) {
        QStringList result;
        for (const TransformationV1 *t : list)
            result.append(t->id);
        return result;
    };
    // An empty area means that a live target in any area is enough. T-As1 has one in {A1}, while
    // T-As2 drops out because its only target, in {B2}, is deleted.
    EXPECT_EQ(ids(engine.FindAssociatedItems(QStringLiteral("M-One"), QStringLiteral("T-Ex"), QString())),
        QStringList { QStringLiteral("T-As1") });
    EXPECT_EQ(ids(engine.FindAssociatedItems(QStringLiteral("M-One"), QStringLiteral("T-Ex"), QStringLiteral("{A1}"))),
        QStringList { QStringLiteral("T-As1") });
    // Areas and the accompanied transformation compare exactly here.
    EXPECT_TRUE(
        engine.FindAssociatedItems(QStringLiteral("M-One"), QStringLiteral("T-Ex"), QStringLiteral("{a1}")).isEmpty());
    EXPECT_TRUE(engine.FindAssociatedItems(QStringLiteral("M-One"), QStringLiteral("t-ex"), QString()).isEmpty());
    EXPECT_TRUE(
        engine.FindAssociatedItems(QStringLiteral("M-One"), QStringLiteral("T-Ex"), QStringLiteral("{B2}")).isEmpty());
    EXPECT_TRUE(engine.FindAssociatedItems(QStringLiteral("Missing"), QStringLiteral("T-Ex"), QString()).isEmpty());
}

TEST_F(MeasuresEngineLookupTest, Incentives)
{
    const JsonArray<Measure> &items = engine.GetMeasures()->items;
    // A manual incentive is found before a calculated one of the same identifier in an earlier measure.
    EXPECT_EQ(engine.FindMeasureForIncentive(QStringLiteral("I-1")), items.at(0));
    EXPECT_EQ(engine.FindMeasureForIncentive(QStringLiteral("I-2")), items.at(0));
    // This search over all measures compares the incentive's identifier exactly, unlike the lookup
    // within a named measure below, which finds I-1 under i-1.
    EXPECT_EQ(engine.FindMeasureForIncentive(QStringLiteral("i-2")), nullptr);
    EXPECT_EQ(engine.GetMeasureIncentiveManual(QStringLiteral("m-one"), QStringLiteral("i-1")),
        items.at(0)->manualIncentives.at(0));
    // I-3 belongs to the second measure, m-one. The measure lookup ignores case and stops at
    // M-One, so the incentives of the later entry cannot be reached this way.
    EXPECT_EQ(engine.GetMeasureIncentiveManual(QStringLiteral("m-one"), QStringLiteral("I-3")), nullptr);
    EXPECT_EQ(engine.GetMeasureIncentiveCalculated(QStringLiteral("M-One"), QStringLiteral("I-2")),
        items.at(0)->calculatedIncentives.at(0));

    // P1 contains only P-Copy, which has no incentives of its own. Those of M-One, named as its
    // collector measure, are not added.
    EXPECT_TRUE(engine.GetMeasureIncentivesForProposalManual(QStringLiteral("P1")).isEmpty());
    EXPECT_EQ(engine.GetMeasureIncentivesForProposalManual(QStringLiteral("p2")),
        QList<ManualIncentive *> { items.at(0)->manualIncentives.at(0) });
    EXPECT_EQ(engine.GetMeasureIncentivesForProposalCalculated(QStringLiteral("P2")),
        QList<CalculatedIncentive *> { items.at(0)->calculatedIncentives.at(0) });
    EXPECT_TRUE(engine.GetMeasureIncentivesForProposalManual(QStringLiteral("P9")).isEmpty());

    const Proposal *p1 = engine.GetProposal(QStringLiteral("P1"));
    EXPECT_EQ(engine.GetAdditionalProposalIncentive(QStringLiteral("p1"), QStringLiteral("AI-1")),
        p1->additionalProposalIncentives.at(0));
    // The identifier of the proposal is matched ignoring case, as p1 shows above, but that of the
    // additional incentive exactly.
    EXPECT_EQ(engine.GetAdditionalProposalIncentive(QStringLiteral("P1"), QStringLiteral("ai-1")), nullptr);
    EXPECT_EQ(engine.GetAddtionalProposalItem(QStringLiteral("P1"), QStringLiteral("C-1")), p1->additionalCosts.at(0));
    EXPECT_EQ(engine.GetAddtionalProposalItem(QStringLiteral("P9"), QStringLiteral("C-1")), nullptr);
}

TEST_F(MeasuresEngineLookupTest, RolesOfTheMeasures)
{
    const JsonArray<Measure> &items = engine.GetMeasures()->items;
    // The first two measures have no usage and count as collector measures. P-Copy with "Proposal"
    // and Other with "collection" are not in the list, and the order is that of the document.
    EXPECT_EQ(engine.GetCollectorMeasures(), (QList<Measure *> { items.at(0), items.at(1) }));
    EXPECT_TRUE(engine.CheckProposalOnlyContainsProposalMeasures(QStringLiteral("P1")));
    EXPECT_FALSE(engine.CheckProposalOnlyContainsProposalMeasures(QStringLiteral("P2")));
    // P3 without measures and the unknown P9 both give true, because no measure contradicts the
    // condition. A true result therefore does not tell that the proposal exists.
    EXPECT_TRUE(engine.CheckProposalOnlyContainsProposalMeasures(QStringLiteral("P3")));
    EXPECT_TRUE(engine.CheckProposalOnlyContainsProposalMeasures(QStringLiteral("P9")));
}

// ---- Dependency order ---------------------------------------------------------------------------

QStringList idsOf(const QList<Measure *> &measures)
{
    // Comparing identifiers in sequence checks the order and also that no measure is listed twice.
    QStringList ids;
    for (const Measure *measure : measures)
        ids.append(measure->id);
    return ids;
}

TEST(MeasuresEngineDependencyTest, MeasuresComeAfterTheMeasuresTheyDependOn)
{
    // Both lists put a measure's dependencies before it, in the order it names them, and contain
    // each measure once. In the first case A leads to B and B to C, which gives C, B, A; the
    // second mention of C adds nothing. Unknown identifiers such as X are passed over, and "b"
    // finds B. In the case with D the start decides: from A the result is D, C, B, A, but from C
    // the path runs over A and B first, giving B, A, D, C.
    const struct {
        const char *measures;
        const char *proposalMeasures;
        const char *start;
        QStringList dependencyList;
        QStringList proposalList;
    } cases[] = {
        { R"([{"id":"A","scopeMeasureID":["B","C"]},{"id":"B","scopeMeasureID":["C"]},{"id":"C"}])", R"(["A","C"])",
            "A", { "C", "B", "A" }, { "C", "B", "A" } },
        { R"([{"id":"A","scopeMeasureID":["X","b"]},{"id":"B"}])", R"(["B","A"])", "a", { "B", "A" }, { "B", "A" } },
        // Cycles end: a measure on the current path counts as visited.
        { R"([{"id":"A","scopeMeasureID":["B"]},{"id":"B","scopeMeasureID":["A"]}])", R"(["A","B"])", "A", { "B", "A" },
            { "B", "A" } },
        { R"([{"id":"A","scopeMeasureID":["A"]}])", R"(["A"])", "A", { "A" }, { "A" } },
        { R"([{"id":"A","scopeMeasureID":["B"]},{"id":"B","scopeMeasureID":["C"]},{"id":"C","scopeMeasureID":["A","D"]},{"id":"D"}])",
            R"(["C"])", "A", { "D", "C", "B", "A" }, { "B", "A", "D", "C" } },
        { R"([{"id":"A"}])", R"([])", "Z", {}, {} },
    };
    for (const auto &c : cases) {
        TIBF_File file;
        file.SetFileMeasures(QStringLiteral(R"({"items":%1})").arg(QString::fromUtf8(c.measures)));
        file.SetFileProposals(
            QStringLiteral(R"({"items":[{"id":"P","measureIDs":%1}]})").arg(QString::fromUtf8(c.proposalMeasures)));
        // Each case gets its own engine, and the file is declared before it so that it outlives
        // the binding.
        TMeasuresEngine engine;
        engine.SetFile(&file);
        EXPECT_EQ(idsOf(engine.GetMeasureDependencyList(QString::fromUtf8(c.start))), c.dependencyList) << c.measures;
        EXPECT_EQ(idsOf(engine.GetMeasuresForProposal(QStringLiteral("P"))), c.proposalList) << c.measures;
    }
}

// ---- Recommended notes --------------------------------------------------------------------------

TEST(MeasuresEngineNotesTest, NotesOfRecommendationsInCollectorMeasures)
{
    RegisterModelClasses();
    TIBF_AreaItem recommended;
    recommended.SetName(QStringLiteral("LED Panel 2x4"));
    recommended.SetClassIdentifier(QStringLiteral("LampFixture"));
    // The encoded text may contain line breaks, which are not allowed inside a JSON string. They
    // are removed when it is inserted into the document below.
    const QString itemText = AreaItemToJSONBase64(&recommended);

    TIBF_File file;
    // Only T1 and T4 count: they add or exchange, have a note that is not empty and belong to a
    // collector measure. T2 fails on its empty note, T3 on its operation, T5 because it has no
    // actionV1, the copy of T1 because P1 is a proposal measure, and T6 because it is an
    // associated item.
    file.SetFileMeasures(QStringLiteral(R"({"items":[
        {"id":"C1","transformations":[
            {"id":"T1","operation":"add","actionV1":{"note":"ceiling","jsonObject":"%1"}},
            {"id":"T2","operation":"exchange","actionV1":{"note":""}},
            {"id":"T3","operation":"remove","actionV1":{"note":"not a recommendation"}},
            {"id":"T4","operation":"exchange","actionV1":{"note":"no item","jsonObject":"bm90IGpzb24="}},
            {"id":"T5","operation":"add"}]},
        {"id":"P1","usage":"Proposal","transformations":[{"id":"T1","operation":"add","actionV1":{"note":"copy"}}]},
        {"id":"C2","usage":"Collection","transformations":[{"id":"T6","operation":"associated","actionV1":{"note":"accessory"}}]}]})")
                             .arg(QString(itemText).remove(QLatin1Char('\r')).remove(QLatin1Char('\n'))));
    TMeasuresEngine engine;
    engine.SetFile(&file);
    // The count and the list have to follow the same conditions, so both are checked against the
    // same document.
    EXPECT_EQ(engine.GetRecommendedNoteCount(), 2);
    const std::vector<TRecommendedNoteInfo> notes = engine.GetRecommendedNotes();
    // This has to be an ASSERT, since the lines after it index into the vector and must not run if
    // entries are absent.
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0].measureID, QStringLiteral("C1"));
    EXPECT_EQ(notes[0].transformationID, QStringLiteral("T1"));
    EXPECT_EQ(notes[0].note, QStringLiteral("ceiling"));
    // The name is not in the measures as plain text. It comes from the area item encoded in
    // jsonObject.
    EXPECT_EQ(notes[0].recommendedItemName, QStringLiteral("LED Panel 2x4"));
    EXPECT_EQ(notes[1].transformationID, QStringLiteral("T4"));
    // No item can be obtained from the jsonObject of T4. The note is still reported, only with an
    // empty item name, so one unusable item does not hide a recommendation.
    EXPECT_EQ(notes[1].recommendedItemName, QString());
}

} // namespace
} // namespace kirn
