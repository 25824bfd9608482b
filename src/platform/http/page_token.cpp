/*
 * Makes the run's page token on first use, adds it to addresses and looks for it in request
 * targets. Both WithPageToken and CarriesPageToken take the token from PageToken, so adding and
 * checking work with the same text.
 */
#include "platform/http/page_token.h"

#include <QRandomGenerator>
#include <QUrlQuery>

#include <array>

namespace kirn::http {

const QString &PageToken()
{
    // Initialised once, even if several threads make the first call together; four 32-bit words
    // are 16 bytes, hence 32 digits.
    static const QString token = [] {
        std::array<quint32, 4> words {};
        QRandomGenerator::system()->fillRange(words.data(), words.size());
        return QString::fromLatin1(
            QByteArray(reinterpret_cast<const char *>(words.data()), int(sizeof(words))).toHex());
    }();
    return token;
}

QUrl WithPageToken(const QUrl &url)
{
    QUrlQuery query(url);
    // Only the parameter's name is looked at, so a different value already there stays.
    if (query.hasQueryItem(kPageTokenParameter))
        return url;
    query.addQueryItem(kPageTokenParameter, PageToken());
    QUrl result = url;
    result.setQuery(query);
    return result;
}

bool CarriesPageToken(const QByteArray &target)
{
    const qsizetype mark = target.indexOf('?');
    if (mark < 0)
        return false;
    const QUrlQuery query(QString::fromLatin1(target.mid(mark + 1)));
    const QString given = query.queryItemValue(kPageTokenParameter, QUrl::FullyDecoded);
    const QString &expected = PageToken();
    // Compared in full whatever the first difference, so the answer's time tells nothing.
    if (given.size() != expected.size())
        return false;
    int difference = 0;
    for (qsizetype at = 0; at < given.size(); ++at)
        difference |= given.at(at).unicode() ^ expected.at(at).unicode();
    return difference == 0;
}

} // namespace kirn::http
