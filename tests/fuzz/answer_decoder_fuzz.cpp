// libFuzzer target of the HTTP client's answer decoder: any bytes, as the body of an answer that
// arrives plain, gzip or deflate compressed (the first byte chooses), fed in pieces of a size the
// second byte chooses, against the program's answer limit of 64 MiB. The decoded body never holds
// more than the limit, a refusal stays a refusal and says why, and what was taken is counted.
#include "platform/http/answer_decoder.h"
#include "platform/http/http_client.h"

#include <cstdint>
#include <cstdlib>
#include <iostream>

namespace {

void fail(const char *what)
{
    std::cerr << what << "\n";
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    static const char *const kEncodings[] = { "", "gzip", "deflate", "x-gzip", "identity", "GZIP, deflate", "br" };
    const char *encoding = kEncodings[data[0] % (sizeof kEncodings / sizeof *kEncodings)];
    const size_t piece = size_t(data[1]) * 37 + 1;
    const QByteArray body(reinterpret_cast<const char *>(data + 2), qsizetype(size - 2));

    kirn::http::AnswerDecoder decoder(encoding, kirn::http::kMaxAnswerBytes);
    bool refused = decoder.failed();
    qint64 fed = 0;
    for (qsizetype at = 0; at < body.size() && !refused; at += qsizetype(piece)) {
        const QByteArray bytes = body.mid(at, qsizetype(piece));
        refused = !decoder.feed(bytes);
        if (!refused)
            fed += bytes.size();
    }
    if (!refused) {
        if (decoder.received() != fed)
            fail("the bytes taken are not counted");
        refused = !decoder.finish();
    }
    if (refused) {
        if (!decoder.failed() || decoder.error().isEmpty())
            fail("a refusal that says nothing");
        if (decoder.feed(QByteArray("more")))
            fail("a refused answer takes more bytes");
        return 0;
    }
    const QByteArray decoded = decoder.takeBody();
    if (decoded.size() > kirn::http::kMaxAnswerBytes)
        fail("a body beyond the answer limit");
    if ((encoding[0] == '\0' || QByteArray(encoding) == "identity") && decoded != body)
        fail("a plain answer changed");
    return 0;
}
