// Keeps the focused control visible above an on-screen keyboard: when the keyboard appears it
// slides a container up (or scrolls a vertical scroll area and shifts the page around it) so the
// control ends just above the keyboard, and puts every moved container back when it goes away.
// On a desktop without an on-screen keyboard it never moves anything.
#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <functional>
#include <vector>

namespace kirn {

class TControlMover : public QObject {
    Q_OBJECT
public:
    // The owner names the container to move for the focused control (none: nothing moves).
    using TGetMoveControlEvent = std::function<void(QObject *sender, QWidget *focusedControl, QWidget *&moveControl)>;

    // Watches the application's input method; a window owner becomes the hooked form.
    explicit TControlMover(QObject *owner = nullptr);
    ~TControlMover() override;

    QWidget *Form() const { return FForm; }
    void SetForm(QWidget *form);
    bool KeyboardVisible() const { return FVKVisible; }
    void SetOnGetMoveControl(TGetMoveControlEvent handler) { FOnGetMoveControl = std::move(handler); }
    // The main window's content scale: 1, or 1 / screenScale on a small high-density screen.
    void SetContentScale(double scale) { m_contentScale = scale > 0 ? scale : 1; }
    double ContentScale() const { return m_contentScale; }
    // Slide time; tests set 0 so that containers jump.
    void SetSlideDuration(int milliseconds) { m_slideDuration = milliseconds; }

    // The keyboard's rectangle is given in screen coordinates.
    void FormVirtualKeyboardShown(bool keyboardVisible, const QRect &bounds);
    void FormVirtualKeyboardHidden(bool keyboardVisible, const QRect &bounds);
    void Reset(bool slide);

signals:
    // The form's own keyboard events, passed on after the mover has acted.
    void FormKeyboardShown(bool keyboardVisible, const QRect &bounds);
    void FormKeyboardHidden(bool keyboardVisible, const QRect &bounds);
    void OnKeyboardShown(QObject *sender);
    void OnKeyboardHidden(QObject *sender);

private:
    struct TSaveProperties {
        QPointer<QWidget> Control;
        bool Align = false; // the parent's layout placed the container
        int Position = 0;
        bool firstCall = true;
        QPoint viewPortPosition;
    };

    QWidget *FocusedControl() const;
    int GetMoveControlIndex(const QWidget *control) const;
    void DoGetMoveControl();
    double GetFocusedControlOffset() const;
    void SlideControl();
    void slideTo(QWidget *control, int y, bool slide);
    void inputMethodChanged();
    static bool layoutPlaces(const QWidget *control);
    static void setLayoutPlaces(QWidget *control, bool places);
    QRect GetViewRect() const;
    double statusBarHeight() const { return 30 / m_contentScale; }

    QPointer<QWidget> FForm;
    std::vector<TSaveProperties> FSaveProps;
    int currentSavePropsIndex = -1;
    QRect FVKBounds;
    bool FVKVisible = false;
    TGetMoveControlEvent FOnGetMoveControl;
    QPointer<QWidget> LastFocusedControl;
    double m_contentScale = 1;
    int m_slideDuration = 100;
};

} // namespace kirn
