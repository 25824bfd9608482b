// The WinAnsi encoding of the base-14 fonts: the text a page can show in them.
#pragma once

#include <QByteArray>
#include <QString>

namespace kirn::pdf {

// The text as WinAnsi bytes; a character the encoding lacks becomes "?".
QByteArray ToWinAnsi(const QString &text);

} // namespace kirn::pdf
