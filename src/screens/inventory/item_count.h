// The count pop-up of the inventory screen: steps of -10, -1, +1 and +10 (never below 0) around a
// box that takes at most nine digits, with Done and, when the opener offers it, Edit....
#pragma once

#include <QWidget>

#include <functional>

namespace kirn {

class Rectangle;
class TVeltrinButton;
class TVeltrinEdit;

class TfrmItemCount : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 612;
    static constexpr int kHeight = 60;
    static constexpr int kMaxCount = 999999999;

    explicit TfrmItemCount(QWidget *parent = nullptr);

    // The box's text as a number; 0 when it holds none.
    int Count() const;

    Rectangle *Rectangle1;
    TVeltrinButton *VeltrinButton1;
    TVeltrinButton *VeltrinButton3;
    TVeltrinEdit *edtCount;
    TVeltrinButton *VeltrinButton2;
    TVeltrinButton *VeltrinButton4;
    TVeltrinButton *btnDone;
    TVeltrinButton *btnEdit;

    // Handlers of Done and Edit...; either may be empty.
    std::function<void()> OnDone;
    std::function<void()> OnEdit;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void VeltrinButton1Click(int step);
};

} // namespace kirn
