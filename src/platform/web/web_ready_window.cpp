#include "platform/web/web_ready_window.h"

#include <QQuickWidget>

namespace kirn::web {

void PrepareWindowForWebViews(QWidget *window)
{
    // The page views draw into textures; one such child, never shown, marks the window as one
    // that composes them.
    auto *marker = new QQuickWidget(window);
    marker->setObjectName(QStringLiteral("webCompositionMarker"));
    marker->setAttribute(Qt::WA_DontShowOnScreen);
    marker->hide();
}

} // namespace kirn::web
