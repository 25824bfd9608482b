// Text formatting with the "%s", "%d", "%.2f" … placeholders the system's messages use. Numbers
// always use "." as decimal separator.
#pragma once

#include <QString>
#include <QVariantList>

namespace kirn {

// Placeholders: %[-][width][.precision]type with type d, u, x, s, f, g, e, n, m (money,
// helpers/money_text.h); "%%" is a percent sign.
// A placeholder without an argument is kept as written.
QString Format(const QString &format, const QVariantList &arguments);

} // namespace kirn
