// The program's text font "DejaVu Sans": built into the program and named explicitly wherever text
// is drawn, so that screens and list rows look the same on every machine, whatever fonts it has.
#pragma once

#include <QFont>
#include <QString>

namespace kirn {

inline const QString kUiFontFamily = QStringLiteral("DejaVu Sans");

// Adds the built-in faces (regular, bold, oblique, bold oblique) to the application's fonts and
// makes the family the application's default font; true when the family is usable afterwards.
// The program's start and the tests' main both call it. Needs a QGuiApplication; calling it again
// only sets the default font again.
bool RegisterUiFont();

// The text font at a pixel size (device-independent pixels).
QFont UiFont(int pixelSize);

} // namespace kirn
