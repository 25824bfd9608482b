/*
 * Shows messages and questions in boxes that open without blocking and pass the pressed button to
 * a callback. Callers go through GDialogService, which returns the installed service or else one
 * shared message box service. There, Make builds the box and connects its answer; MessageDialog
 * opens it at once, while ChoiceDialog first replaces the button texts. ShowMessage is a
 * MessageDialog with a lone OK button.
 */
#include "app/dialog_service.h"

#include "app/guarded_call.h"

#include <QAbstractButton>
#include <QApplication>
#include <QIcon>

namespace kirn {

namespace {

// Returns a reference to the pointer itself, so that InstallDialogService can assign through it.
DialogService *&installed()
{
    static DialogService *service = nullptr;
    return service;
}

} // namespace

DialogService &GDialogService()
{
    static MessageBoxDialogService messageBoxes;
    return installed() != nullptr ? *installed() : messageBoxes;
}

void InstallDialogService(DialogService *service)
{
    // Only the pointer is kept: install another service, or null, before this one is destroyed, or
    // GDialogService would return a dangling reference.
    installed() = service;
}

void MessageBoxDialogService::ShowMessage(const QString &text, std::function<void()> onClose)
{
    MessageDialog(text, QMessageBox::NoIcon, QMessageBox::Ok, QMessageBox::Ok,
        [onClose = std::move(onClose)](QMessageBox::StandardButton) {
            if (onClose)
                onClose();
        });
}

void DialogService::ChoiceDialog(const QString &text, QMessageBox::Icon icon, const ButtonTexts &buttons,
    QMessageBox::StandardButton defaultButton, Answer onAnswer)
{
    QMessageBox::StandardButtons standard;
    for (const auto &[button, words] : buttons)
        standard |= button;
    // The words are dropped here; the call is virtual, so the question is asked by the derived
    // service's own MessageDialog.
    MessageDialog(text, icon, standard, defaultButton, std::move(onAnswer));
}

void MessageBoxDialogService::MessageDialog(const QString &text, QMessageBox::Icon icon,
    QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton, Answer onAnswer)
{
    Make(text, icon, buttons, defaultButton, std::move(onAnswer))->open();
}

void MessageBoxDialogService::ChoiceDialog(const QString &text, QMessageBox::Icon icon, const ButtonTexts &buttons,
    QMessageBox::StandardButton defaultButton, Answer onAnswer)
{
    QMessageBox::StandardButtons standard;
    for (const auto &[button, words] : buttons)
        standard |= button;
    QMessageBox *box = Make(text, icon, standard, defaultButton, std::move(onAnswer));
    for (const auto &[button, words] : buttons) {
        if (QAbstractButton *shown = box->button(button)) {
            shown->setText(words);
            // The words say what the button does; the standard button's picture (a bin for
            // Discard, a cross for Cancel) would say something else.
            shown->setIcon(QIcon());
        }
    }
    // Opened with its own words: the box takes its size when it opens, and keeps it.
    box->open();
}

QMessageBox *MessageBoxDialogService::Make(const QString &text, QMessageBox::Icon icon,
    QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton, Answer onAnswer)
{
    auto *box = new QMessageBox(icon, QApplication::applicationName(), text, buttons, QApplication::activeWindow());
    box->setDefaultButton(defaultButton);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // The callback moves into the connection and so lives as long as the box, well after the
    // caller has returned.
    QObject::connect(box, &QMessageBox::finished, box, [box, onAnswer = std::move(onAnswer)](int) {
        // The answer is read from the clicked button, not from the signal's number, and is the
        // standard value even where ChoiceDialog changed the text.
        const auto button = box->standardButton(box->clickedButton());
        if (onAnswer)
            GuardedCall(QStringLiteral("MessageDialog"), [&] { onAnswer(button); });
    });
    return box;
}

} // namespace kirn
