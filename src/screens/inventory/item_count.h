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
    // Shows the count the pop-up opens with.
    void SetOpeningCount(int count);
    // The pop-up asks for an add: opening it is the person's request, whatever the count.
    void MarkAsAdd() { isAdd = true; }
    // Whether leaving the screen by a way that keeps (back, Home, a tile, the window's close, the
    // program's end) keeps the pop-up as its Done does: an add always, a count only once the count
    // Done would store (at least one) differs from the one it opened with.
    bool IsKeptByLeaving() const;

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

    int openingCount = 1;
    bool isAdd = false;
};

} // namespace kirn
