/*
 * Writes ARGB colours as style sheet text: 0x80FF0000 becomes "rgba(255, 0, 0, 128)", with the
 * alpha moved to the end.
 */
#include "app/controls/alpha_color.h"

namespace kirn {

QString StyleSheetColor(TAlphaColor color)
{
    const QColor c = ToQColor(color);
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

void SetFontColor(QWidget *label, TAlphaColor color)
{
    // Replaces the label's whole style sheet, including any rules set before.
    label->setStyleSheet(QStringLiteral("color: %1;").arg(StyleSheetColor(color)));
}

} // namespace kirn
