// The documents' local date-time text: "yyyy-MM-dd hh:mm:ss.zzz", the date alone at midnight, the
// time alone without a date, empty for no time.
#pragma once

#include <QDateTime>
#include <QString>

namespace kirn {

QString LocalDateTimeText(const QDateTime &localTime);

} // namespace kirn
