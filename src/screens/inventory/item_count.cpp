/*
 * Builds a count box with step buttons on both sides and leaves what Done and Edit... do to
 * handlers set by the opener. The current count lives only in the box's text: a step reads it
 * through Count, adds, clamps and writes it back. The opening count is kept beside it, so that
 * IsKeptByLeaving can tell a changed count from one merely looked at.
 */
#include "screens/inventory/item_count.h"

#include "app/controls/palette.h"
#include "app/controls/rectangle.h"
#include "app/controls/veltrin_button.h"
#include "app/controls/veltrin_edit.h"
#include "app/guarded_call.h"

#include <QRegularExpressionValidator>

#include <algorithm>

namespace kirn {

namespace {

// The grey of the count panel.
constexpr TAlphaColor kItemCountPanelFill = 0xFFD0D0D0;

} // namespace

TfrmItemCount::TfrmItemCount(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmItemCount"));
    // Qt holds back the resize event of a widget that is not shown yet, so resizeEvent first runs
    // when all the children it places exist.
    resize(kWidth, kHeight);
    Rectangle1 = new Rectangle(this);
    Rectangle1->SetFill(kItemCountPanelFill);
    Rectangle1->SetStroke(kMidGrey, Qt::TopEdge | Qt::BottomEdge | Qt::LeftEdge | Qt::RightEdge);
    auto makeButton = [this](const char *name, const QString &text) {
        auto *button = new TVeltrinButton(this);
        button->setObjectName(QString::fromLatin1(name));
        button->setText(text);
        button->SetShowFill(true);
        button->SetBackgroundColor(kWhite);
        return button;
    };
    VeltrinButton1 = makeButton("VeltrinButton1", QStringLiteral("-10"));
    VeltrinButton3 = makeButton("VeltrinButton3", QStringLiteral("-1"));
    edtCount = new TVeltrinEdit(this);
    edtCount->setObjectName(QStringLiteral("edtCount"));
    // Nine digits at most: every count stays a whole number the store can hold.
    edtCount->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), edtCount));
    edtCount->setInputMethodHints(Qt::ImhDigitsOnly);
    edtCount->setAlignment(Qt::AlignCenter);
    QFont font = edtCount->font();
    font.setPointSize(14);
    edtCount->setFont(font);
    edtCount->setText(QStringLiteral("1"));
    VeltrinButton2 = makeButton("VeltrinButton2", QStringLiteral("+1"));
    VeltrinButton4 = makeButton("VeltrinButton4", QStringLiteral("+10"));
    btnDone = makeButton("btnDone", QStringLiteral("Done"));
    btnEdit = makeButton("btnEdit", QStringLiteral("Edit..."));
    const std::pair<TVeltrinButton *, int> steps[]
        = { { VeltrinButton1, -10 }, { VeltrinButton3, -1 }, { VeltrinButton2, 1 }, { VeltrinButton4, 10 } };
    // The four buttons share one handler and differ only in the step. The step is copied into the
    // lambda because it has to outlive this loop.
    for (const auto &[button, step] : steps) {
        connect(button, &QAbstractButton::clicked, this, [this, step = step] {
            GuardedCall(
                QStringLiteral("TfrmItemCount.VeltrinButton1Click"), [this, step] { VeltrinButton1Click(step); });
        });
    }
    connect(btnDone, &QAbstractButton::clicked, this, [this] {
        GuardedCall(QStringLiteral("TfrmItemCount.btnDoneClick"), [this] {
            // The handler is looked up at the click, so the opener can set or replace it after
            // construction.
            if (OnDone)
                OnDone();
        });
    });
    connect(btnEdit, &QAbstractButton::clicked, this, [this] {
        GuardedCall(QStringLiteral("TfrmItemCount.btnEditClick"), [this] {
            if (OnEdit)
                OnEdit();
        });
    });
}

// An empty box does not parse as a number and counts as 0, so a step of +1 from an empty box gives
// 1.
int TfrmItemCount::Count() const
{
    bool ok = false;
    const int value = edtCount->text().toInt(&ok);
    return ok ? value : 0;
}

void TfrmItemCount::SetOpeningCount(int count)
{
    // Kept as given, even when it is 0, because IsKeptByLeaving compares against it later. Steps
    // and typing leave it alone.
    openingCount = count;
    edtCount->setText(QString::number(count));
}

// Opened with 0 and stepped to 1, both sides compare as 1 and nothing is kept; one more step to 2
// makes it a change.
bool TfrmItemCount::IsKeptByLeaving() const
{
    // Compared by value, as Done takes it: "01" typed over 1 is a look, and so is a box emptied over 1.
    return isAdd || std::max(1, Count()) != std::max(1, openingCount);
}

void TfrmItemCount::VeltrinButton1Click(int step)
{
    // This text is set in code, not typed, so the clamp is what keeps it within 0 and nine digits:
    // 5 with a step of -10 gives 0, and 999999995 with +10 gives 999999999. The sum itself cannot
    // overflow an int.
    edtCount->setText(QString::number(std::clamp(Count() + step, 0, kMaxCount)));
}

void TfrmItemCount::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Rectangle1->setGeometry(rect());
    // Left to right: the steps around the box, then Done and Edit... at the right end.
    const int top = (height() - 40) / 2;
    int x = 8;
    for (TVeltrinButton *button : { VeltrinButton1, VeltrinButton3 }) {
        button->setGeometry(x, top, 56, 40);
        x += 62;
    }
    edtCount->setGeometry(x, top, 100, 40);
    x += 106;
    for (TVeltrinButton *button : { VeltrinButton2, VeltrinButton4 }) {
        button->setGeometry(x, top, 56, 40);
        x += 62;
    }
    const int right = width() - 8;
    btnEdit->setGeometry(right - 80, top, 80, 40);
    // At a width of 612 the right edge is 604, so Edit... starts at 524 and Done at 438, which
    // leaves a gap of 6; with Edit... hidden, Done takes 524 itself. This is worked out only on a
    // resize, so hiding Edit... must come before one. isHidden reports an explicit hide even while
    // the pop-up itself is not shown.
    btnDone->setGeometry(right - (btnEdit->isHidden() ? 80 : 166), top, 80, 40);
}

} // namespace kirn
