/*
 * Picks the text by the alternative the value holds; a text goes between quotes unescaped, and a
 * blob shows only its size.
 */
#include "platform/mapper/sql_value.h"

namespace kirn::mapper {

QString describe(const SqlValue &value)
{
    struct Visitor {
        QString operator()(std::monostate) const { return QStringLiteral("NULL"); }
        QString operator()(qint64 number) const { return QString::number(number); }
        // Fifteen significant digits show 0.1 as 0.1, without the noise of its binary form.
        QString operator()(double number) const { return QString::number(number, 'g', 15); }
        QString operator()(const QString &text) const { return QLatin1Char('\'') + text + QLatin1Char('\''); }
        QString operator()(const QByteArray &blob) const { return QStringLiteral("<%1 bytes>").arg(blob.size()); }
    };
    return std::visit(Visitor {}, value);
}

} // namespace kirn::mapper
