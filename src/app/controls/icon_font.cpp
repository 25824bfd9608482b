/*
 * Registers the built-in icon font once per process and hands out fonts of that family by pixel
 * size.
 */
#include "app/controls/icon_font.h"

#include "helpers/log.h"

#include <QFontDatabase>

#include <cmath>

namespace kirn {

bool RegisterIconFont()
{
    // Here -2 means not tried yet; a failed registration stores -1, so it is remembered too and
    // neither retried nor logged again.
    static int fontId = -2;
    if (fontId == -2) {
        fontId = QFontDatabase::addApplicationFont(QStringLiteral(":/font/KIRN.ttf"));
        if (fontId < 0)
            Log(ltExcept, QStringLiteral("The icon font KIRN could not be registered"));
        else
            Log(ltInfo, QStringLiteral("Icon font registered: %s"),
                { QFontDatabase::applicationFontFamilies(fontId).join(QStringLiteral(", ")) });
    }
    return fontId >= 0 && QFontDatabase::applicationFontFamilies(fontId).contains(kIconFontFamily);
}

QFont IconFont(double pixelSize)
{
    QFont font(kIconFontFamily);
    // QFont needs a pixel size above zero: 0.3 rounds to 0 and is raised to 1.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixelSize))));
    return font;
}

} // namespace kirn
