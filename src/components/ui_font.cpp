/*
 * Registers the built-in font faces with Qt and hands out fonts of that family by pixel size.
 */
#include "components/ui_font.h"

#include "helpers/log.h"

#include <QFontDatabase>
#include <QGuiApplication>

namespace kirn {

namespace {

const char *const kFaces[] = { ":/font/DejaVuSans.ttf", ":/font/DejaVuSans-Bold.ttf", ":/font/DejaVuSans-Oblique.ttf",
    ":/font/DejaVuSans-BoldOblique.ttf" };

bool registerFaces()
{
    bool usable = true;
    for (const char *face : kFaces) {
        const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(face));
        // Qt answers -1 for a face it cannot load; a face that loads under another family name
        // fails too. The loop goes on after a failure, so the log names each face that failed.
        if (id < 0 || !QFontDatabase::applicationFontFamilies(id).contains(kUiFontFamily)) {
            Log(ltExcept, QStringLiteral("The text font face %s could not be registered"),
                { QString::fromLatin1(face) });
            usable = false;
        }
    }
    if (usable)
        Log(ltInfo, QStringLiteral("Text font registered: %s"), { kUiFontFamily });
    return usable;
}

} // namespace

bool RegisterUiFont()
{
    // The static runs the registration on the first call only; a failure is remembered as well and
    // not tried again.
    static const bool usable = registerFaces();
    QGuiApplication::setFont(QFont(kUiFontFamily));
    return usable;
}

QFont UiFont(int pixelSize)
{
    QFont font(kUiFontFamily);
    // Qt takes only pixel sizes above 0, so 0 or -5 becomes 1.
    font.setPixelSize(std::max(1, pixelSize));
    return font;
}

} // namespace kirn
