/*
 * Stacks a picture over the build number and fetches the picture late. The constructor sets the
 * text at once and starts a timer; its first tick, which comes from the event loop, asks the shell
 * services for the picture.
 */
#include "app/controls/veltrin_logo_small.h"

#include "app/controls/alpha_color.h"
#include "app/controls/palette.h"
#include "app/controls/shell_services.h"
#include "app/guarded_call.h"
#include "helpers/version_strings.h"

#include <QVBoxLayout>

namespace kirn {

TVeltrinLogoSmall::TVeltrinLogoSmall(QWidget *parent)
    : QWidget(parent)
{
    // The size is fixed, and the stretch of 1 below gives the picture all the height the number
    // leaves.
    setFixedSize(108, 60);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    glyphLogoSmall = new QLabel(this);
    glyphLogoSmall->setAlignment(Qt::AlignCenter);
    lblBuildNumber = new QLabel(this);
    lblBuildNumber->setAlignment(Qt::AlignCenter);
    column->addWidget(glyphLogoSmall, 1);
    column->addWidget(lblBuildNumber);

    lblBuildNumber->setText(GetBuildString());
    SetFontColor(lblBuildNumber, kSilverGrey);
    // The picture comes from the main window, which exists only once the frames are made.
    timer = new QTimer(this);
    timer->setInterval(10);
    connect(timer, &QTimer::timeout, this,
        [this] { GuardedCall(QStringLiteral("TVeltrinLogoSmall.DoTimer"), [this] { DoTimer(); }); });
    timer->start();
}

void TVeltrinLogoSmall::DoTimer()
{
    // Stopping first makes this a single attempt: an early return or an exception further down
    // cannot bring another tick 10 ms later.
    timer->stop();
    const ShellServices &services = GetShellServices();
    if (!services.imageListPicture)
        return;
    const QPixmap picture = services.imageListPicture(0);
    if (!picture.isNull())
        glyphLogoSmall->setPixmap(
            picture.scaled(glyphLogoSmall->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

} // namespace kirn
