/*
 * Checks the text form of an area item: JSON encoded as Base64 in lines, written by two functions
 * and read back into an ObjectGraph. AreaItemToJSONBase64 also carries the area and what hangs on
 * it, while SerializeAreaItemToString leaves the area out. The reading tests cover good text,
 * numbers JSON has no form for, and two kinds of failure that each give an empty graph and a log
 * line of their own. The last two tests cover photo references and the comma-separated text that
 * holds several of them.
 */
#include "orm/area_item_text.h"

#include "fixtures/log_capture.h"
#include "orm/base64_lines.h"
#include "orm/graph_test_model.h"
#include "orm/photos_encode_decode.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kirn {
namespace {

// Builds a new sample file for each test and picks the first item of its first area. The reader is
// a member, so it is constructed before SetUp registers the model.
class AreaItemTextTest : public testing::Test {
protected:
    void SetUp() override
    {
        RegisterGraphTestModel();
        m_file = BuildSampleFile(m_objects);
        m_item = m_file->Areas().first()->AreaItems().first();
    }

    // Passed to BuildSampleFile, which returns a plain pointer; the two pointers below are not
    // deleted by the fixture.
    TestObjects m_objects;
    TIBF_TstFile *m_file = nullptr;
    TIBF_TstItem *m_item = nullptr;
    TDeSerializeStringToAreaItem m_reader { TIBF_TstItem::staticClassInfo() };
};

TEST_F(AreaItemTextTest, TextIsBase64InLinesOf76CharactersThatDecodesToJson)
{
    const QString text = AreaItemToJSONBase64(m_item);
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    ASSERT_GT(lines.size(), 2);
    // The last line is left out because it holds the remainder and may be shorter.
    for (qsizetype i = 0; i + 1 < lines.size(); ++i)
        EXPECT_EQ(lines[i].size(), 76) << i;
    EXPECT_LE(lines.last().size(), 76);
    // Each line feed must come with a carriage return, so the two counts have to agree.
    EXPECT_FALSE(text.contains(QLatin1Char('\n')) && text.count(QLatin1Char('\n')) != text.count(QLatin1Char('\r')));

    // The system's own tools read it: base64 decodes it and Python's JSON tool accepts the result.
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("item.b64")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.toLatin1());
    file.close();
    QProcess check;
    // The -i option makes base64 skip the carriage returns, which are not in its alphabet. The
    // exit code of the pipe is that of Python, so 0 means the JSON was accepted.
    check.start(QStringLiteral("sh"),
        { QStringLiteral("-c"), QStringLiteral("base64 -d -i '%1' | python3 -m json.tool").arg(file.fileName()) });
    ASSERT_TRUE(check.waitForFinished(30000));
    EXPECT_EQ(check.exitCode(), 0) << check.readAllStandardError().toStdString();
    // The space after the colon comes from Python's formatting, not from the text that was
    // written.
    EXPECT_TRUE(check.readAllStandardOutput().contains("\"$typename\": \"IBF_TstItem\""));
}

TEST_F(AreaItemTextTest, TheFullTextReadsBackAsNewObjectsWithTheSameValues)
{
    const ObjectGraph graph = m_reader.DeSerializeStringToAreaItem(AreaItemToJSONBase64(m_item));
    auto *item = dynamic_cast<TIBF_TstItem *>(graph.root());
    ASSERT_TRUE(item);
    // The graph holds new objects with equal values, so the identity differs while the ID is the
    // same.
    EXPECT_NE(item, m_item);
    EXPECT_EQ(item->ID(), m_item->ID());
    EXPECT_EQ(item->Name(), m_item->Name());
    EXPECT_EQ(item->Cost(), m_item->Cost());
    EXPECT_EQ(item->F(1), m_item->F(1));
    EXPECT_EQ(item->TextID(), m_item->TextID());
    ASSERT_TRUE(item->Area());
    EXPECT_NE(item->Area(), m_item->Area());
    EXPECT_EQ(item->Area()->Name(), QStringLiteral("Hall"));
    // The cycle is closed again: the new area lists the new item itself and not a second copy.
    EXPECT_EQ(item->Area()->AreaItems().first(), item);
    ASSERT_TRUE(item->Area()->_File());
    EXPECT_EQ(item->Area()->_File()->FileID(), m_file->FileID());
    // Item, area, file, program and record.
    EXPECT_EQ(graph.objects().size(), 5u);
}

TEST_F(AreaItemTextTest, TheOwnValuesTextCarriesNoArea)
{
    const QString text = SerializeAreaItemToString(m_item);
    EXPECT_FALSE(QString::fromUtf8(DecodeBase64Lines(text)).contains(QLatin1String("\"Area\"")));
    ObjectGraph graph = m_reader.DeSerializeStringToAreaItem(text);
    auto *item = dynamic_cast<TIBF_TstItem *>(graph.root());
    ASSERT_TRUE(item);
    EXPECT_EQ(item->Area(), nullptr);
    EXPECT_EQ(item->Name(), QStringLiteral("Lamp"));
    // Taking the root moves ownership to the caller. The item was the only object, so the graph is
    // empty afterwards.
    std::unique_ptr<TBOBaseObject> taken = graph.takeRoot();
    EXPECT_EQ(taken.get(), item);
    EXPECT_TRUE(graph.objects().empty());
}

TEST_F(AreaItemTextTest, NumbersThatAreNotFiniteFollowedByACommaReadAsMissing)
{
    // NAN and -INF are not valid JSON. With a comma after them they are read as missing, and the
    // rest of the object is still read.
    const QString json = QStringLiteral(
        R"({"$typename":"IBF_TstItem","ID":"{33333333-3333-3333-3333-333333333333}","Cost":NAN,"F1":-INF,"Name":"n"})");
    const ObjectGraph graph = m_reader.DeSerializeStringToAreaItem(EncodeBase64LinesUtf8(json));
    auto *item = dynamic_cast<TIBF_TstItem *>(graph.root());
    ASSERT_TRUE(item);
    EXPECT_EQ(item->Cost(), Nullable<double>());
    EXPECT_EQ(item->F(1), Nullable<double>());
}

TEST_F(AreaItemTextTest, TextThatIsNotJsonGivesNoneAndOneLogLine)
{
    LogCapture log;
    // An empty text and a JSON object cut off after its colon both fail at parsing, one log line
    // each, which makes the 2 below.
    EXPECT_FALSE(m_reader.DeSerializeStringToAreaItem(QString()));
    EXPECT_FALSE(m_reader.DeSerializeStringToAreaItem(EncodeBase64LinesUtf8(QStringLiteral("{\"a\":"))));
    EXPECT_EQ(log.linesWith(QStringLiteral("TDeSerializeStringToAreaItem.DeSerializeStringToAreaItem: failed to parse. "
                                           "Likely invalid json content. Data: "))
                  .size(),
        2);
}

TEST_F(AreaItemTextTest, JsonThatDoesNotReadAsAnItemGivesNoneAndOneLogLine)
{
    const QString json = QString::fromUtf8(DecodeBase64Lines(AreaItemToJSONBase64(m_item)));
    // Makes sure the replacement below finds its target; otherwise the second case would be the
    // unchanged, readable text.
    ASSERT_TRUE(json.contains(QStringLiteral("\"ItemCount\":4,")));
    QString countAsText = json;
    countAsText.replace(QStringLiteral("\"ItemCount\":4,"), QStringLiteral("\"ItemCount\":\"four\","));
    // Both texts are valid JSON and fail only later: one refers to an object that was never
    // defined, the other has text where a number belongs.
    const QString cases[] = {
        QStringLiteral(R"({"$ref":"1"})"),
        countAsText,
    };
    for (const QString &text : cases) {
        SCOPED_TRACE(text.left(200).toStdString());
        // A new capture per case, so the count of 1 applies to this text alone.
        LogCapture log;
        ObjectGraph graph;
        EXPECT_NO_THROW(graph = m_reader.DeSerializeStringToAreaItem(EncodeBase64LinesUtf8(text)));
        EXPECT_FALSE(graph);
        // Objects created before the error must not stay behind in the graph.
        EXPECT_TRUE(graph.objects().empty());
        EXPECT_EQ(log.linesWith(QStringLiteral("TDeSerializeStringToAreaItem.DeSerializeStringToAreaItem: the JSON "
                                               "is not an area item: "))
                      .size(),
            1)
            << log.lines().join(QLatin1Char('\n')).toStdString();
    }
}

TEST(PhotosEncodeDecodeTest, PhotoReferences)
{
    // Surrounding white space is trimmed and the prefix removed. The prefix has to be in lower
    // case here, while IsMobile ignores case.
    EXPECT_EQ(TPhotosEncodeDecode::PhotoFileName(QStringLiteral("mobile://abc.jpg ")), QStringLiteral("abc.jpg"));
    EXPECT_EQ(
        TPhotosEncodeDecode::PhotoFileName(QStringLiteral("MOBILE://abc.jpg")), QStringLiteral("MOBILE://abc.jpg"));
    EXPECT_EQ(TPhotosEncodeDecode::PhotoFileName(QStringLiteral("\tportal://x.pdf\r\n")), QStringLiteral("x.pdf"));
    EXPECT_TRUE(TPhotosEncodeDecode::IsMobile(QStringLiteral("MOBILE://abc.jpg")));
    EXPECT_FALSE(TPhotosEncodeDecode::IsMobile(QStringLiteral("portal://abc.jpg")));
    // The reference is rewritten in place, and one that is already a portal reference stays as it
    // is.
    for (const QString &uri : { QStringLiteral("mobile://abc.jpg"), QStringLiteral("portal://abc.jpg") }) {
        QString rewritten = uri;
        TPhotosEncodeDecode::SetToPortalURI(rewritten);
        EXPECT_EQ(rewritten, QStringLiteral("portal://abc.jpg"));
    }
}

TEST(PhotosEncodeDecodeTest, CommaTextQuotesEntriesThatNeedIt)
{
    TPhotosEncodeDecode photos;
    photos.data
        = { QStringLiteral("mobile://a.jpg"), QStringLiteral("b c.jpg"), QStringLiteral("say \"x\",y"), QString() };
    const QString text = photos.ToString();
    // A space, comma or quote puts an entry in quotes, and inner quotes are doubled. The empty
    // entry is written as two quotes, so it is still there after reading.
    EXPECT_EQ(text, QStringLiteral(R"(mobile://a.jpg,"b c.jpg","say ""x"",y","")"));
    TPhotosEncodeDecode read;
    read.FromString(text);
    EXPECT_EQ(read.data, photos.data);
}

} // namespace
} // namespace kirn
