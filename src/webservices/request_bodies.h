// Readers of the bodies that the report page sends: a JSON record, global properties without
// their white space, and MIME Base64 data.
#pragma once

#include "helpers/log.h"
#include "model/json/json_marshaller.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

namespace kirn {

// The body as one record; none (after a log line) when it is not JSON of the record.
template <typename T> std::unique_ptr<T> ReadBodyRecord(const QByteArray &body)
{
    try {
        return DocumentFromJsonString<T>(QString::fromUtf8(body));
    } catch (const JsonReadError &error) {
        Log(ltExcept, QStringLiteral("Report server: unreadable request body: %1").arg(error.message()));
        return nullptr;
    }
}

// The JSON text less every white-space character outside its string values; the strings are kept
// as written, escapes included.
QString RemoveWhiteSpaceOutsideStrings(const QString &text);

// The bytes of MIME Base64 text (line breaks and other white space allowed); none when anything
// else is not Base64.
std::optional<QByteArray> DecodeMimeBase64(const QString &text);

} // namespace kirn
