// The program's one window: every screen is a frame on a tab of one stacked tab control, with a
// pop-over panel for two small screens, a wait-message overlay and a splash overlay above them.
// The window sizes the shared header and side-bar frames, starts the application one timer tick
// after it was first shown, and maps the hardware back key and closing the window to "back".
#pragma once

#include "app/controls/rectangle.h"
#include "app/screen_scale.h"
#include "app/view_enum.h"

#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QStackedWidget;

namespace kirn {

class MainViewApplication;
class TCalloutPanel;
class TControllerMain;
class TViewControllerBaseImpl;

class TViewMain : public QWidget {
    Q_OBJECT
public:
    // What the platform tells of the display; none on a desktop.
    using DisplayMetricsService = std::function<std::optional<DisplayMetrics>()>;

    explicit TViewMain(MainViewApplication &application, QWidget *parent = nullptr);
    ~TViewMain() override;

    // The tab of a main screen or of a pop-over screen; none for other views.
    QWidget *MainTab(TViewEnum view) const;
    QWidget *PopOverTab(TViewEnum view) const;

    // Visit every control under every tab of TCMain and set the height, the width or (of every
    // button) the font family of each control of that class (class names without namespace).
    void SetPartHeight(const QString &partClass, int height);
    void SetPartWidth(const QString &partClass, int width);
    void SetButtonFontFamily(const QString &fontFamily);

    void SetDisplayMetricsService(DisplayMetricsService service) { m_displayMetrics = std::move(service); }
    // The logo pictures of the screens (index 0: the logo).
    QPixmap ImageListPicture(int index) const;

    TControllerMain *Controller() const { return m_controller.get(); }

    QTimer *Timer1;
    QWidget *layoutScaling;
    QStackedWidget *TCMain;
    Rectangle *rectGrayBackground;
    TCalloutPanel *popAreaState;
    QStackedWidget *tcPopOver;
    Rectangle *rectWaitMessage;
    QLabel *lblWaitMessage;
    Rectangle *rectSplash;
    QLabel *lblBuildNumber;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    // The device's back key, whichever control of the window has the focus.
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void FormKeyUp();
    void FormCreate();
    void FormShow();
    void FormResize();
    void Timer1Timer();
    void DoOnIdle();
    void createTabs();
    void createFrames();
    void createWaitMessage();
    void createSplash();
    void visitTabControls(const std::function<void(QWidget *control)> &visit) const;

    MainViewApplication &m_application;
    std::unique_ptr<TControllerMain> m_controller;
    QMetaObject::Connection m_idleConnection;
    std::map<TViewEnum, QWidget *> m_mainTabs;
    std::map<TViewEnum, QWidget *> m_popOverTabs;
    // Controllers of tabs that no screen frame filled.
    std::vector<std::unique_ptr<TViewControllerBaseImpl>> m_placeholderControllers;
    DisplayMetricsService m_displayMetrics;
    std::vector<QPixmap> m_imageList;
    bool m_startupArmed = false;
};

} // namespace kirn
