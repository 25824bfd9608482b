// The standard styles of the system's styled controls and the application's style sheet.
#pragma once

#include <QString>

namespace kirn {

class StyleBook;

// "buttonstyle", "imagebuttonstyle" and "veltrinexpanderstyle".
void AddStandardStyles(StyleBook &book);
QString StandardStyleSheet();

// Height of the expander's header band.
inline constexpr int kExpanderHeaderHeight = 52;

} // namespace kirn
