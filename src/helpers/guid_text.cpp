#include "helpers/guid_text.h"

namespace kirn {

QString GuidToText(const QUuid &guid)
{
    return guid.toString(QUuid::WithBraces).toUpper();
}

QUuid TextToGuid(const QString &text, bool *ok)
{
    const QString trimmed = text.trimmed();
    const bool braced = trimmed.startsWith(QLatin1Char('{')) && trimmed.endsWith(QLatin1Char('}'));
    const bool plausible = (braced && trimmed.size() == 38) || (!braced && trimmed.size() == 36);
    const QUuid guid = plausible ? QUuid::fromString(trimmed) : QUuid();
    // QUuid answers the null GUID for bad text; the all-zero text itself is a valid GUID.
    const bool valid = plausible && (!guid.isNull() || trimmed.count(QLatin1Char('0')) == 32);
    if (ok)
        *ok = valid;
    return valid ? guid : QUuid();
}

QUuid NewGuid()
{
    return QUuid::createUuid();
}

} // namespace kirn
