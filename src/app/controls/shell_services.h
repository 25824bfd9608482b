// What the small frames and controls need of the application shell: the signed-in user, the way
// home and the main window's pictures. The application object fills these in at start; until then
// each answers nothing.
#pragma once

#include <QPixmap>
#include <QString>

#include <functional>

namespace kirn {

struct ShellServices {
    // The settings' user name.
    std::function<QString()> userName;
    // Presents the home screen (which empties the back stack).
    std::function<void()> presentHome;
    // Picture n of the main window's image list; empty before the main window exists.
    std::function<QPixmap(int index)> imageListPicture;
};

ShellServices &GetShellServices();

} // namespace kirn
