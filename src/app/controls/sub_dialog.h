// The base of every sub-dialog: a half-transparent overlay laid over the opener's view inside the
// main window, with the dialog's frame centred on it. The opener fills the dialog's input, sets the
// close handler, calls Present and releases the dialog with deleteLater() once the handler ran.
#pragma once

#include "app/controls/alpha_color.h"

#include <QList>
#include <QStringList>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace kirn {

class TSubDialogOverlay;

class TSubDialog : public QObject {
    Q_OBJECT
public:
    // What a tap on the overlay outside the frame does: leave the dialog keeping what is typed
    // (DoLeave), Done, or nothing.
    enum class TOverlayTap { Leave, Done, Nothing };
    using CloseHandler = std::function<void()>;

    static constexpr TAlphaColor OverlayColor = 0x80808080;

    explicit TSubDialog(QObject *parent = nullptr);
    // Removes the overlay and the frame from the opener's view.
    ~TSubDialog() override;

    void SetOnClose(CloseHandler handler) { m_onClose = std::move(handler); }
    // Lays the overlay over parent and builds the frame on it; a dialog is presented once. When
    // building fails, nothing stays over the parent, the dialog closes (its close handler runs)
    // and the failure is raised again.
    void Present(QWidget *parent);

    // Done and Cancel; each dialog writes or drops its results and then calls Close.
    virtual void DoOk() { Close(); }
    virtual void DoCancel() { Close(); }
    // Every way out that is not Cancel (the back key, a tap beside the frame, the window's close,
    // the end of the session) keeps what is typed, as Done does; a dialog whose Done starts
    // something more than keeping (sending mail) is left as its Cancel leaves it.
    virtual void DoLeave() { DoOk(); }

    bool IsClosed() const { return m_closed; }
    bool IsWaitingForAnswer() const { return m_waiting; }
    // The dialogs presented inside `root` (its window, say) and not closed yet, the one presented
    // last first: the one a person sees on top.
    static QList<TSubDialog *> OpenDialogsIn(const QWidget *root);
    // Leaves every open dialog inside root, the one on top first, as DoLeave leaves it, before
    // the screen under them goes: one waiting for the answer to its question is left to it.
    static void LeaveOpenDialogsIn(const QWidget *root);
    QWidget *Background() const;
    QWidget *Frame() const { return m_frame; }

protected:
    // Runs before anything is shown.
    virtual void Prepare() { }
    // The dialog's frame, made with the overlay as its parent.
    virtual QWidget *CreateFrame(QWidget *overlay) = 0;
    virtual TOverlayTap OverlayTap() const { return TOverlayTap::Leave; }
    // The frame's size over an overlay of the given size: 90 % of it unless a dialog says otherwise.
    virtual QSize FrameSize(const QSize &overlay) const;

    // Disables the overlay and calls the close handler; only the first call does anything, so a
    // second tap or a Done racing a Cancel cannot report twice.
    void Close();
    // While the dialog waits for the answer to a question, overlay taps do nothing.
    void SetWaitingForAnswer(bool waiting) { m_waiting = waiting; }

private:
    friend class TSubDialogOverlay;
    void OverlayTapped();

    QPointer<TSubDialogOverlay> m_background;
    QPointer<QWidget> m_frame;
    CloseHandler m_onClose;
    bool m_closed = false;
    bool m_waiting = false;
};

// The texts and choices of the boxes inside a dialog's frame (text and number boxes, dates and
// times, memos, combo and check boxes): a dialog that makes a new object compares them with those
// it showed, so that leaving a form nobody typed into is a look, not a new object.
QStringList InputsShownIn(const QWidget *frame);

// The grey layer over the opener's view; it follows the view's size and keeps the frame centred.
class TSubDialogOverlay : public QWidget {
    Q_OBJECT
public:
    TSubDialogOverlay(TSubDialog *dialog, QWidget *parent);
    void Arrange();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    TSubDialog *m_dialog;
    bool m_pressed = false;
};

} // namespace kirn
