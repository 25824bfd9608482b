/*
 * Checks that the small logo shows the build number at once, but asks for its picture on the first
 * timer tick and then stops the timer.
 */
#include "app/controls/shell_services.h"
#include "app/controls/veltrin_logo_small.h"
#include "fixtures/settle_timers.h"
#include "helpers/kirn_version.h"

#include <QTest>

#include <gtest/gtest.h>

namespace kirn {
namespace {

TEST(VeltrinLogoSmallTest, ShowsTheBuildAndTakesTheMainWindowsPictureOnTheFirstTick)
{
    QPixmap logo(100, 50);
    logo.fill(Qt::green);
    int asked = 0;
    GetShellServices().imageListPicture = [&](int index) {
        ++asked;
        return index == 0 ? logo : QPixmap();
    };
    TVeltrinLogoSmall small;
    EXPECT_EQ(small.lblBuildNumber->text(), QStringLiteral("Build: %1").arg(kBuildNumber));
    EXPECT_TRUE(small.glyphLogoSmall->pixmap().isNull());
    SettleTimers(60, [&] { return asked == 1; });
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(small.timer->isActive());
    EXPECT_FALSE(small.glyphLogoSmall->pixmap().isNull());
    // The lambda refers to locals of this test, so it is taken out of the services before they go.
    GetShellServices() = ShellServices();
}

} // namespace
} // namespace kirn
