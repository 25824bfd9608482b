// The message dialogs of the system. They are asynchronous: a handler shows a dialog and returns,
// and the answer arrives later in a callback, so no event loop runs inside a screen's handler.
// Tests install a service of their own that records the texts and answers.
#pragma once

#include <QList>
#include <QMessageBox>
#include <QString>

#include <functional>
#include <utility>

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
    // As MessageDialog, with each button's text of its own, where the standard words ("Save",
    // "Discard") would not say what the button does, and no standard picture beside it; the
    // answer is still the standard button. A service that shows no words of its own asks with the
    // standard buttons.
    using ButtonTexts = QList<std::pair<QMessageBox::StandardButton, QString>>;
    virtual void ChoiceDialog(const QString &text, QMessageBox::Icon icon, const ButtonTexts &buttons,
        QMessageBox::StandardButton defaultButton, Answer onAnswer);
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
    void ChoiceDialog(const QString &text, QMessageBox::Icon icon, const ButtonTexts &buttons,
        QMessageBox::StandardButton defaultButton, Answer onAnswer) override;

private:
    // A box ready to open (window-modal, freed when closed, answering through onAnswer).
    QMessageBox *Make(const QString &text, QMessageBox::Icon icon, QMessageBox::StandardButtons buttons,
        QMessageBox::StandardButton defaultButton, Answer onAnswer);
};

} // namespace kirn
