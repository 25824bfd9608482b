/*
 * Checks how the script object records requests to open a part of the program, and how it answers
 * questions about a file's documents and inspection ratings. The fixture fills one file with
 * areas, a utility, measures and documents, and the tests call the object directly or through
 * short scripts. A successful request is left in openAction, which action() reads back; a failed
 * call shows in its return value and in the log. Taking the log empties it, so it is taken right
 * after the calls under test.
 */
#include "model/json/measures.h"
#include "script_object_case.h"

#include <gtest/gtest.h>

using namespace kirn;
using namespace rules_test;

namespace {

// Keeps the order of the elements, so that one list comparison covers their count, order and text.
// The value must hold an array.
QStringList texts(const script::Value &array)
{
    QStringList result;
    for (const script::Value &value : array.arrayValue().items)
        result << value.toString();
    return result;
}

class NavigationTest : public ScriptObjectCase {
protected:
    NavigationTest()
    {
        // Each relation is set from both sides: Set_File points the new object at the file, and
        // append puts it in the file's list.
        auto *second = new TIBF_Area;
        second->SetName(QStringLiteral("Office"));
        second->Set_File(file);
        file->Areas().append(second);
        auto *utility = new TIBF_Utility;
        utility->SetName(QStringLiteral("Main gas"));
        utility->SetFuelType(QStringLiteral("Gas"));
        utility->Set_File(file);
        file->Utilities().append(utility);
        manager().SaveOrUpdate(file);
        manager().Flush();
        // "Utilities" is copied when the script host is made.
        engine.utilities = TDataAccessorUtilities::FromFile(file);
        // Target {AAAA} already has a rating and {BBBB} an empty one, so the first shows a read
        // and the second shows that a write took effect. The text is set after the flush, so the
        // tests work on the file object in memory.
        file->SetFileMeasures(QStringLiteral(
            R"({"items":[{"id":"M1","transformations":[{"id":"T1","operation":"add","actionV1":{"targets":[)"
            R"({"areaCompareID":"{AAAA}","count":2,"inspectionState":"passed"},)"
            R"({"areaCompareID":"{BBBB}","count":1,"inspectionState":""}]}}]}]})"));
        // Contract alone is both signed and processed. Waiver leaves out the processed flag,
        // Survey the signed flag, and the Sign annotation has just a type and a name, so absent
        // JSON fields are part of the data.
        file->SetSignableDocuments(QStringLiteral(
            R"({"documents":[{"name":"Contract","isSigned":true,"isPDFAnnotationsProcessed":true,)"
            R"("pdfAnnotationItems":[{"annotationType":"text","name":"Client Name","text":"Ann","textFontSize":11.5,)"
            R"("textMaxLines":2,"pageIndex":1},{"annotationType":"signature","name":"Sign"}]},)"
            R"({"name":"Waiver","isSigned":false},{"name":"Survey","isPDFAnnotationsProcessed":false}]})"));
        folder.takeLog();
    }

    const TDataAccessorOpenAction &action() { return kirn().openAction; }
};

TEST_F(NavigationTest, EachRequestRecordsItsKindAndTheFieldsItNames)
{
    const QString itemID = item->ID().toString(QUuid::WithBraces).toUpper();
    // The expected strings show where a request puts its arguments. Documents and areas are
    // recorded with their stored spelling, the area in the ID field: 'contract' gives Contract and
    // 'hall' gives Hall. Ratings, reports and fuel types keep the caller's spelling, so 'GAS'
    // stays GAS although the utility holds Gas. OpenReport returns True even for 'No such report'.
    const struct {
        const char *call;
        TDataAccessorOpenItemType type;
        QString name, id, areaID;
    } cases[] = {
        { "KIRN.OpenDocument('contract')", daotDocument, QStringLiteral("Contract"), {}, {} },
        { "KIRN.OpenDocuments", daotDocuments, {}, {}, {} },
        { "KIRN.OpenArea('hall')", daotArea, {}, QStringLiteral("Hall"), {} },
        { "KIRN.OpenAreaItemExisting('HALL', 'led TUBE')", daotAreaItem, {}, itemID, {} },
        { "KIRN.OpenInfo", daotInfo, {}, {}, {} },
        { "KIRN.OpenInspectionRating('m1', 't1', '{BBBB}')", daotInpsectionRating, QStringLiteral("m1"),
            QStringLiteral("t1"), QStringLiteral("{BBBB}") },
        { "KIRN.OpenClientInfo", daotClientInfo, {}, {}, {} },
        { "KIRN.OpenItemView", daotItemView, {}, {}, {} },
        { "KIRN.OpenReports", daotReports, {}, {}, {} },
        { "KIRN.OpenReport('No such report')", daotReport, QStringLiteral("No such report"), {}, {} },
        { "KIRN.OpenUtilityByFuelType('GAS')", daotUtility, QStringLiteral("GAS"), {}, {} },
        { "KIRN.OpenBuildingInfo", daotBuildingInfo, {}, {}, {} },
        { "KIRN.OpenDrawings", daotDrawings, {}, {}, {} },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.call);
        // Fields that a request does not name survive it. Without a fresh action, the name
        // Contract from the first row would still be there when OpenDocuments expects an empty
        // one.
        kirn().openAction = TDataAccessorOpenAction();
        EXPECT_TRUE(run(QStringLiteral("Result := %1;").arg(QString::fromLatin1(c.call))).toBool());
        EXPECT_EQ(action().openItemType, c.type);
        EXPECT_EQ(action().openItemName, c.name);
        EXPECT_EQ(action().openItemID, c.id);
        EXPECT_EQ(action().openItemAreaID, c.areaID);
    }
    kirn().openAction = TDataAccessorOpenAction();
    // The search by ID ignores case but records the text as passed, whereas OpenAreaItemExisting
    // records the item's own ID in upper case with braces.
    EXPECT_TRUE(kirn().OpenAreaItemExistingByID(itemID.toLower()));
    EXPECT_EQ(action().openItemType, daotAreaItem);
    EXPECT_EQ(action().openItemID, itemID.toLower());
}

TEST_F(NavigationTest, TheLastRequestWinsAndKeepsTheFieldsItDoesNotName)
{
    EXPECT_TRUE(kirn().OpenInspectionRating(QStringLiteral("M1"), QStringLiteral("T1"), QStringLiteral("{AAAA}")));
    EXPECT_TRUE(folder.takeLog().isEmpty());
    EXPECT_TRUE(kirn().OpenDocuments());
    EXPECT_TRUE(hasLine(
        folder.takeLog(), QStringLiteral("TDataAccessor.OpenDocuments: a previous open action will be ignored!")));
    // OpenDocuments replaces the type alone; the three strings still belong to the rating request.
    // Code that reads an action must therefore go by openItemType to know which strings have
    // meaning.
    EXPECT_EQ(action().openItemType, daotDocuments);
    EXPECT_EQ(action().openItemName, QStringLiteral("M1"));
    EXPECT_EQ(action().openItemID, QStringLiteral("T1"));
    EXPECT_EQ(action().openItemAreaID, QStringLiteral("{AAAA}"));

    // Failed requests leave the recorded one in place.
    EXPECT_FALSE(kirn().OpenArea(QStringLiteral("Attic")));
    // Area IDs are compared with case, so {aaaa} misses the stored {AAAA}, although measure and
    // transformation IDs are found in any case, as 'm1' and 't1' in the test above show.
    EXPECT_FALSE(kirn().OpenInspectionRating(QStringLiteral("M1"), QStringLiteral("T1"), QStringLiteral("{aaaa}")));
    EXPECT_FALSE(kirn().OpenAreaItemExistingByID(QStringLiteral("not an id")));
    EXPECT_EQ(action().openItemType, daotDocuments);
    // One list holds the lines of all three failed calls, since a second takeLog would no longer
    // return them. The area sought is logged in lower case, the known areas as stored.
    const QStringList log = folder.takeLog();
    EXPECT_TRUE(hasLine(log, QStringLiteral("TDataAccessor.OpenArea: area attic not found")));
    EXPECT_TRUE(hasLine(log, QStringLiteral("TDataAccessor.OpenArea: List of areas:")));
    EXPECT_TRUE(hasLine(log, QStringLiteral("Office")));
    EXPECT_TRUE(hasLine(log,
        QStringLiteral("Expression Engine OpenInspectionRating: target area {aaaa} not found for measureID M1, "
                       "transformationID T1")));
    EXPECT_TRUE(hasLine(
        log, QStringLiteral("TDataAccessor.OpenAreaItemExistingByID: no item with the id not an id was found")));

    // The note about a pending request comes before the utility search, which then fails.
    EXPECT_FALSE(kirn().OpenUtilityByFuelType(QStringLiteral("Oil")));
    const QStringList utilityLog = folder.takeLog();
    EXPECT_TRUE(hasLine(
        utilityLog, QStringLiteral("TDataAccessor.OpenUtilityByFuelType: a previous open action will be ignored!")));
    EXPECT_TRUE(
        hasLine(utilityLog, QStringLiteral("TDataAccessor.OpenUtilityByFuelType: utilityFuelType Oil was not found")));
    EXPECT_EQ(action().openItemType, daotDocuments);
}

TEST_F(NavigationTest, OnlyTheFirstAreaOfANameIsSearchedForAnItem)
{
    // The twin differs from Hall only by case and stands later in the list, so both areas match
    // the request, but the search stops at the first.
    auto *twin = new TIBF_Area;
    twin->SetName(QStringLiteral("hall"));
    twin->Set_File(file);
    file->Areas().append(twin);
    auto *onlyInTwin = new TIBF_AreaItem;
    onlyInTwin->SetClassIdentifier(QStringLiteral("LED"));
    onlyInTwin->SetName(QStringLiteral("Exit sign"));
    onlyInTwin->SetArea(twin);
    twin->AreaItems().append(onlyInTwin);

    EXPECT_FALSE(kirn().OpenAreaItemExisting(QStringLiteral("Hall"), QStringLiteral("Exit Sign")));
    EXPECT_EQ(action().openItemType, daotNone);
    const QStringList log = folder.takeLog();
    EXPECT_TRUE(
        hasLine(log, QStringLiteral("TDataAccessor.OpenAreaItemExisting: area item exit sign not found in area hall")));
    EXPECT_TRUE(hasLine(log, QStringLiteral("TDataAccessor.OpenAreaItemExisting: List of area items in this area:")));
    // The listing names the item of the first Hall and not Exit sign, which confirms that the
    // twin's items were left out.
    EXPECT_TRUE(hasLine(log, QStringLiteral("LED tube")));
    EXPECT_FALSE(hasLine(log, QStringLiteral("Exit sign")));
}

TEST_F(NavigationTest, DocumentQueriesReadTheFilesDocumentsAfresh)
{
    EXPECT_EQ(texts(kirn().GetDocumentNames()),
        (QStringList { QStringLiteral("Contract"), QStringLiteral("Waiver"), QStringLiteral("Survey") }));
    EXPECT_TRUE(kirn().IsDocumentSigned(QStringLiteral("CONTRACT")));
    EXPECT_FALSE(kirn().IsDocumentSigned(QStringLiteral("Waiver")));
    EXPECT_TRUE(kirn().IsPDFDocumentProcessed(QStringLiteral("contract")));
    EXPECT_EQ(texts(kirn().GetPDFAnnotationItemList(QStringLiteral("Contract"))),
        (QStringList { QStringLiteral("Client Name"), QStringLiteral("Sign") }));
    EXPECT_TRUE(kirn().HasPDFAnnotationObject(QStringLiteral("Contract"), QStringLiteral("client name")));
    folder.takeLog();

    EXPECT_FALSE(kirn().HasPDFAnnotationObject(QStringLiteral("Contract"), QStringLiteral("Date")));
    // Survey exists but its processed flag is false: the result is an empty array with a log line,
    // not null.
    EXPECT_TRUE(kirn().GetPDFAnnotationItemList(QStringLiteral("Survey")).arrayValue().items.empty());
    EXPECT_FALSE(kirn().IsDocumentSigned(QStringLiteral("Lease")));
    QStringList log = folder.takeLog();
    EXPECT_TRUE(hasLine(log,
        QStringLiteral("TDataAccessor.HasPDFAnnotationObject: annotation item Date not found in document contract")));
    EXPECT_TRUE(
        hasLine(log, QStringLiteral("TDataAccessor.GetPDFAnnotationItemList: document survey is not processed")));
    EXPECT_TRUE(hasLine(log, QStringLiteral("TDataAccessor.IsDocumentSigned: document lease not found")));
    EXPECT_TRUE(hasLine(log, QStringLiteral("TDataAccessor.IsDocumentSigned: List of documents:")));
    EXPECT_TRUE(hasLine(log, QStringLiteral("Survey")));

    // Scripts read the copy of an annotation; changing it leaves the file alone.
    EXPECT_EQ(run(QStringLiteral("var a: TJSONPDFAnnotation;\nbegin\n"
                                 "a := KIRN.GetPDFAnnotationObject('contract', 'CLIENT NAME');\n"
                                 "a.text := 'Bob';\n"
                                 "Result := a.annotationType + '|' + a.name + '|' + FloatToStr(a.textFontSize) + '|' + "
                                 "IntToStr(a.textMaxLines) + '|' + IntToStr(a.pageIndex) + '|' + a.text;\nend;"))
                  .toString(),
        QStringLiteral("text|Client Name|11.5|2|1|Bob"));
    EXPECT_TRUE(file->SignableDocuments().valueOrDefault().contains(QStringLiteral("\"text\":\"Ann\"")));
    // A known document without the annotation gives an object with default fields, here an empty
    // name and page 0, whether the document is processed (Contract) or not (Survey). An unknown
    // document gives nil instead, as the next check shows.
    EXPECT_EQ(run(QStringLiteral("Result := KIRN.GetPDFAnnotationObject('Contract', 'Date').name + '|' + "
                                 "IntToStr(KIRN.GetPDFAnnotationObject('Survey', 'Sign').pageIndex);"))
                  .toString(),
        QStringLiteral("|0"));
    EXPECT_EQ(run(QStringLiteral("Result := KIRN.GetPDFAnnotationObject('Lease', 'Sign') = nil;")).toBool(), true);

    // Clearing the text takes effect at the very next call, so a parsed copy kept from the earlier
    // queries would fail here.
    file->SetSignableDocuments(Nullable<QString>());
    EXPECT_TRUE(kirn().GetDocumentNames().arrayValue().items.empty());
    folder.takeLog();
    EXPECT_FALSE(kirn().IsDocumentSigned(QStringLiteral("Contract")));
    log = folder.takeLog();
    EXPECT_TRUE(hasLine(log, QStringLiteral("TDataAccessor.IsDocumentSigned: List of documents:")));
    // The two lines are the not-found message and the heading; with no documents left, no name
    // follows.
    EXPECT_EQ(log.size(), 2);
}

TEST_F(NavigationTest, InspectionRatingsAreReadAndWrittenInTheFilesMeasures)
{
    EXPECT_EQ(run(QStringLiteral("Result := KIRN.GetInspectionRating('m1', 't1', '{AAAA}');")).toString(),
        QStringLiteral("passed"));
    // {BBBB} starts with an empty rating, so reading 'failed' back proves the write; the check
    // after it finds the same value in the file's JSON text.
    EXPECT_EQ(run(QStringLiteral("KIRN.SetInspectionRating('M1', 'T1', '{BBBB}', 'failed');\n"
                                 "Result := KIRN.GetInspectionRating('M1', 'T1', '{BBBB}');"))
                  .toString(),
        QStringLiteral("failed"));
    EXPECT_TRUE(file->FileMeasures().valueOrDefault().contains(QStringLiteral("\"inspectionState\":\"failed\"")));
    folder.takeLog();

    // {BBBB} now holds 'failed', so an empty result can only mean that the lower-case spelling was
    // not found.
    EXPECT_EQ(
        kirn().GetInspectionRating(QStringLiteral("M1"), QStringLiteral("T1"), QStringLiteral("{bbbb}")), QString());
    EXPECT_FALSE(kirn().SetInspectionRating(
        QStringLiteral("M1"), QStringLiteral("T9"), QStringLiteral("{BBBB}"), QStringLiteral("x")));
    const QStringList log = folder.takeLog();
    EXPECT_TRUE(hasLine(log,
        QStringLiteral("Expression Engine GetInspectionRating: target area {bbbb} not found for measureID M1, "
                       "transformationID T1")));
    EXPECT_TRUE(hasLine(log,
        QStringLiteral("Expression Engine SetInspectionRating: transformation not found for measureID M1, "
                       "transformationID T9")));
}

TEST_F(NavigationTest, WithoutAFileEveryMethodLogsAndGivesItsNeutralValue)
{
    engine.FFileRef = nullptr;
    // Results are compared as text, which lets one table cover Booleans, strings and numbers:
    // False for a refused request, an empty text for a missing rating, 0 for the length of an
    // empty array. GetPDFAnnotationObject still gives something whose name can be read, so that
    // script does not fail.
    const struct {
        const char *call;
        const char *result;
        const char *line;
    } cases[] = {
        { "KIRN.OpenArea('Hall')", "False", "TDataAccessor.OpenArea: FFileref not assigned" },
        { "KIRN.OpenDocuments", "False", "TDataAccessor.OpenDocuments: FFileref not assigned" },
        { "KIRN.OpenReport('R')", "False", "TDataAccessor.OpenReport: FFileref not assigned" },
        { "KIRN.OpenInspectionRating('M1', 'T1', '{AAAA}')", "False",
            "TDataAccessor.OpenInspectionRating: FFileref not assigned" },
        { "KIRN.GetInspectionRating('M1', 'T1', '{AAAA}')", "",
            "TDataAccessor.GetInspectionRating: FFileref not assigned" },
        { "KIRN.SetInspectionRating('M1', 'T1', '{AAAA}', 'x')", "False",
            "TDataAccessor.SetInspectionRating: FFileref not assigned" },
        { "KIRN.IsDocumentSigned('Contract')", "False", "TDataAccessor.IsDocumentSigned: FFileref not assigned" },
        { "Length(KIRN.GetDocumentNames)", "0", "TDataAccessor.GetDocumentNames: FFileref not assigned" },
        { "KIRN.GetPDFAnnotationObject('Contract', 'Sign').name", "",
            "TDataAccessor.GetPDFAnnotationObject: FFileref not assigned" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.call);
        EXPECT_EQ(run(QStringLiteral("Result := %1;").arg(QString::fromLatin1(c.call))).toString(),
            QString::fromLatin1(c.result));
        EXPECT_TRUE(hasLine(folder.takeLog(), QString::fromLatin1(c.line)));
    }
    EXPECT_EQ(action().openItemType, daotNone);
    EXPECT_TRUE(kirn().GetReportNames().arrayValue().items.empty());
}

} // namespace
