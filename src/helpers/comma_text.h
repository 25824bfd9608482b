// Lists of names kept as one comma text (the funding sources chosen for a file): names joined by
// "," and quoted with double quotes when they hold a comma, a double quote or a blank.
#pragma once

#include <QString>
#include <QStringList>

namespace kirn {

// The names joined by ","; a name holding a comma, a double quote, a blank or a control character
// is enclosed in double quotes with its double quotes doubled. A single empty name gives "\"\"".
QString ToCommaText(const QStringList &names);

// Blanks and control characters around items are skipped; a quoted item runs to its closing
// quote (a doubled quote standing for one); any other item ends at a comma, a blank or a control
// character, so outside quotes a blank separates items as a comma does. A comma at the very end
// adds an empty item.
QStringList FromCommaText(const QString &text);

} // namespace kirn
