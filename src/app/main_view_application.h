// What the main window needs of the application object: the presentation controller, the
// set-up that needs the window (local store, photo folder), the pop-over, the idle time and the
// start-up that runs once the window is shown, with what it may prepare meanwhile.
#pragma once

#include <QDateTime>

class QWidget;

namespace kirn {

class TControllerMain;
class TPresentationController;

class MainViewApplication {
public:
    virtual ~MainViewApplication() = default;

    virtual TPresentationController &PresentationController() = 0;
    virtual void InitializeMainView(QWidget *view, TControllerMain *controllerMain) = 0;
    virtual void SetPopover(QWidget *popover) = 0;
    virtual void SetIdleTickTime(const QDateTime &time) = 0;
    // Called when the window is first shown, before the splash's wait: work that Startup needs may
    // begin in the background here; Startup waits for it.
    virtual void PrepareStartup() { }
    virtual void Startup() = 0;
};

} // namespace kirn
