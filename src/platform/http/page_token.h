// The report page's token: a random text made once per run of the program. The program's report
// browser adds it to every request its page sends to the report server, and the server serves a
// page whose origin is "null" (a page loaded from a file, as the report page is) only with it: any
// other page can send "null" too (from a sandboxed frame), but it cannot know the token.
#pragma once

#include <QString>
#include <QUrl>

namespace kirn::http {

// The name of the query parameter that carries the token.
inline const QString kPageTokenParameter = QStringLiteral("kirnPageToken");

// The same text for the whole run; 32 hexadecimal digits from the system's random source.
const QString &PageToken();

// The address with the token added to its query; an address that carries it already stays.
QUrl WithPageToken(const QUrl &url);
// Whether the query of a request target ("/path?a=1&kirnPageToken=…") carries the run's token.
bool CarriesPageToken(const QByteArray &target);

} // namespace kirn::http
