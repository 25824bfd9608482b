// The message dialogs of the system. They are asynchronous: a handler shows a dialog and returns,
// and the answer arrives later in a callback, so no event loop runs inside a screen's handler.
// Tests install a service of their own that records the texts and answers.
#pragma once

#include <QMessageBox>
#include <QString>

#include <functional>

namespace kirn {

class DialogService {
public:
    using Answer = std::function<void(QMessageBox::StandardButton button)>;

    virtual ~DialogService() = default;

    // A message with an OK button; onClose (may be empty) runs once it is closed.
    virtual void ShowMessage(const QString &text, std::function<void()> onClose = {}) = 0;
    // A question with the given buttons; onAnswer (may be empty) gets the button pressed.
    virtual void MessageDialog(const QString &text, QMessageBox::Icon icon, QMessageBox::StandardButtons buttons,
        QMessageBox::StandardButton defaultButton, Answer onAnswer)
        = 0;
};

// The installed service; message boxes on the active window unless another one is installed.
DialogService &GDialogService();
// Installing none restores the message boxes; the caller keeps ownership.
void InstallDialogService(DialogService *service);

// Window-modal message boxes opened with QMessageBox::open.
class MessageBoxDialogService : public DialogService {
public:
    void ShowMessage(const QString &text, std::function<void()> onClose = {}) override;
    void MessageDialog(const QString &text, QMessageBox::Icon icon, QMessageBox::StandardButtons buttons,
        QMessageBox::StandardButton defaultButton, Answer onAnswer) override;
};

} // namespace kirn
