// One line of the inventory screen's "more" menu: a green heading or an action with its icon. A
// tap greys an action for a second and runs its handler; the menu stays open unless the handler
// closes it.
#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QTimer;

namespace kirn {

class Rectangle;

struct TMoreMenuEntry {
    bool isTitle = false;
    // One character of the icon font.
    QString icon;
    QString title;
    std::function<void()> clickEvent;
};

class TfrmMoreMenuEntry : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 50;

    TfrmMoreMenuEntry(QWidget *parent, const TMoreMenuEntry &entry);

    void SetOnClick(std::function<void()> handler) { FOnClick = std::move(handler); }

    Rectangle *rectBackground;
    QLabel *lblIcon;
    QLabel *lblTitle;
    QTimer *TimerRestore;

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void DoOnClicked();

    std::function<void()> FOnClick;
    bool m_isAction = false;
};

} // namespace kirn
