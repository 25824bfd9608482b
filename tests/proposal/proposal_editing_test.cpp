// Creating, aligning, pricing and deleting proposals, each checked on the documents UpdateFile writes.
#include "proposal/measures_engine.h"

#include "model/ibf_file.h"
#include "model/json/json_marshaller.h"
#include "model/model_registration.h"
#include "proposal/engine_test_application.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace kirn {
namespace {

// Two collectors, M2 depending on M1 and on a measure the file lacks; one exchange with a price, one add.
const char *const kTwoCollectors = R"({"items":[
    {"id":"M1","usage":"Collection","manualIncentives":[{"id":"I1","amount":5}],"transformations":[
        {"id":"T1","operation":"exchange","filter":{"filterMode":"hash","filterHash":"H1"},
         "actionV1":{"jsonObject":"LED","unitItemCost":10,"unitItemPrice":15,"unitMaterialTax":2,
            "targets":[{"areaCompareID":"{A}","count":2,"usedInProposal":true},{"areaCompareID":"{B}","count":3}]}}]},
    {"id":"M2","scopeMeasureID":["M1","GONE"],"transformations":[
        {"id":"T2","operation":"add","actionV1":{"jsonObject":"SENSOR","targets":[{"areaCompareID":"{A}","count":1}]}}]},
    {"id":"TPL","usage":"Template"}]})";

// Binds an engine to a file held in memory, with no store behind it. Tests edit the engine's own
// objects through pointers and references, then check either those objects or the documents. Edits
// reach the file's text only through UpdateFile, so a test that reads file.FileMeasures() directly
// must call it first; measures() and proposals() do so themselves.
class ProposalEditingTest : public testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so the registration runs once per test and
    // has to bear repetition. It also runs after application, file and engine are constructed, as
    // members come before the constructor's body.
    ProposalEditingTest() { RegisterModelClasses(); }

    // Both documents go into the file before SetFile, so the engine is handed a file that already
    // holds them. Without proposals the field is left as the new file has it, which is not the
    // same as storing an empty text.
    void bind(const char *measures, const char *proposals = nullptr)
    {
        file.SetFileMeasures(QString::fromUtf8(measures));
        if (proposals)
            file.SetFileProposals(QString::fromUtf8(proposals));
        engine.SetFile(&file);
    }
    // Reading has a side effect: each call writes the engine's present state over the file's text
    // before parsing it. The result is a separate JSON value, which later edits in the engine do
    // not change.
    OrderedJson measures()
    {
        engine.UpdateFile();
        return TextToJson(file.FileMeasures().value());
    }
    OrderedJson proposals()
    {
        engine.UpdateFile();
        return TextToJson(file.FileProposals().value());
    }
    // The measure of the written document with that identifier.
    OrderedJson measure(const QString &id)
    {
        // The parsed document is local, so the match is returned by value. The lookup is on a
        // const document, where a missing key is not created: each measure up to the match needs
        // an "id".
        const OrderedJson written = measures();
        for (const auto &item : written["items"]) {
            if (item["id"] == id.toStdString())
                return item;
        }
        // ADD_FAILURE records the failure and goes on. An ASSERT macro returns without a value and
        // would not compile in a function that returns JSON.
        ADD_FAILURE() << "no measure " << id.toStdString();
        return OrderedJson();
    }
    // Finds the first target of the transformation that names the area, compared exactly. Targets
    // flagged isDeleted are found too, which the alignment test relies on. The pointer leads into
    // the engine's own objects and must not be used once they are replaced or deleted; null stands
    // for a missing transformation, action or area.
    const AreaTarget *occurrence(const QString &measureID, const QString &transformationID, const QString &area)
    {
        const TransformationV1 *transformation = engine.GetTransformation(measureID, transformationID);
        if (!transformation || !transformation->actionV1)
            return nullptr;
        for (const auto &target : transformation->actionV1->targets) {
            if (target->areaCompareID == area)
                return target.get();
        }
        return nullptr;
    }
    // The screen's entry: proposals naming anything but their own copies go, one is made when none is left.
    QString enterProposalScreen()
    {
        // Walks from the end because DeleteProposal shortens the list: taking out entry 2 leaves 1
        // and 0 in place, whereas a forward walk would skip the entry that moves up. On an empty
        // list i starts at -1 and the loop does not run.
        for (qsizetype i = engine.GetProposals()->items.count() - 1; i >= 0; --i) {
            // A copy of the identifier, not a reference, since the proposal that holds it may be
            // deleted two lines below.
            const QString id = engine.GetProposals()->items.at(i)->id;
            if (!engine.CheckProposalOnlyContainsProposalMeasures(id))
                engine.DeleteProposal(id);
        }
        // Covers both a file without proposals and one whose proposals were all purged above. It
        // also guarantees that the first() at the end has an element.
        if (engine.GetProposals()->items.isEmpty())
            engine.AddProposal(QStringLiteral("Proposal 1"), QString());
        for (const auto &proposal : engine.GetProposals()->items)
            engine.EqualizeProposalMeasures(proposal->id);
        return engine.GetProposals()->items.first()->id;
    }

    // The order of these members matters: the engine is given the address of file, and members are
    // destroyed in reverse, so the engine goes before the file and the application.
    TestEngineApplication application;
    TIBF_File file;
    TMeasuresEngine engine;
};

TEST_F(ProposalEditingTest, ANewProposalHoldsOneCopyOfEachCollectorAndItsDependenciesNameTheCopies)
{
    bind(kTwoCollectors);
    const QString id = engine.AddProposal(QStringLiteral("Proposal 1"), QStringLiteral("none"));
    const OrderedJson proposal = proposals()["items"][0];
    EXPECT_EQ(proposal["id"], id.toStdString());
    EXPECT_EQ(proposal["title"], "Proposal 1");
    EXPECT_EQ(proposal["assumptions"], "none");
    EXPECT_EQ(proposal["lastChangedUserOID"], "U-7");
    // The moment differs with each run, so only its form is checked. The time is optional:
    // "2026-05-01" matches, and so does "2026-05-01 10:59:00.000", but a time without milliseconds
    // does not.
    EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^\d{4}-\d\d-\d\d( \d\d:\d\d:\d\d\.\d{3})?$)"))
                    .match(QString::fromStdString(proposal["lastChanged"].get<std::string>()))
                    .hasMatch());
    // Two and not three: M2 states no usage and still counts as a collector, while TPL with the
    // usage "Template" gets no copy. The assertion is fatal because the next lines index both
    // entries.
    ASSERT_EQ(proposal["measureIDs"].size(), 2u);

    const OrderedJson first = measure(QString::fromStdString(proposal["measureIDs"][0]));
    const OrderedJson second = measure(QString::fromStdString(proposal["measureIDs"][1]));
    EXPECT_EQ(first["usage"], "Proposal");
    EXPECT_EQ(first["collectorMeasureID"], "M1");
    // A copy gets its own measure identifier and new incentive identifiers, but its
    // transformations keep theirs. That is why the tests below can look up "T1" in a copy and in
    // its collector alike.
    EXPECT_EQ(first["transformations"][0]["id"], "T1");
    EXPECT_EQ(first["transformations"][0]["actionV1"]["targets"][0]["count"], 2);
    EXPECT_NE(first["manualIncentives"][0]["id"], "I1");
    EXPECT_EQ(second["usage"], "Proposal");
    EXPECT_EQ(second["collectorMeasureID"], "M2");
    EXPECT_EQ(second["transformations"][0]["id"], "T2");
    // The dependency on the collector names this proposal's copy; the other stays.
    EXPECT_EQ(second["scopeMeasureID"], OrderedJson::array({ first["id"], "GONE" }));
    EXPECT_EQ(measure(QStringLiteral("M2"))["scopeMeasureID"], OrderedJson::array({ "M1", "GONE" }));
    EXPECT_TRUE(engine.CheckProposalOnlyContainsProposalMeasures(id));
}

TEST_F(ProposalEditingTest, AMeasureMadeFromATemplateIsACollectorWithNewIncentiveIdentifiers)
{
    bind(kTwoCollectors);
    const QString id = engine.AddMeasure(*engine.GetMeasure(QStringLiteral("M1")), false);
    const OrderedJson made = measure(id);
    EXPECT_EQ(made["usage"], "Collection");
    // The source is recorded in templateMeasureID and collectorMeasureID stays empty; a proposal's
    // copy names its source in collectorMeasureID instead. M1 serves as the template here although
    // its own usage is "Collection".
    EXPECT_EQ(made["templateMeasureID"], "M1");
    EXPECT_EQ(made["collectorMeasureID"], "");
    EXPECT_NE(made["manualIncentives"][0]["id"], "I1");
    EXPECT_EQ(made["transformations"][0]["id"], "T1");
    EXPECT_EQ(measures()["items"].size(), 4u);
}

TEST_F(ProposalEditingTest, TheScreensEntryKeepsAProposalOfCopiesAndPurgesOneNamingACollectorWithoutDeletingIt)
{
    bind(kTwoCollectors, R"({"items":[{"id":"P-OLD","measureIDs":["M2"]}]})");
    const QString first = enterProposalScreen();
    EXPECT_NE(first, QStringLiteral("P-OLD"));
    // The collectors the purged proposal named are the inventory's: they stay.
    EXPECT_NE(engine.GetMeasure(QStringLiteral("M1")), nullptr);
    EXPECT_NE(engine.GetMeasure(QStringLiteral("M2")), nullptr);
    // Counted after the first entry, so the copies made for the new proposal are included. The
    // second entry must neither purge that proposal nor copy the collectors again.
    const qsizetype measureCount = engine.GetMeasures()->items.count();

    EXPECT_EQ(enterProposalScreen(), first);
    EXPECT_EQ(engine.GetProposals()->items.count(), 1);
    EXPECT_EQ(engine.GetMeasures()->items.count(), measureCount);
}

TEST_F(ProposalEditingTest, DeletingAProposalTakesItsCopiesOutOfEveryListAndComparesItsIdentifierExactly)
{
    bind(kTwoCollectors, R"({"items":[{"id":"P-OLD","measureIDs":["TPL"]}]})");
    const QString id = engine.AddProposal(QStringLiteral("Proposal 1"), QString());
    // The list is taken by value before the deletion, since the proposal that owns it is gone when
    // the copies are looked up.
    const QStringList copies = engine.GetProposal(id)->measureIDs.values();
    // Puts one of the new proposal's copies into the other proposal's list as well, so that the
    // deletion has a second list to clean. P-OLD then holds TPL and the copy, and must end with
    // TPL alone.
    engine.GetProposal(QStringLiteral("P-OLD"))->measureIDs.append(copies.first());

    // Gives the identifier in the other letter case, whichever case it was made in. Both proposals
    // must survive this call.
    engine.DeleteProposal(id.toLower() == id ? id.toUpper() : id.toLower());
    EXPECT_EQ(engine.GetProposals()->items.count(), 2);

    engine.DeleteProposal(id);
    ASSERT_EQ(engine.GetProposals()->items.count(), 1);
    for (const QString &copy : copies)
        EXPECT_EQ(engine.GetMeasure(copy), nullptr) << copy.toStdString();
    EXPECT_EQ(proposals()["items"][0]["measureIDs"], OrderedJson::array({ "TPL" }));

    // A measure that is no proposal copy only leaves the list with the proposal.
    engine.DeleteProposal(QStringLiteral("P-OLD"));
    EXPECT_TRUE(engine.GetProposals()->items.isEmpty());
    EXPECT_NE(engine.GetMeasure(QStringLiteral("TPL")), nullptr);
    EXPECT_EQ(engine.GetMeasures()->items.count(), 3);
}

TEST_F(ProposalEditingTest, AlignmentFollowsTheCollectorsAndKeepsTheProposalsPricesAndChoices)
{
    bind(kTwoCollectors);
    const QString id = engine.AddProposal(QStringLiteral("Proposal 1"), QString());
    const QString copy1 = engine.GetProposal(id)->measureIDs.at(0);
    TransformationActionV1 &proposalAction = *engine.GetTransformation(copy1, QStringLiteral("T1"))->actionV1;
    proposalAction.unitItemPrice = 99;
    proposalAction.unitMaterialTax = 7;
    // The user switched the option off in area B on the proposal screen.
    proposalAction.targets.at(1)->usedInProposal = false;

    // The inventory edits the collector: new cost and note, area A removed, area C added, a new
    // transformation.
    TransformationActionV1 &collectorAction
        = *engine.GetTransformation(QStringLiteral("M1"), QStringLiteral("T1"))->actionV1;
    collectorAction.unitItemCost = 11;
    collectorAction.note = QStringLiteral("check wiring");
    // The target is flagged and stays in the list, so the copy's target for {A} is expected to
    // carry the flag too rather than to disappear.
    collectorAction.targets.at(0)->isDeleted = true;
    AreaTarget &added = collectorAction.targets.appendNew();
    added.areaCompareID = QStringLiteral("{C}");
    added.count = 4;
    added.inspectionState = QStringLiteral("done");
    ControlTarget &control = added.controlTargets.appendNew();
    control.areaCompareID = QStringLiteral("{C}");
    control.controlSavingsPercentage = 30;
    const QString newTransformation = engine.AppendAddItem(QStringLiteral("PLUG"), QStringLiteral("M1"));
    engine.AppendAreaTargetCount(newTransformation, QStringLiteral("M1"), QStringLiteral("{B}"), 6);

    engine.EqualizeProposalMeasures(id);

    // Looked up again after the alignment rather than read through proposalAction, so the checks
    // do not depend on the action object having survived it. The collector's cost went from 10 to
    // 11 and replaces the copy's 10; the price 99 and the tax 7 were set in the copy and stay,
    // against 15 and 2 in the collector.
    const TransformationActionV1 &aligned = *engine.GetTransformation(copy1, QStringLiteral("T1"))->actionV1;
    EXPECT_EQ(aligned.unitItemCost, 11);
    EXPECT_EQ(aligned.note, QStringLiteral("check wiring"));
    EXPECT_EQ(aligned.unitItemPrice, 99);
    EXPECT_EQ(aligned.unitMaterialTax, 7);
    EXPECT_TRUE(occurrence(copy1, QStringLiteral("T1"), QStringLiteral("{A}"))->isDeleted);
    EXPECT_FALSE(occurrence(copy1, QStringLiteral("T1"), QStringLiteral("{B}"))->usedInProposal);
    const AreaTarget *inC = occurrence(copy1, QStringLiteral("T1"), QStringLiteral("{C}"));
    ASSERT_NE(inC, nullptr);
    EXPECT_EQ(inC->count, 4);
    EXPECT_EQ(inC->inspectionState, QStringLiteral("done"));
    // Nothing above sets usedInProposal on the collector's new target: a target that the alignment
    // adds to a copy comes out chosen, while the existing one in {B} keeps the user's false.
    EXPECT_TRUE(inC->usedInProposal);
    ASSERT_EQ(inC->controlTargets.count(), 1);
    EXPECT_EQ(inC->controlTargets.at(0)->controlSavingsPercentage, 30);
    // The control target must be a separate object: a shared one would let an edit in the proposal
    // change the collector.
    EXPECT_NE(inC->controlTargets.at(0), &control);

    const AreaTarget *newOccurrence = occurrence(copy1, newTransformation, QStringLiteral("{B}"));
    ASSERT_NE(newOccurrence, nullptr);
    EXPECT_EQ(newOccurrence->count, 6);
    EXPECT_TRUE(newOccurrence->usedInProposal);
    EXPECT_TRUE(engine.CheckProposalOnlyContainsProposalMeasures(id));
}

TEST_F(ProposalEditingTest, AlignmentKeepsTheCostsTypedInTheProposalWhereTheCollectorsCostsStayed)
{
    bind(kTwoCollectors);
    const QString id = engine.AddProposal(QStringLiteral("Proposal 1"), QString());
    const QString copy1 = engine.GetProposal(id)->measureIDs.at(0);
    // The 12, 8 and 5 are read back below as unitItemCost, unitInstallationCost and
    // unitMaintenanceItemCost. Only the copy is changed: M1 keeps its item cost of 10, so the
    // alignment has no new cost to bring over, unlike the 11 in the test before.
    engine.UpdateItemCosts(QStringLiteral("T1"), 12, 8, 5, 0, 0, 15, 0, 2, 0, copy1, QString());
    engine.UpdateFile();
    // The text is taken after UpdateFile, so the comparison is between two writings by the engine
    // and not with the layout of the literal.
    const QString typed = file.FileMeasures().value();

    // Aligned again with nothing changed in the inventory, the document stays as it was.
    engine.EqualizeProposalMeasures(id);
    engine.UpdateFile();
    EXPECT_EQ(file.FileMeasures().value(), typed);

    // A count changed in the inventory reaches the proposal; the typed costs stay.
    engine.GetTransformation(QStringLiteral("M1"), QStringLiteral("T1"))->actionV1->targets.at(1)->count = 7;
    engine.EqualizeProposalMeasures(id);
    const TransformationActionV1 &aligned = *engine.GetTransformation(copy1, QStringLiteral("T1"))->actionV1;
    EXPECT_EQ(occurrence(copy1, QStringLiteral("T1"), QStringLiteral("{B}"))->count, 7);
    EXPECT_EQ(aligned.unitItemCost, 12);
    EXPECT_EQ(aligned.unitInstallationCost, 8);
    EXPECT_EQ(aligned.unitMaintenanceItemCost, 5);
}

TEST_F(ProposalEditingTest, AlignmentDropsEntriesOfMissingMeasuresAndCopiesNewCollectors)
{
    bind(kTwoCollectors);
    const QString id = engine.AddProposal(QStringLiteral("Proposal 1"), QString());
    const QString copy2 = engine.GetProposal(id)->measureIDs.at(1);
    engine.GetProposal(id)->measureIDs.append(QStringLiteral("GONE"));
    engine.DeleteMeasure(copy2);
    const QString collector3 = engine.AddMeasure(*engine.GetMeasure(QStringLiteral("TPL")), false);

    engine.EqualizeProposalMeasures(id);

    const QStringList entries = engine.GetProposal(id)->measureIDs.values();
    // Three entries: the kept copy of M1, a new copy of M2 for the deleted one, and a first copy
    // of collector3. "GONE" leaves the proposal's list, yet stays in the dependencies of M2's
    // copy.
    ASSERT_EQ(entries.size(), 3);
    EXPECT_FALSE(entries.contains(QStringLiteral("GONE")));
    QStringList collectors;
    for (const QString &entry : entries)
        collectors.append(engine.GetMeasure(entry)->collectorMeasureID);
    EXPECT_EQ(collectors, (QStringList { QStringLiteral("M1"), QStringLiteral("M2"), collector3 }));
    // The new copy of M2 depends on this proposal's copy of M1.
    EXPECT_EQ(engine.GetMeasure(entries.at(1))->scopeMeasureIDs.values(),
        (QStringList { entries.at(0), QStringLiteral("GONE") }));
}

// A file as a server sends it: a proposal with a copy of M1 whose count in B and price the person
// set apart from the collector, a proposal without measures, no copy of M2 anywhere.
const char *const kSentProposals = R"({"items":[
    {"id":"P1","title":"Proposal 1","measureIDs":["C1"]},
    {"id":"P2","title":"Proposal 2","measureIDs":[]}]})";
// M1 and its copy C1 agree in {A}, with 2 each, and differ in {B}, 3 against 1, and in the price,
// 15 against 19. An alignment that took over more than the change would show in those two numbers.
const char *const kSentMeasures = R"({"items":[
    {"id":"M1","usage":"Collection","transformations":[
        {"id":"T1","operation":"exchange","filter":{"filterMode":"hash","filterHash":"H1"},
         "actionV1":{"unitItemPrice":15,"targets":[{"areaCompareID":"{A}","count":2},{"areaCompareID":"{B}","count":3}]}}]},
    {"id":"M2","transformations":[
        {"id":"T2","operation":"add","actionV1":{"targets":[{"areaCompareID":"{A}","count":1}]}}]},
    {"id":"C1","usage":"Proposal","collectorMeasureID":"M1","transformations":[
        {"id":"T1","operation":"exchange","filter":{"filterMode":"hash","filterHash":"H1"},
         "actionV1":{"unitItemPrice":19,"targets":[{"areaCompareID":"{A}","count":2,"usedInProposal":true},
            {"areaCompareID":"{B}","count":1,"usedInProposal":false}]}}]}]})";

TEST_F(ProposalEditingTest, AligningWhatChangedAlignsNothingAfterALookAndOnlyTheChangeAfterAnEdit)
{
    bind(kSentMeasures, kSentProposals);
    engine.UpdateFile();
    const QString sentMeasures = file.FileMeasures().value();
    const QString sentProposals = file.FileProposals().value();

    // A look: nothing changed, nothing aligned, not even the proposal without measures.
    EXPECT_FALSE(engine.AlignProposalsWithChanges());
    engine.UpdateFile();
    EXPECT_EQ(file.FileMeasures().value(), sentMeasures);
    EXPECT_EQ(file.FileProposals().value(), sentProposals);

    // The lamps in A counted 4 and named by a new hash: the copy follows in A, keeps its own
    // count and choice in B and its price; M2's copy stays out of both proposals.
    TransformationV1 &collector = *engine.GetTransformation(QStringLiteral("M1"), QStringLiteral("T1"));
    // The edits go straight to the collector's objects, with no call that announces them; the
    // alignment has to find them itself. The count in {A} goes from 2 to 4, while {B} stays 3 in
    // the collector and so must stay 1 in the copy.
    collector.actionV1->targets.at(0)->count = 4;
    collector.filter->filterHash = QStringLiteral("H2");
    EXPECT_TRUE(engine.AlignProposalsWithChanges());
    const TransformationV1 &copy = *engine.GetTransformation(QStringLiteral("C1"), QStringLiteral("T1"));
    EXPECT_EQ(copy.filter->filterHash, QStringLiteral("H2"));
    EXPECT_EQ(occurrence(QStringLiteral("C1"), QStringLiteral("T1"), QStringLiteral("{A}"))->count, 4);
    EXPECT_EQ(occurrence(QStringLiteral("C1"), QStringLiteral("T1"), QStringLiteral("{B}"))->count, 1);
    EXPECT_FALSE(occurrence(QStringLiteral("C1"), QStringLiteral("T1"), QStringLiteral("{B}"))->usedInProposal);
    EXPECT_EQ(copy.actionV1->unitItemPrice, 19);
    // M2 has no copy, but it did not change either, so none is made. EqualizeProposalMeasures
    // differs here: it copies a collector that the proposal lacks.
    EXPECT_EQ(engine.GetProposal(QStringLiteral("P1"))->measureIDs.values(), QStringList { QStringLiteral("C1") });
    EXPECT_TRUE(engine.GetProposal(QStringLiteral("P2"))->measureIDs.values().isEmpty());

    // Aligned once, the change is not aligned again.
    EXPECT_FALSE(engine.AlignProposalsWithChanges());

    // A measure the person makes reaches every proposal, chosen there; a collector that goes takes
    // its copies out of the proposals' lists.
    const QString made = engine.AddMeasure(*engine.GetMeasure(QStringLiteral("M2")), false);
    // The new measure has T2 from M2 with {A}, and now {B} as well. Neither target is given
    // usedInProposal here, but both must be chosen in the copies.
    engine.AppendAreaTargetCount(QStringLiteral("T2"), made, QStringLiteral("{B}"), 5);
    engine.DeleteMeasure(QStringLiteral("M1"));
    EXPECT_TRUE(engine.AlignProposalsWithChanges());
    for (const char *proposal : { "P1", "P2" }) {
        SCOPED_TRACE(proposal);
        const QStringList entries = engine.GetProposal(QString::fromLatin1(proposal))->measureIDs.values();
        // One entry in each list, by different ways: P1 loses C1 with its collector M1 and gains
        // the copy of the new measure, while P2 was empty and only gains.
        ASSERT_EQ(entries.size(), 1);
        EXPECT_EQ(engine.GetMeasure(entries.at(0))->collectorMeasureID, made);
        for (const QString &area : { QStringLiteral("{A}"), QStringLiteral("{B}") })
            EXPECT_TRUE(occurrence(entries.at(0), QStringLiteral("T2"), area)->usedInProposal);
    }
    EXPECT_NE(engine.GetMeasure(QStringLiteral("C1")), nullptr) << "the copy stays in the document";
}

TEST_F(ProposalEditingTest, CarryingPricesOverMovesOnlyTheUnitCostsAndPrices)
{
    bind(kTwoCollectors);
    const QString from = engine.AddProposal(QStringLiteral("Proposal 1"), QString());
    const QString to = engine.AddProposal(QStringLiteral("Proposal 2"), QString());
    TransformationActionV1 &source
        = *engine.GetTransformation(engine.GetProposal(from)->measureIDs.at(0), QStringLiteral("T1"))->actionV1;
    // Six different values, so a field carried into the wrong place would show. The target starts
    // with M1's figures: its tax must stay 2 and not become 5, and its other maintenance cost 0
    // and not 6.
    source.unitInstallationCost = 1;
    source.unitInstallationPrice = 2;
    source.unitItemCost = 3;
    source.unitItemPrice = 4;
    source.unitMaterialTax = 5;
    source.unitMaintenanceOtherCost = 6;

    engine.CopyProposalCostAndPricing(from, to);

    const TransformationActionV1 &target
        = *engine.GetTransformation(engine.GetProposal(to)->measureIDs.at(0), QStringLiteral("T1"))->actionV1;
    EXPECT_EQ(target.unitInstallationCost, 1);
    EXPECT_EQ(target.unitInstallationPrice, 2);
    EXPECT_EQ(target.unitItemCost, 3);
    EXPECT_EQ(target.unitItemPrice, 4);
    EXPECT_EQ(target.unitMaterialTax, 2);
    EXPECT_EQ(target.unitMaintenanceOtherCost, 0);
}

TEST_F(ProposalEditingTest, CostLinesAndIncentivesOfAProposal)
{
    bind(kTwoCollectors, R"({"items":[{"id":"P"}]})");
    // Adding compares the proposal's identifier exactly, so "p" does not find "P" and null comes
    // back.
    EXPECT_EQ(engine.AddAddtionalProposalItem(QStringLiteral("p")), nullptr);
    EXPECT_EQ(engine.AddAdditionalProposalIncentive(QStringLiteral("p")), nullptr);
    AdditionalCostItem *line = engine.AddAddtionalProposalItem(QStringLiteral("P"));
    ManualIncentive *incentive = engine.AddAdditionalProposalIncentive(QStringLiteral("P"));
    ASSERT_NE(line, nullptr);
    ASSERT_NE(incentive, nullptr);
    EXPECT_FALSE(line->id.isEmpty());
    EXPECT_EQ(engine.GetAddtionalProposalItem(QStringLiteral("P"), line->id), line);
    // Copied because line points to an object the engine owns, which is gone after the deletion
    // below.
    const QString lineID = line->id;
    // Both identifiers are in the other letter case, but only the line's prevents the deletion:
    // the later call with "p" and the exact line identifier succeeds. Deleting a cost line thus
    // finds the proposal regardless of case, unlike adding one.
    engine.DeleteAddtionalProposalItem(
        QStringLiteral("p"), lineID.toLower() == lineID ? lineID.toUpper() : lineID.toLower());
    EXPECT_EQ(engine.GetProposal(QStringLiteral("P"))->additionalCosts.count(), 1);
    engine.DeleteAddtionalProposalItem(QStringLiteral("p"), lineID);
    engine.DeleteAdditionalProposalIncentive(QStringLiteral("P"), incentive->id);
    EXPECT_EQ(engine.GetProposal(QStringLiteral("P"))->additionalCosts.count(), 0);
    EXPECT_EQ(engine.GetProposal(QStringLiteral("P"))->additionalProposalIncentives.count(), 0);
    // Added and taken away again: the proposal is as it was read, and its text stays as stored.
    EXPECT_EQ(proposals(), TextToJson(QStringLiteral(R"({"items":[{"id":"P"}]})")));
}

} // namespace
} // namespace kirn
