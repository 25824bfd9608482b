// What the presentation controller needs of the main window's controller: bring a screen to the
// front and show or hide the wait message. The main controller implements it; tests record it.
#pragma once

#include "app/view_enum.h"

#include <QString>

namespace kirn {

class ScreenSwitcher {
public:
    virtual ~ScreenSwitcher() = default;

    virtual void GotoView(TViewEnum view) = 0;
    virtual void ShowWaitMessage(const QString &message) = 0;
    virtual void HideWaitMessage() = 0;
    virtual void ResetControlMover() = 0;
};

} // namespace kirn
