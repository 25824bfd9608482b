/*
 * Tests the area item lookup from single index lines up to whole loads, filters and pauses. An
 * index file is written to a temporary folder, a worker thread loads it, and the main thread must
 * process events before the lookup leaves its loading state; only then are results read. Filtering
 * has two stages: a program filter over class, usage, exclusions, funding and filter column, then
 * a cascade of levels for the typed text. The fixtures count permission questions, which shows
 * whether the program filter was kept or built again. The last tests cover the loader being reset,
 * terminated, held or freed during its work.
 */
#include "app/area_item_lookup.h"

#include "app/area_item_lookup_loader.h"
#include "app/search_index_file.h"
#include "fixtures/log_capture.h"
#include "fixtures/run_events_until.h"
#include "helpers/error.h"
#include "model/ibf_building_info.h"
#include "model/ibf_client_info.h"
#include "model/ibf_file.h"
#include "model/ibf_program.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace kirn {
namespace {

// Waits by running the main thread's events, because the loader's end report is taken there. A
// plain sleep would leave the lookup loading for good. Callers assert the result, so a wait that
// runs out ends as a failure.
template <class Condition> bool processEventsUntil(Condition condition)
{
    return RunEventsUntil(condition, 30000);
}

// Returns the message of an Error, or a null string if the action ends normally. Exceptions of
// other types pass through to the test.
QString raisedMessage(const std::function<void()> &action)
{
    try {
        action();
    } catch (const Error &error) {
        return error.message();
    }
    return QString();
}

const QString kNotAvailable = QStringLiteral("AreaItem lookup list is not yet available. PLease try again later.");

// A lookup over an index file in a temporary folder.
struct IndexFolder {
    // Declared before the lookup so that it is destroyed after it: the folder and its index
    // outlast the lookup.
    QTemporaryDir folder;
    TAreaItemLookup lookup;

    IndexFolder()
    {
        TAreaItemLookupServices services;
        // The callback captures this, so the object must stay at its address while the lookup can
        // ask for the path.
        services.searchIndexPath = [this] { return path(); };
        lookup.SetServices(services);
    }
    QString path() const { return folder.filePath(QStringLiteral("searchIndex.csv")); }
    void write(const QByteArray &text) const
    {
        QFile file(path());
        // The file is closed, and its text flushed, when it goes out of scope, so a load started
        // after this call reads the whole index.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    // Starts the load and lets the main thread take the loader's end report.
    void load()
    {
        lookup.Initialize();
        // ASSERT macros return from the enclosing function and need it to be void. This helper
        // therefore also lets the SmallIndex constructor load, where the macro could not stand
        // directly.
        ASSERT_TRUE(processEventsUntil([this] { return !lookup.GetIsInitializing(); }));
    }
};

// Keeps the order of the entries, so comparing captions also checks the order in which the lookup
// returns them.
QStringList captions(const QList<TBOSearchItem *> &items)
{
    QStringList texts;
    for (const TBOSearchItem *item : items)
        texts << item->objectCaption;
    return texts;
}

TEST(SearchIndexFileTest, ColumnsBecomeAnEntryAndBadLinesRaise)
{
    const QString guid = QStringLiteral("{0A1B2C3D-0000-4000-8000-00000000ABCD}");
    // The first three columns. Each line below goes on with the control flag, caption, hash,
    // recommended flag and filter property, then optionally the flags for all funding sources, for
    // both usages and for must be changed.
    const QString head = "f,Lamp," + guid + ",";
    const struct {
        QString line;
        bool recommended, existing, control, allFunding, mustChange;
    } good[] = {
        { head + "True,c,h,,p", false, true, true, false, false },
        { head + "false,c,h,TRUE,p,0,1,2.5", true, true, false, false, true },
        { head + "0,c,h,1,p,-1,", true, false, false, true, false },
        { head + "1,c,h,0,p,,0,", false, true, true, false, false },
    };
    // Flags ignore case, and numbers other than zero such as -1 and 2.5 count as true. The third
    // line has an empty tenth column and no eleventh; both read as false, so the item is
    // recommended only. The second has the recommended flag and the tenth column set, and is both
    // existing and recommended.
    for (const auto &c : good) {
        SCOPED_TRACE(c.line.toStdString());
        const TBOSearchItem item = ReadSearchIndexLine(c.line).item;
        EXPECT_EQ(item.isRecommendedItem, c.recommended);
        EXPECT_EQ(item.isExistingItem, c.existing);
        EXPECT_EQ(item.isControl, c.control);
        EXPECT_EQ(item.isAllFundingSources, c.allFunding);
        EXPECT_EQ(item.mustBeChanged, c.mustChange);
        EXPECT_EQ(item.itemID, QUuid(guid));
        // None of the four lines fills the tag or the first detail, so both stay empty.
        EXPECT_EQ(item.tag, QString());
        EXPECT_EQ(item.detail1, QString());
    }
    // The sequence >><< stands for a quotation mark in the search text, caption and filter
    // property, while the hash keeps it as written. The caption is also a quoted field, so its
    // comma does not split the column.
    const TBOSearchItem quoted
        = ReadSearchIndexLine(R"(a >><<b>><<,Lamp,)" + guid + R"(,0,"3/4>><< pipe, brass",h>><<,0,x>><<y)").item;
    EXPECT_EQ(quoted.filterString, R"(a "b")");
    EXPECT_EQ(quoted.objectCaption, R"(3/4" pipe, brass)");
    EXPECT_EQ(quoted.itemHash, "h>><<");
    EXPECT_EQ(quoted.FilterProperty, R"(x"y)");

    // In order: an empty line, too few columns, an id one digit short, an id without braces, a
    // control flag that is neither a truth word nor a number, an empty control flag, a bad
    // recommended flag and an unclosed quotation mark. An empty recommended flag is allowed, as
    // the good lines show; an empty control flag is not.
    const QString bad[] = {
        "",
        head + "True,c,h",
        "f,Lamp,{0A1B2C3D-0000-4000-8000-00000000ABC},True,c,h,,p",
        "f,Lamp,0A1B2C3D-0000-4000-8000-00000000ABCD,True,c,h,,p",
        head + "yes,c,h,,p",
        head + ",c,h,,p",
        head + "True,c,h,maybe,p",
        head + "True,\"c,h,,p",
    };
    for (const QString &line : bad)
        EXPECT_THROW(ReadSearchIndexLine(line), Error) << line.toStdString();
}

TEST(SearchIndexFileTest, CloneAddsTheClassToTheSearchText)
{
    const TBOSearchItem item(QStringLiteral("LED Tube"), {}, QStringLiteral("Lamp"), {}, false, QStringLiteral("c"), {},
        {}, QStringLiteral("h"), true, {}, false, false, false);
    const TBOSearchItem copy = TBOSearchItem::Clone(item);
    EXPECT_EQ(copy.filterString, "LED Tube Lamp");
    // Cloning does not check whether the class is already in the text, so a clone of a clone holds
    // it twice. Clone from the original entry to have it once.
    EXPECT_EQ(TBOSearchItem::Clone(copy).filterString, "LED Tube Lamp Lamp");
    EXPECT_EQ(copy.objectCaption, "c");
    EXPECT_TRUE(copy.isRecommendedItem);
    EXPECT_FALSE(copy.isExistingItem);
}

// The index written by tests/fixtures/write_search_index.py; see there what line i holds.
struct GeneratedEntry {
    // Counts from zero, so entry i stands on line i + 1 of the file.
    int i;
    int group; // 0 existing only, 1 existing and recommended, 2 recommended only
};

TEST(AreaItemLookupTest, AnIndexWrittenByPythonsCsvModuleLoadsOnTheWorkerThread)
{
    constexpr int kLines = 50000;
    // Counts from one, like the line number in the log message checked below.
    constexpr int kBrokenLine = 12346;
    LogCapture log;
    IndexFolder index;
    QProcess python;
    python.start(QStringLiteral("python3"),
        { QStringLiteral(KIRN_FIXTURES "/write_search_index.py"), index.path(), QString::number(kLines),
            QString::number(kBrokenLine) });
    // Also false if python3 cannot be started, so the test needs it on the search path.
    ASSERT_TRUE(python.waitForFinished(60000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();

    // What the file should give: every line but the broken one and those marked both ways,
    // existing-only lines first, then existing-and-recommended, then recommended-only.
    std::vector<GeneratedEntry> expected;
    // The outer loop puts the groups in order and the inner one keeps file order within each
    // group, which is the order the lookup must give.
    for (int group : { 0, 1, 2 }) {
        for (int i = 0; i < kLines; ++i) {
            const int usage = i % 5;
            const int lineGroup = usage == 1 ? 1 : usage == 2 ? 2 : usage == 3 ? -1 : 0;
            if (i + 1 != kBrokenLine && lineGroup == group)
                expected.push_back({ i, group });
        }
    }

    index.lookup.Initialize();
    // The load runs elsewhere: until the main thread takes the end report, the lookup is loading.
    EXPECT_TRUE(index.lookup.GetIsInitializing());
    ASSERT_TRUE(processEventsUntil([&] { return !index.lookup.GetIsInitializing(); }));
    ASSERT_TRUE(index.lookup.GetIsListAvailable());
    EXPECT_EQ(index.lookup.GetTotalCount(), int(expected.size()));
    EXPECT_EQ(log.linesWith(QStringLiteral("TAreaItemLookup.Initialize: start")).size(), 1);
    EXPECT_EQ(log.linesWith(QStringLiteral("TAreaItemLookup.Initialize: end")).size(), 1);
    const QStringList skipped = log.linesWith(QStringLiteral("skipped"));
    // One bad line is logged and passed over without ending the load. The 10000 lines marked both
    // ways are dropped without such a message.
    ASSERT_EQ(skipped.size(), 1);
    EXPECT_TRUE(skipped[0].contains(QStringLiteral("line 12346"))) << skipped[0].toStdString();
    EXPECT_TRUE(skipped[0].contains(QStringLiteral("EXCEPT")));

    const QString classes[] = { "Lamp", "Fixture", "Motor", QStringLiteral("L\u00fcfter") };
    const QString words[] = { "alpha", "beta", "gamma", "delta", "epsilon", "zeta" };
    const std::vector<TBOSearchItem> &items = index.lookup.UnfilteredItems();
    ASSERT_EQ(items.size(), expected.size());
    // Stops after five mismatches, since a single shifted entry would otherwise report nearly
    // every entry after it.
    int mismatches = 0;
    for (std::size_t n = 0; n < items.size() && mismatches < 5; ++n) {
        const int i = expected[n].i;
        const TBOSearchItem &item = items[n];
        const QString hex = QString::number(i, 16).toUpper();
        // For i = 7 the class is Lüfter (7 % 4 = 3) and the word beta (7 % 6 = 1), so the text is:
        // Lüfter item 7 "beta". The item is a control, its caption ends in size "0", its filter
        // property is zip"1", and remainder 2 makes it recommended only. Quotation marks, commas
        // and the umlaut must all survive the file.
        const bool same
            = item.filterString == QStringLiteral("%1 item %2 \"%3\"").arg(classes[i % 4]).arg(i).arg(words[i % 6])
            && item._classIdentifier == classes[i % 4]
            && item.itemID == QUuid(QStringLiteral("{%1-0000-4000-8000-%2}").arg(hex, 8, '0').arg(hex, 12, '0'))
            && item.isControl == (i % 2 == 1)
            && item.objectCaption == QStringLiteral("Item %1, size \"%2\"").arg(i).arg(i % 7)
            && item.itemHash == QStringLiteral("h\"%1").arg(i)
            && item.FilterProperty == (i % 2 == 0 ? QString() : QStringLiteral("zip\"%1\"").arg(i % 3))
            && item.isAllFundingSources == (i % 10 == 0) && item.isExistingItem == (expected[n].group != 2)
            && item.isRecommendedItem == (expected[n].group != 0) && !item.mustBeChanged;
        if (!same) {
            ++mismatches;
            ADD_FAILURE() << "entry " << n << " (line " << i << "): " << item.filterString.toStdString() << " | "
                          << item.objectCaption.toStdString();
        }
    }

    // Typed letter by letter, every result lies within the previous one and equals a plain search.
    TIBF_Program program;
    const QString typed = QStringLiteral("lamp item 12 \"gam");
    std::vector<QString> searched;
    // A separate, plain form of the search to compare with: the class is searched along with the
    // text, and all of it in lower case. It needs no lowering of the typed text, which is lower
    // case already.
    for (const TBOSearchItem &item : items)
        searched.push_back((item.filterString + " " + item._classIdentifier).toLower());
    QSet<const TBOSearchItem *> previous;
    for (int length = 1; length <= typed.size(); ++length) {
        const QString text = typed.left(length);
        SCOPED_TRACE(text.toStdString());
        // After the program come module, existing, recommended, class, excluded captions, funding
        // helper, funding ids, strict and exclude. Here just the text narrows the list.
        index.lookup.Filter(text, &program, {}, true, true, {}, {}, nullptr, {}, false, false);
        const QList<TBOSearchItem *> result = index.lookup.GetFilteredList();
        QStringList plain;
        const QStringList typedWords = text.split(' ', Qt::SkipEmptyParts);
        for (std::size_t n = 0; n < items.size(); ++n) {
            // Each typed word must occur somewhere, in any order and also inside a longer word.
            // This is why one more letter can only shrink the result.
            if (std::all_of(typedWords.begin(), typedWords.end(),
                    [&](const QString &word) { return searched[n].contains(word); }))
                plain << items[n].objectCaption;
        }
        EXPECT_EQ(captions(result), plain);
        if (length > 1) {
            // Compares addresses, not contents. That works because the filtered lists point at the
            // lookup's own entries, which stay in place while no new load runs.
            EXPECT_TRUE(std::all_of(
                result.begin(), result.end(), [&](const TBOSearchItem *item) { return previous.contains(item); }));
        }
        // A trailing blank is no new text: no level is added for it.
        EXPECT_EQ(index.lookup.CascadeDepth(), length - int(text.count(' ')));
        previous = QSet<const TBOSearchItem *>(result.begin(), result.end());
    }
    // "lamp item 12 "gam" matches lines 12, 120-129, 1200-1299 and 12000-12999 of class Lamp with gamma.
    EXPECT_GT(index.lookup.GetFilterCount(), 0);
}

// Five entries: classes Lamp and Fixture form the module "Lighting", Motor and Pump "Drives".
const char kSmallIndex[]
    = "lamp led,Lamp,{00000000-0000-4000-8000-000000000001},False,LED lamp,h1,False,,False,False,False\r\n"
      "lamp cfl,Lamp,{00000000-0000-4000-8000-000000000002},False,CFL lamp,h2,True,,False,False,False\r\n"
      "troffer 2x4,Fixture,{00000000-0000-4000-8000-000000000003},False,Troffer,h3,False,12345,False,True,False\r\n"
      "motor big,Motor,{00000000-0000-4000-8000-000000000004},False,Big motor,h4,False,99999,True,False,False\r\n"
      "pump small,Pump,{00000000-0000-4000-8000-000000000005},False,Small pump,h5,True,,False,False,False\r\n";

// Knows one funding source, FS1, at index 0 with one item. Other ids give no index and so no
// items. The item's name is in capitals while the entry's caption is "Troffer", so the match must
// ignore case.
class FakeFundingSources : public FundingSourceItems {
public:
    QList<int> GetIndexesFromIDs(const QString &ids) const override
    {
        ++calls;
        return ids == QLatin1String("FS1") ? QList<int> { 0 } : QList<int> {};
    }
    QStringList GetListOfContainedItems(const QList<int> &indexes) const override
    {
        return indexes == QList<int> { 0 } ? QStringList { "TROFFER" } : QStringList {};
    }
    mutable int calls = 0;
};

struct SmallIndex : IndexFolder {
    TIBF_Program program;
    TIBF_File file;
    TIBF_ClientInfo client;
    TIBF_BuildingInfo building;
    // Read whenever the lookup asks, so a test can change it after the load and still affect the
    // next filter.
    QStringList deniedClasses;
    // Rises by one for each entry the program filter tests. An unchanged count between two calls
    // proves that the filter was kept.
    int permissionQuestions = 0;

    SmallIndex()
    {
        // The index must be on disk before load() is called at the end of this constructor.
        write(kSmallIndex);
        file.SetClientInfo(&client);
        file.SetBuildingInfo(&building);
        TAreaItemLookupServices services;
        // These services replace the ones set by the base constructor, so the path has to be given
        // again.
        services.searchIndexPath = [this] { return path(); };
        services.isAllowedAreaItemClass = [this](const QString &name) {
            ++permissionQuestions;
            return !deniedClasses.contains(name);
        };
        // Expects a lower-case module name and returns the classes with their own capitals. An
        // unknown module gives an empty list.
        const auto module = [](const QString &lowerName) {
            if (lowerName == "lighting")
                return QStringList { "Lamp", "Fixture" };
            if (lowerName == "drives")
                return QStringList { "Motor", "Pump" };
            return QStringList();
        };
        services.classIdentifiersInModule = module;
        services.classIdentifiersInSameModule = [module](const QString &lowerName) {
            // Classes other than lamp and fixture fall to Drives, which is enough for the four
            // classes in this index.
            return module(lowerName == "lamp" || lowerName == "fixture" ? "lighting" : "drives");
        };
        services.currentFile = [this] { return &file; };
        lookup.SetServices(services);
        load();
    }
};

TEST(AreaItemLookupTest, TheProgramFilterNarrowsByClassUsageExclusionFundingAndFilterColumn)
{
    struct Case {
        const char *name;
        // Runs after the load and before the filter, so it can set only what the lookup reads
        // while filtering.
        std::function<void(SmallIndex &)> arrange;
        QString module;
        bool existing, recommended;
        QString classIdentifier;
        QStringList excluded;
        QString fundingSources;
        // Strict keeps the named class alone instead of widening to its module; exclude keeps the
        // rest of the module without that class. Either one with no class and no module gives an
        // empty list.
        bool strict, exclude;
        QStringList result;
    };
    const auto none = [](SmallIndex &) {};
    // The expected order is by usage, not by file: LED lamp and Big motor are existing only,
    // Troffer is both, CFL lamp and Small pump are recommended only. Troffer therefore appears
    // under either usage.
    const Case cases[] = {
        { "everything", none, {}, true, true, {}, {}, {}, false, false,
            { "LED lamp", "Big motor", "Troffer", "CFL lamp", "Small pump" } },
        { "existing items", none, {}, true, false, {}, {}, {}, false, false, { "LED lamp", "Big motor", "Troffer" } },
        { "recommended items", none, {}, false, true, {}, {}, {}, false, false,
            { "Troffer", "CFL lamp", "Small pump" } },
        { "strict class", none, {}, true, true, "lAMP", {}, {}, true, false, { "LED lamp", "CFL lamp" } },
        { "class widens to its module", none, {}, true, true, "Lamp", {}, {}, false, false,
            { "LED lamp", "Troffer", "CFL lamp" } },
        { "exclude the class from its module", none, {}, true, true, "Motor", {}, {}, false, true, { "Small pump" } },
        { "a named module", none, "Drives", true, true, {}, {}, {}, false, false, { "Big motor", "Small pump" } },
        { "exclude with neither class nor module", none, {}, true, true, {}, {}, {}, false, true, {} },
        { "strict with neither class nor module", none, {}, true, true, {}, {}, {}, true, false, {} },
        { "excluded captions ignore case", none, {}, true, true, {}, { "led LAMP", "small pump" }, {}, false, false,
            { "Big motor", "Troffer", "CFL lamp" } },
        { "funding sources keep their items and those in all", none, {}, true, true, {}, {}, "FS1", false, false,
            { "Big motor", "Troffer" } },
        { "item permissions",
            [](SmallIndex &s) {
                s.deniedClasses = { "Pump", "Motor" };
            },
            {}, true, true, {}, {}, {}, false, false, { "LED lamp", "Troffer", "CFL lamp" } },
        { "client zip",
            [](SmallIndex &s) {
                // Troffer's filter property 12345 equals the zip and stays, while Big motor's
                // 99999 differs and goes. The three entries with an empty property are kept
                // whatever the client's value is.
                s.program.SetFilterColumn(QStringLiteral("clientinfo.zip"));
                s.client.SetZip(QStringLiteral("12345"));
            },
            {}, true, true, {}, {}, {}, false, false, { "LED lamp", "Troffer", "CFL lamp", "Small pump" } },
        { "building type",
            [](SmallIndex &s) {
                // The same columns are now compared with the building type, so 99999 keeps Big
                // motor and drops Troffer. The last case names a column with neither meaning, and
                // nothing is dropped.
                s.program.SetFilterColumn(QStringLiteral("BuildingInfo.BuildingType"));
                s.building.SetBuildingType(QStringLiteral("99999"));
            },
            {}, true, true, {}, {}, {}, false, false, { "LED lamp", "Big motor", "CFL lamp", "Small pump" } },
        { "another filter column", [](SmallIndex &s) { s.program.SetFilterColumn(QStringLiteral("Area.Name")); }, {},
            true, true, {}, {}, {}, false, false, { "LED lamp", "Big motor", "Troffer", "CFL lamp", "Small pump" } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new lookup for each case, so that no program filter or text level is carried over.
        SmallIndex s;
        c.arrange(s);
        FakeFundingSources funding;
        s.lookup.Filter({}, &s.program, c.module, c.existing, c.recommended, c.classIdentifier, c.excluded, &funding,
            c.fundingSources, c.strict, c.exclude);
        EXPECT_EQ(captions(s.lookup.GetFilteredList()), c.result);
        // With no text typed, the count after the program filter equals the final result. The
        // total below it stays at five because filtering leaves the loaded list alone.
        EXPECT_EQ(s.lookup.GetTotalTagAndProgramFilteredCount(), int(c.result.size()));
        EXPECT_EQ(s.lookup.GetTotalCount(), 5);
    }
}

TEST(AreaItemLookupTest, AChangeOfTheFundingSourcesRebuildsTheProgramFilter)
{
    SmallIndex s;
    FakeFundingSources funding;
    FakeFundingSources otherFunding;
    const auto filter = [&](const FundingSourceItems *helper, const QString &sources) {
        s.lookup.Filter({}, &s.program, {}, true, true, {}, {}, helper, sources, false, false);
        return captions(s.lookup.GetFilteredList());
    };
    const QStringList all = { "LED lamp", "Big motor", "Troffer", "CFL lamp", "Small pump" };
    const QStringList funded = { "Big motor", "Troffer" };
    // Each step changes only the funding-source arguments of the call before.
    const struct {
        const FundingSourceItems *helper;
        QString sources;
        QStringList result;
    } steps[] = {
        { nullptr, {}, all },
        { &funding, "FS1", funded },
        { &funding, {}, all },
        { &funding, "FS1", funded },
        { nullptr, "FS1", all },
        { &otherFunding, "FS1", funded },
        { &otherFunding, "FS2", { "Big motor" } },
    };
    // FS1 keeps Troffer by name and Big motor because it belongs to all funding sources. The
    // filter is off when the ids are empty or the helper is null. FS2 is unknown to the helper,
    // which is not the same as off: just Big motor is left.
    for (const auto &step : steps) {
        SCOPED_TRACE(step.sources.toStdString());
        EXPECT_EQ(filter(step.helper, step.sources), step.result);
    }
    // Unchanged arguments keep the program filter: no entry is tested again.
    const int asked = s.permissionQuestions;
    EXPECT_EQ(filter(&otherFunding, "FS2"), QStringList { "Big motor" });
    EXPECT_EQ(s.permissionQuestions, asked);
}

// The demo's catalog, as the test server hands it out, has lamps that the item dialog's Recommend
// finds: recommendation items of exactly the edited item's class.
TEST(AreaItemLookupTest, TheSeedCatalogOffersRecommendationsForALamp)
{
    QProcess python;
    // The script writes raw bytes to its output, so the encoding and line ends of the packed index
    // arrive unchanged.
    python.start(QStringLiteral("python3"),
        { QStringLiteral("-c"),
            QStringLiteral("import sys, zipfile; "
                           "sys.stdout.buffer.write(zipfile.ZipFile(sys.argv[1]).read('searchIndex.csv'))"),
            QStringLiteral(KIRN_TEST_SERVER_SEED "/catalog.zip") });
    ASSERT_TRUE(python.waitForFinished(60000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    SmallIndex s;
    // Overwrites the five-line index the constructor has already loaded. The second load must then
    // replace the old entries, while the services and the program stay in use.
    s.write(python.readAllStandardOutput());
    s.load();
    ASSERT_TRUE(s.lookup.GetIsListAvailable());
    // Recommend: no existing items, recommendation items, the lamp's class only.
    s.lookup.ClearFilter();
    // False and true ask for recommended items only, and the strict flag keeps the class from
    // widening to its module, so fixtures do not appear.
    s.lookup.Filter({}, &s.program, {}, false, true, QStringLiteral("Lamp"), {}, nullptr, {}, true, false);
    EXPECT_EQ(captions(s.lookup.GetFilteredList()), QStringList({ "Lamp model 2" }));
    // As a lamp a site has it is still found, beside the others.
    s.lookup.Filter({}, &s.program, {}, true, false, QStringLiteral("Lamp"), {}, nullptr, {}, true, false);
    // "Lamp model 2" comes last because it is both existing and recommended, and that group
    // follows the existing-only entries.
    EXPECT_EQ(captions(s.lookup.GetFilteredList()),
        QStringList({ "Lamp model 0", "Lamp model 1", "Lamp generic", "Lamp model 2" }));
}

TEST(AreaItemLookupTest, TheTextCascadeNarrowsAndFallsBackToStoredLevels)
{
    SmallIndex s;
    const auto filter = [&](const QString &text) {
        s.lookup.Filter(text, &s.program, {}, true, true, {}, {}, nullptr, {}, false, false);
        return captions(s.lookup.GetFilteredList());
    };
    struct Step {
        QString text;
        QStringList result;
        // The number of text levels stored after the step; 0 means that no text narrows the list.
        int depth;
    };
    // The steps build on each other, so their order matters. Going back from "lamp le" to "lamp"
    // drops from three levels to one, and "lamp c" then adds a second. Blanks alone list
    // everything, but leave depth 0 after the empty text and depth 1 after "p".
    const Step steps[] = {
        { "lamp", { "LED lamp", "CFL lamp" }, 1 },
        { "lamp l", { "LED lamp", "CFL lamp" }, 2 },
        { "lamp le", { "LED lamp" }, 3 },
        { "lamp", { "LED lamp", "CFL lamp" }, 1 }, // a stored level, nothing filtered again
        { "lamp ", { "LED lamp", "CFL lamp" }, 1 }, // the same words: nothing changes
        { "lamp c", { "CFL lamp" }, 2 }, // built on the level "lamp"
        { "lamp cx", {}, 3 },
        { "lamp x", {}, 2 }, // neither: the last level "lamp" starts it
        { "FIXTURE", { "Troffer" }, 1 }, // found by its class; upper case typed
        { "", { "LED lamp", "Big motor", "Troffer", "CFL lamp", "Small pump" }, 0 },
        { "   ", { "LED lamp", "Big motor", "Troffer", "CFL lamp", "Small pump" }, 0 },
        { "p", { "LED lamp", "CFL lamp", "Small pump" }, 1 },
        { "  ", { "LED lamp", "Big motor", "Troffer", "CFL lamp", "Small pump" }, 1 },
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.text.toStdString());
        EXPECT_EQ(filter(step.text), step.result);
        EXPECT_EQ(s.lookup.CascadeDepth(), step.depth);
        EXPECT_EQ(s.lookup.GetFilterCount(), int(step.result.size()));
    }

    // The same program filter is kept (no entry is tested again) until ClearFilter.
    EXPECT_EQ(filter("lamp"), QStringList({ "LED lamp", "CFL lamp" }));
    // Read after a first call with "lamp", so that only the repeated call is measured.
    const int asked = s.permissionQuestions;
    EXPECT_EQ(filter("lamp"), QStringList({ "LED lamp", "CFL lamp" }));
    EXPECT_EQ(s.permissionQuestions, asked);
    s.lookup.ClearFilter();
    EXPECT_EQ(filter("lamp"), QStringList({ "LED lamp", "CFL lamp" }));
    // ClearFilter discards the program filter, so each of the five entries is asked about once
    // more. The text level is built again too, which leaves one level.
    EXPECT_EQ(s.permissionQuestions, asked + 5);
    EXPECT_EQ(s.lookup.CascadeDepth(), 1);
}

TEST(AreaItemLookupTest, LoadStatesFollowTheFileAndTheRequests)
{
    // Shared by all the blocks below, so a block that counts messages must allow for those logged
    // before it.
    LogCapture log;
    {
        SCOPED_TRACE("no index file: available and empty");
        IndexFolder index;
        index.load();
        EXPECT_TRUE(index.lookup.GetIsListAvailable());
        EXPECT_EQ(index.lookup.GetTotalCount(), 0);
    }
    {
        SCOPED_TRACE("every line marked both ways: available and empty");
        IndexFolder index;
        // The recommended flag and the flag for both usages are both set. The line reader accepts
        // such a line, as the test of single lines shows; it is the load that leaves it out.
        index.write("a,Lamp,{00000000-0000-4000-8000-000000000001},0,c,h,True,,0,True\n");
        index.load();
        EXPECT_TRUE(index.lookup.GetIsListAvailable());
        EXPECT_EQ(index.lookup.GetTotalCount(), 0);
    }
    {
        SCOPED_TRACE("an index that cannot be read stays unavailable");
        IndexFolder index;
        // Puts a folder where the file should be: the path exists but cannot be opened as a file.
        // Unlike a missing index, this must not pass for an empty list.
        ASSERT_TRUE(QDir().mkpath(index.path()));
        index.load();
        EXPECT_FALSE(index.lookup.GetIsListAvailable());
        // Even asking for the count raises the message, so callers have to check
        // GetIsListAvailable first.
        EXPECT_EQ(raisedMessage([&] { index.lookup.GetFilterCount(); }), kNotAvailable);
        TIBF_Program program;
        EXPECT_EQ(raisedMessage(
                      [&] { index.lookup.Filter("a", &program, {}, true, true, {}, {}, nullptr, {}, false, false); }),
            kNotAvailable);
        EXPECT_EQ(log.linesWith(QStringLiteral("TWorkerThread.Execute: Cannot read")).size(), 1);
    }
    {
        SCOPED_TRACE("a reset asked for during the load is carried out by the end report");
        SmallIndex s;
        s.lookup.Initialize();
        // The worker is still loading, so the reset is only noted and the lookup goes on reporting
        // that it loads. Once the end report arrives, the five entries loaded earlier are gone as
        // well.
        s.lookup.Reset();
        EXPECT_TRUE(s.lookup.GetIsInitializing());
        ASSERT_TRUE(processEventsUntil([&] { return !s.lookup.GetIsInitializing(); }));
        EXPECT_FALSE(s.lookup.GetIsListAvailable());
        EXPECT_TRUE(s.lookup.UnfilteredItems().empty());
    }
    {
        SCOPED_TRACE("an initialize asked for during the load starts a new load after it");
        SmallIndex s;
        // Taken after the constructor's own load, whose start is in the log too.
        const int starts = log.linesWith(QStringLiteral("Initialize: start")).size();
        s.lookup.Initialize();
        s.lookup.Initialize();
        // Waits for two further starts as well as for the end, which shows that the second request
        // leads to a load of its own and is not merged into the running one.
        ASSERT_TRUE(processEventsUntil([&] {
            return log.linesWith(QStringLiteral("Initialize: start")).size() == starts + 2
                && !s.lookup.GetIsInitializing();
        }));
        EXPECT_TRUE(s.lookup.GetIsListAvailable());
        EXPECT_EQ(s.lookup.GetTotalCount(), 5);
    }
    {
        SCOPED_TRACE("terminate waits for the job; the end report leaves the list unavailable");
        SmallIndex s;
        s.lookup.TerminateThread(); // no loader: returns at once
        EXPECT_TRUE(s.lookup.GetIsListAvailable());
        s.lookup.Initialize();
        // Blocks until the worker is done, but the end report needs this thread's events, so the
        // loading state outlives the worker.
        s.lookup.TerminateThread();
        EXPECT_TRUE(s.lookup.GetIsLoaderFinished());
        EXPECT_TRUE(s.lookup.GetIsInitializing()); // the end report is still due
        ASSERT_TRUE(processEventsUntil([&] { return !s.lookup.GetIsInitializing(); }));
        EXPECT_FALSE(s.lookup.GetIsListAvailable());
        // Termination is not final: a later load makes the list available again.
        s.load();
        EXPECT_TRUE(s.lookup.GetIsListAvailable());
    }
    {
        SCOPED_TRACE("a lookup freed while loading");
        auto index = std::make_unique<IndexFolder>();
        index->write(kSmallIndex);
        index->lookup.Initialize();
        // Destroys the lookup and then its folder while the worker may still be reading. The
        // events processed next would deliver a report still waiting for the freed lookup. The
        // block has no expectations: it passes by neither crashing nor hanging.
        index.reset();
        QCoreApplication::processEvents();
    }
}

// An index of that many distinct lamps.
QByteArray ManyLines(int count)
{
    QByteArray text;
    for (int line = 0; line < count; ++line) {
        text += QStringLiteral(
            "item %1,Lamp,{00000000-0000-4000-8000-%2},False,Lamp %1,h%1,False,,False,False,False\r\n")
                    .arg(line)
                    .arg(line, 12, 10, QLatin1Char('0'))
                    .toUtf8();
    }
    return text;
}

TEST(AreaItemLookupTest, AWriterHoldingTheLoaderWaitsForOneLineNotForTheWholeLoad)
{
    IndexFolder index;
    // Many lines, so that the load is still running when the second hold is made.
    index.write(ManyLines(50000));
    AreaItemLookupLoader loader(index.lookup);
    index.lookup.Initialize();
    {
        // Made at once, this hold waits until the loader has read the file and stands before
        // its first line.
        CatalogLoaderHold first(&loader);
        ASSERT_TRUE(first.IsHolding());
        EXPECT_TRUE(index.lookup.GetIsPaused());
    }
    // Started right after the first hold ends, so it measures how long the second has to wait for
    // a running loader.
    QElapsedTimer waited;
    waited.start();
    {
        // The loader is amid the lines now.
        CatalogLoaderHold hold(&loader);
        // Read before the assertions, so that their cost is not counted as waiting.
        const qint64 milliseconds = waited.elapsed();
        ASSERT_TRUE(hold.IsHolding());
        EXPECT_LT(milliseconds, 100);
        EXPECT_TRUE(index.lookup.GetIsPaused());
        // The list is still unavailable, so the hold did not merely come after a finished load.
        EXPECT_FALSE(index.lookup.GetIsListAvailable());
        // A paused loader stays where it is while the writer works.
        QThread::msleep(50);
        EXPECT_FALSE(index.lookup.GetIsListAvailable());
    }
    // The end of a hold's scope lets the loader go on; there is no separate call to resume it.
    EXPECT_FALSE(index.lookup.GetIsPaused());
    ASSERT_TRUE(processEventsUntil([&] { return !index.lookup.GetIsInitializing(); }));
    EXPECT_TRUE(index.lookup.GetIsListAvailable());
    // Two interruptions must neither lose a line nor load one twice.
    EXPECT_EQ(index.lookup.GetTotalCount(), 50000);
}

TEST(AreaItemLookupTest, APausedLoaderEndsWhenTheLookupIsFreed)
{
    auto index = std::make_unique<IndexFolder>();
    index->write(ManyLines(50000));
    index->lookup.Initialize();
    // Asks for the pause directly, without a hold whose end would lift it. The worker stops some
    // time later, hence the wait before the lookup is freed.
    index->lookup.Pause();
    ASSERT_TRUE(processEventsUntil([&] { return index->lookup.GetIsPaused(); }));
    // Nothing here resumes the loader, so freeing the lookup must itself end the paused worker.
    index.reset();
    QCoreApplication::processEvents();
}

} // namespace
} // namespace kirn
