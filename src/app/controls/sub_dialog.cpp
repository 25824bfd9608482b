/*
 * Runs a modal-like dialog as two widgets inside the opener's view: an overlay that covers the
 * view and a frame centred on it. Present builds both and enters the dialog in a shared list of
 * open ones; the overlay follows its parent's size and turns taps beside the frame into DoLeave or
 * DoOk. These end in Close unless a dialog overrides them, and Close takes the dialog off the list
 * and calls the opener's handler. The list also serves to find and leave the dialogs under a given
 * widget.
 */
#include "app/controls/sub_dialog.h"

#include "app/guarded_call.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPainter>

#include <algorithm>
#include <vector>

namespace kirn {

namespace {

// The dialogs presented and not closed yet, in the order they were presented. Main thread only.
std::vector<TSubDialog *> &openDialogs()
{
    static std::vector<TSubDialog *> dialogs;
    return dialogs;
}

void forget(TSubDialog *dialog)
{
    // A dialog that is not in the list changes nothing, so Close and the destructor can both call
    // this.
    std::vector<TSubDialog *> &dialogs = openDialogs();
    dialogs.erase(std::remove(dialogs.begin(), dialogs.end(), dialog), dialogs.end());
}

} // namespace

TSubDialog::TSubDialog(QObject *parent)
    : QObject(parent)
{
}

TSubDialog::~TSubDialog()
{
    // A dialog released without Close must still go from the list, or the list would hold a
    // dangling pointer. Its close handler does not run here.
    forget(this);
    // The overlay belongs to the opener's view as a widget but to the dialog by lifetime; the view
    // may already be gone when the dialog is released.
    delete m_background.data();
}

void TSubDialog::Present(QWidget *parent)
{
    // A second call, a call after Close and a null parent are ignored without running the close
    // handler.
    if (m_background || m_closed || parent == nullptr)
        return;
    try {
        Prepare();
        m_background = new TSubDialogOverlay(this, parent);
        // Listed before the frame is built; if CreateFrame throws, the Close in the catch block
        // takes the entry out again.
        openDialogs().push_back(this);
        m_frame = CreateFrame(m_background);
    } catch (...) {
        // A dialog that cannot open leaves nothing over the opener's view and closes, so that the
        // opener lets it go and its next dialog opens; the failure still reaches the opener.
        delete m_background.data();
        // The overlay is already deleted and its QPointer null, so Close only marks the dialog
        // closed, drops it from the list and runs the handler.
        Close();
        throw;
    }
    // Mouse events that the frame does not handle stop here instead of passing on to the overlay,
    // which is its parent.
    if (m_frame)
        m_frame->setAttribute(Qt::WA_NoMousePropagation);
    // The overlay gets its size only here, once the frame exists to be centred on it.
    m_background->Arrange();
    m_background->show();
    m_background->raise();
    if (m_frame)
        m_frame->setFocus();
}

QList<TSubDialog *> TSubDialog::OpenDialogsIn(const QWidget *root)
{
    QList<TSubDialog *> open;
    const std::vector<TSubDialog *> &dialogs = openDialogs();
    // The list is in order of presentation, so walking it backwards gives the topmost dialog
    // first.
    for (auto it = dialogs.rbegin(); it != dialogs.rend(); ++it) {
        const QWidget *background = (*it)->Background();
        if (background != nullptr && root != nullptr && (root == background || root->isAncestorOf(background)))
            open.append(*it);
    }
    return open;
}

void TSubDialog::LeaveOpenDialogsIn(const QWidget *root)
{
    // Asked anew after each: leaving one may close or release others. Each is asked once.
    QList<const TSubDialog *> asked;
    for (;;) {
        TSubDialog *next = nullptr;
        for (TSubDialog *dialog : OpenDialogsIn(root))
            if (!asked.contains(dialog) && !dialog->IsWaitingForAnswer()) {
                // A dialog waiting for an answer is passed over but not marked as asked, so it
                // gets its turn if the wait is over when the list is read again.
                next = dialog;
                break;
            }
        if (next == nullptr)
            return;
        asked << next;
        GuardedCall(QStringLiteral("TSubDialog.LeaveOpenDialogsIn"), [next] { next->DoLeave(); });
    }
}

QStringList InputsShownIn(const QWidget *frame)
{
    QStringList inputs;
    if (frame == nullptr)
        return inputs;
    // The search goes through all levels and includes hidden boxes. The line edit inside a spin
    // box or an editable combo box is found as well and adds an entry of its own, so a list is
    // only comparable with one taken from the same frame.
    for (const QWidget *box : frame->findChildren<QWidget *>()) {
        if (const auto *edit = qobject_cast<const QLineEdit *>(box))
            inputs << edit->text();
        else if (const auto *spin = qobject_cast<const QAbstractSpinBox *>(box))
            inputs << spin->text();
        else if (const auto *memo = qobject_cast<const QPlainTextEdit *>(box))
            inputs << memo->toPlainText();
        else if (const auto *combo = qobject_cast<const QComboBox *>(box))
            inputs << combo->currentText();
        else if (const auto *check = qobject_cast<const QAbstractButton *>(box); check && check->isCheckable())
            inputs << (check->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    }
    return inputs;
}

QWidget *TSubDialog::Background() const
{
    return m_background.data();
}

QSize TSubDialog::FrameSize(const QSize &overlay) const
{
    // An overlay of 1000 by 700 gives a frame of 900 by 630.
    return QSize(qRound(overlay.width() * 0.9), qRound(overlay.height() * 0.9));
}

void TSubDialog::Close()
{
    if (m_closed)
        return;
    // Set before the handler runs, so that a Close called from within it returns at once. The
    // handler comes last and finds the dialog already off the list.
    m_closed = true;
    forget(this);
    if (m_background)
        m_background->setEnabled(false);
    if (m_onClose)
        m_onClose();
}

void TSubDialog::OverlayTapped()
{
    if (m_closed || m_waiting)
        return;
    switch (OverlayTap()) {
    case TOverlayTap::Leave:
        DoLeave();
        break;
    case TOverlayTap::Done:
        DoOk();
        break;
    case TOverlayTap::Nothing:
        break;
    }
}

TSubDialogOverlay::TSubDialogOverlay(TSubDialog *dialog, QWidget *parent)
    : QWidget(parent)
    , m_dialog(dialog)
{
    setObjectName(QStringLiteral("background"));
    // No layout manages the overlay, so it watches its parent for size changes.
    parent->installEventFilter(this);
}

void TSubDialogOverlay::Arrange()
{
    if (parentWidget() == nullptr)
        return;
    setGeometry(parentWidget()->rect());
    QWidget *frame = m_dialog->Frame();
    if (frame == nullptr)
        return;
    const QSize size = m_dialog->FrameSize(this->size());
    // Half of the space left over goes to each side: a frame 900 wide on an overlay of 1000 starts
    // at x = 50.
    frame->setGeometry((width() - size.width()) / 2, (height() - size.height()) / 2, size.width(), size.height());
}

bool TSubDialogOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        Arrange();
    // The resize is only observed; the parent still handles it itself.
    return QWidget::eventFilter(watched, event);
}

void TSubDialogOverlay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), ToQColor(TSubDialog::OverlayColor));
}

void TSubDialogOverlay::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

// A tap is a press and release on the grey area around the frame.
void TSubDialogOverlay::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    const QPoint at = event->position().toPoint();
    const QWidget *frame = m_dialog->Frame();
    // The press must have reached the overlay with the left button, and the release must lie
    // inside the overlay but outside the frame. Dragging from the grey area onto the frame is
    // therefore no tap.
    const bool tapped = m_pressed && rect().contains(at) && (frame == nullptr || !frame->geometry().contains(at));
    m_pressed = false;
    if (!tapped)
        return;
    GuardedCall(QStringLiteral("TSubDialog.OverlayTap"), [this] { m_dialog->OverlayTapped(); });
}

} // namespace kirn
