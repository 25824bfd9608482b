// The icon font "KIRN": image buttons, list rows and markers draw their icons as its characters.
// The font is built into the program and registered once at start.
#pragma once

#include <QFont>
#include <QString>

namespace kirn {

inline const QString kIconFontFamily = QStringLiteral("KIRN");

// Adds the built-in font to the application's fonts; true when "KIRN" is usable afterwards.
// Needs a QGuiApplication; calling it again does nothing more.
bool RegisterIconFont();

// The icon font at a pixel size (sizes are device-independent pixels, as in the stored forms).
QFont IconFont(double pixelSize);

} // namespace kirn
