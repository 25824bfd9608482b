/*
 * Unpacks a server's answer piece by piece and holds it to a size limit. The constructor chooses
 * plain, gzip or deflate handling from the content encoding; feed then adds each piece to the body
 * directly or through zlib, and finish tells whether compressed data reached its end. The limit
 * applies to the bytes received and again to the unpacked body. The first error is kept and
 * empties the body, so a failed answer leaves no partial content.
 */
#include "platform/http/answer_decoder.h"

#include <QList>

#include <utility>

#include <zlib.h>

namespace kirn::http {

namespace {

enum class Encoding { Identity, Gzip, Deflate, Unknown };

// Qt reads "gzip, identity" as gzip as well: identity changes nothing. More than one real
// encoding is not one the program offered.
Encoding EncodingOf(const QByteArray &header, QByteArray &unknown)
{
    QList<QByteArray> codings;
    for (const QByteArray &part : header.split(',')) {
        const QByteArray coding = part.trimmed().toLower();
        if (!coding.isEmpty() && coding != "identity")
            codings.append(coding);
    }
    // A missing or empty header ends up here too, as does one that lists only "identity".
    if (codings.isEmpty())
        return Encoding::Identity;
    if (codings.size() == 1 && (codings.first() == "gzip" || codings.first() == "x-gzip"))
        return Encoding::Gzip;
    if (codings.size() == 1 && codings.first() == "deflate")
        return Encoding::Deflate;
    unknown = header.trimmed();
    return Encoding::Unknown;
}

// The two bytes begin a zlib stream (RFC 1950): method deflate and a valid check value.
bool IsZlibHeader(const QByteArray &head)
{
    const auto first = quint8(head.at(0));
    const auto second = quint8(head.at(1));
    // For the bytes 0x78 0x9C the low four bits give 8, the high four give 7, and 120 * 256 + 156
    // = 30876 = 31 * 996, so they pass. The caller must supply at least two bytes.
    return (first & 0x0F) == 8 && (first >> 4) <= 7 && (first * 256 + second) % 31 == 0;
}

constexpr int kChunk = 64 * 1024;

} // namespace

struct AnswerDecoder::Inflater {
    z_stream stream {};
    bool initialised = false;
    bool gzip = false;
    bool ended = false;
    ~Inflater()
    {
        // The stream may never have been set up: a deflate answer can end before its second byte,
        // and inflateInit2 can fail.
        if (initialised)
            inflateEnd(&stream);
    }
};

QString SizeText(qint64 bytes)
{
    constexpr qint64 kKiB = 1024;
    constexpr qint64 kMiB = kKiB * 1024;
    // The larger unit is used only for whole multiples, so the text stays exact: 2048 gives "2
    // KiB", but 1536 gives "1536 bytes".
    if (bytes >= kMiB && bytes % kMiB == 0)
        return QStringLiteral("%1 MiB").arg(bytes / kMiB);
    if (bytes >= kKiB && bytes % kKiB == 0)
        return QStringLiteral("%1 KiB").arg(bytes / kKiB);
    return QStringLiteral("%1 bytes").arg(bytes);
}

AnswerDecoder::AnswerDecoder(const QByteArray &contentEncoding, qint64 limit)
    : m_limit(limit)
{
    QByteArray unknown;
    switch (EncodingOf(contentEncoding, unknown)) {
    case Encoding::Identity:
        break;
    case Encoding::Gzip:
        m_inflater = std::make_unique<Inflater>();
        m_inflater->gzip = true;
        // 15 allows the largest window, and adding 16 makes zlib expect the gzip wrapper.
        startInflating(15 + 16);
        break;
    case Encoding::Deflate:
        // Started once the first two bytes show whether the zlib wrapper is there.
        m_inflater = std::make_unique<Inflater>();
        break;
    case Encoding::Unknown:
        fail(QStringLiteral("The server's answer is compressed as \"%1\", which the program cannot read")
                 .arg(QString::fromLatin1(unknown)),
            true);
        break;
    }
}

AnswerDecoder::~AnswerDecoder() = default;

QByteArray AnswerDecoder::OfferedEncodings()
{
    return "gzip, deflate";
}

bool AnswerDecoder::fail(const QString &error, bool final)
{
    if (m_error.isEmpty()) {
        m_error = error;
        m_final = final;
    }
    m_body.clear();
    return false;
}

bool AnswerDecoder::startInflating(int windowBits)
{
    if (inflateInit2(&m_inflater->stream, windowBits) != Z_OK)
        return fail(QStringLiteral("The program has no memory left to unpack the server's answer"), false);
    m_inflater->initialised = true;
    return true;
}

bool AnswerDecoder::append(const char *data, qint64 size)
{
    // Checked before the bytes are added, so the body never exceeds the limit. As inflate delivers
    // at most one chunk at a time, a small input that unpacks to a huge one is stopped early.
    if (m_body.size() + size > m_limit) {
        return fail(QStringLiteral("The server's answer is larger than the program accepts (%1 at most)")
                        .arg(SizeText(m_limit)),
            true);
    }
    m_body.append(data, size);
    return true;
}

bool AnswerDecoder::feed(const QByteArray &bytes)
{
    if (failed())
        return false;
    m_received += bytes.size();
    // Counts bytes as received, which also bounds compressed input that yields hardly any output,
    // such as a long row of empty gzip members.
    if (m_received > m_limit) {
        return fail(QStringLiteral("The server's answer is larger than the program accepts (%1 at most)")
                        .arg(SizeText(m_limit)),
            true);
    }
    if (!m_inflater)
        return append(bytes.constData(), bytes.size());
    if (m_inflater->initialised)
        return inflate(bytes);
    // Deflate: "deflate" names the zlib format, but some servers send the bare deflate data.
    m_head += bytes;
    // The first two bytes may arrive in separate pieces; a lone one waits in m_head.
    if (m_head.size() < 2)
        return true;
    // A negative window size tells zlib to expect bare deflate data without header or checksum.
    if (!startInflating(IsZlibHeader(m_head) ? 15 : -15))
        return false;
    // Passes on the held bytes together with the new ones and leaves m_head empty.
    return inflate(std::exchange(m_head, QByteArray()));
}

bool AnswerDecoder::inflate(const QByteArray &bytes)
{
    z_stream &stream = m_inflater->stream;
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.constData()));
    stream.avail_in = uInt(bytes.size());
    QByteArray out(kChunk, Qt::Uninitialized);
    while (stream.avail_in > 0) {
        // Reached only when input follows the end of a stream, in the same piece or a later one.
        if (m_inflater->ended) {
            // A gzip answer may hold several members one after the other; deflate data ends once.
            if (!m_inflater->gzip || inflateReset(&stream) != Z_OK)
                return fail(QStringLiteral("The server's compressed answer is damaged"), true);
            m_inflater->ended = false;
        }
        stream.next_out = reinterpret_cast<Bytef *>(out.data());
        stream.avail_out = uInt(out.size());
        const int result = ::inflate(&stream, Z_NO_FLUSH);
        if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR)
            return fail(QStringLiteral("The server's compressed answer is damaged"), true);
        // avail_out is the space zlib left unused: with 65000 of 65536 bytes left, 536 are added.
        if (!append(out.constData(), out.size() - qint64(stream.avail_out)))
            return false;
        if (result == Z_STREAM_END)
            m_inflater->ended = true;
        else if (result == Z_BUF_ERROR)
            break; // nothing more to do until more bytes arrive
    }
    return true;
}

bool AnswerDecoder::finish()
{
    if (failed())
        return false;
    // An answer without a single byte is complete even if its header names a compression.
    if (!m_inflater || m_received == 0)
        return true;
    // A deflate answer of fewer than two bytes, or compressed data without its end.
    if (!m_inflater->ended && (m_inflater->initialised || !m_head.isEmpty()))
        return fail(QStringLiteral("The server's compressed answer broke off"), false);
    return true;
}

} // namespace kirn::http
