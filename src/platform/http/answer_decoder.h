// The body of an answer as it arrives, piece by piece: plain, or compressed with gzip or deflate
// (the encodings the program offers), decoded as it comes and never held beyond the answer limit,
// so that a small compressed answer cannot unpack to more than the program accepts.
#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

namespace kirn::http {

class AnswerDecoder {
public:
    // `contentEncoding`: the answer's "Content-Encoding" header; `limit`: the most the decoded body
    // may hold. An encoding the program does not read fails at once.
    AnswerDecoder(const QByteArray &contentEncoding, qint64 limit);
    ~AnswerDecoder();
    AnswerDecoder(const AnswerDecoder &) = delete;
    AnswerDecoder &operator=(const AnswerDecoder &) = delete;

    // The encodings offered in "Accept-Encoding": those this decoder reads.
    static QByteArray OfferedEncodings();

    // Takes the next bytes as they travelled; false once the answer cannot be taken (see error()).
    bool feed(const QByteArray &bytes);
    // The answer is complete: false when its compressed data ended early.
    bool finish();

    bool failed() const { return !m_error.isEmpty(); }
    // Why the answer cannot be taken, in words; empty while it can.
    const QString &error() const { return m_error; }
    // The answer is larger than the limit, or compressed in a way the program does not read, or
    // damaged: sending the request again cannot change that (an answer that broke off can).
    bool final() const { return m_final; }
    // The bytes taken so far as they travelled.
    qint64 received() const { return m_received; }
    // The decoded body.
    QByteArray takeBody() { return std::move(m_body); }

private:
    bool append(const char *data, qint64 size);
    bool inflate(const QByteArray &bytes);
    bool fail(const QString &error, bool final);
    bool startInflating(int windowBits);

    struct Inflater;
    std::unique_ptr<Inflater> m_inflater;
    qint64 m_limit;
    // The bytes as they travelled count against the limit too.
    qint64 m_received = 0;
    QByteArray m_body;
    // A deflate answer's first bytes, until they show whether the zlib wrapper is there.
    QByteArray m_head;
    QString m_error;
    bool m_final = false;
};

// "64 MiB", "300 KiB", "12 bytes".
QString SizeText(qint64 bytes);

} // namespace kirn::http
