/*
 * Builds the welcome screen from top to bottom: header, greeting, credentials panel, progress
 * panel with two step rows, log box and footer. Each widget the controller may need is kept in a
 * public member and given an object name. The company, the step labels and the log start empty
 * here; the constructor itself fills in only the fixed texts and the build number. The controller
 * is made once all the widgets exist, because it receives the whole frame.
 */
#include "screens/case/welcome.h"

#include "app/controls/rectangle.h"
#include "app/controls/tool_header.h"
#include "app/controls/veltrin_button.h"
#include "app/controls/veltrin_edit.h"
#include "components/ui_font.h"
#include "helpers/version_strings.h"
#include "screens/case/account_form_rows.h"
#include "screens/case/controller_welcome.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace kirn {

namespace {

// Returns the widget with its own type, so that creating, naming and assigning it fit in one
// expression. The name is read as Latin-1, so it should stay within that character set.
template <typename W> W *named(W *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// Hands back three things: the row as the result, and the label and the circle through the
// reference arguments, which are overwritten. The label and circle are created with the row as
// parent, so hiding the row hides both.
QWidget *stepRow(QWidget *parent, const char *rowName, const char *labelName, const char *circleName, QLabel *&label,
    GlowCircle &circle)
{
    auto *row = named(new QWidget(parent), rowName);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    circle = MakeGlowCircle(row, circleName);
    label = named(AccountText(row, QString(), 16), labelName);
    // Keeps the row at a usable height while the label is still empty.
    label->setMinimumHeight(40);
    // The circle stays at the top and takes no extra width, so it remains beside the first line
    // when a longer text makes the label taller.
    layout->addWidget(circle.label, 0, Qt::AlignTop);
    layout->addWidget(label, 1);
    return row;
}

} // namespace

TWelcome::TWelcome(QWidget *parent, TPresentationController &presentation, TVOApplication &application)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Welcome"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    ToolHeaderSimple1 = named(new TToolHeaderSimple(this), "ToolHeaderSimple1");
    column->addWidget(ToolHeaderSimple1);

    QWidget *body = nullptr;
    // AddAccountBody returns the layout to fill and sets body, which is null until then. The
    // widgets below need body as their parent, so this call has to come before them.
    QVBoxLayout *content = AddAccountBody(this, column, QMargins(40, 24, 40, 12), 10, body);

    content->addWidget(AccountText(body, QStringLiteral("Welcome to KIRN"), 28, true));
    content->addWidget(AccountText(body, QStringLiteral("Your account is provided by"), 16));
    lblCompany = named(AccountText(body, QString(), 20, true), "lblCompany");
    content->addWidget(lblCompany);

    rectCredentials = AccountPanel(body, "rectCredentials");
    auto *credentials = new QVBoxLayout(rectCredentials);
    credentials->setContentsMargins(20, 16, 20, 16);
    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edtUsername = AccountEdit(rectCredentials, "edtUsername");
    edtPassword = AccountEdit(rectCredentials, "edtPassword");
    // Shows mask characters on screen only; text() still returns what was typed.
    edtPassword->setEchoMode(QLineEdit::Password);
    edtURL = AccountEdit(rectCredentials, "edtURL");
    form->addRow(AccountText(rectCredentials, QStringLiteral("Username"), 16), edtUsername);
    form->addRow(AccountText(rectCredentials, QStringLiteral("Password"), 16), edtPassword);
    form->addRow(AccountText(rectCredentials, QStringLiteral("Service URL"), 16), edtURL);
    credentials->addLayout(form);
    btnFinalizeAccountSetup = named(new TVeltrinButton(rectCredentials), "btnFinalizeAccountSetup");
    btnFinalizeAccountSetup->setText(QStringLiteral("Finalize Account Setup"));
    btnFinalizeAccountSetup->setFont(UiFont(16));
    btnFinalizeAccountSetup->setFixedSize(280, 44);
    credentials->addWidget(btnFinalizeAccountSetup, 0, Qt::AlignHCenter);
    auto *note = AccountText(rectCredentials, QStringLiteral("Internet Connection Required"), 13);
    note->setAlignment(Qt::AlignHCenter);
    credentials->addWidget(note);
    content->addWidget(rectCredentials);

    rectProgressPanel = AccountPanel(body, "rectProgressPanel");
    auto *progress = new QVBoxLayout(rectProgressPanel);
    progress->setContentsMargins(20, 12, 20, 12);
    textFinalizeAccountTitle
        = named(AccountText(rectProgressPanel, QStringLiteral("Finalizing account setup..."), 18, true),
            "textFinalizeAccountTitle");
    progress->addWidget(textFinalizeAccountTitle);
    // The rows are created under the panel first and added to its layout afterwards in step order,
    // which is the order the user sees.
    layoutStep1 = stepRow(rectProgressPanel, "layoutStep1", "lblStep1", "lblCircleStep1", lblStep1, step1Circle);
    layoutStep2 = stepRow(rectProgressPanel, "layoutStep2", "lblStep2", "lblCircleStep2", lblStep2, step2Circle);
    progress->addWidget(layoutStep1);
    progress->addWidget(layoutStep2);
    content->addWidget(rectProgressPanel);

    memStatus = named(new QPlainTextEdit(body), "memStatus");
    memStatus->setReadOnly(true);
    memStatus->setFont(UiFont(14));
    // The log is the only row added here with a stretch factor, so it takes the spare height when
    // the window grows.
    content->addWidget(memStatus, 1);

    auto *footer = new QHBoxLayout;
    btnCopyToClipboard = named(new TVeltrinButton(body), "btnCopyToClipboard");
    btnCopyToClipboard->setText(QStringLiteral("Copy sync log to clipboard"));
    btnCopyToClipboard->setFont(UiFont(16));
    btnCopyToClipboard->setMinimumHeight(44);
    footer->addWidget(btnCopyToClipboard);
    // The stretch between the two pushes the build number to the right edge.
    footer->addStretch(1);
    lblBuildNumber = named(AccountText(body, QString(), 12), "lblBuildNumber");
    // Without wrapping, the build text stays on one line instead of folding in the narrow space
    // beside the button.
    lblBuildNumber->setWordWrap(false);
    footer->addWidget(lblBuildNumber, 0, Qt::AlignBottom);
    content->addLayout(footer);

    // Everything the controller can reach through the view has been created by now, apart from the
    // build text set on the next line; moving this up would expose pointers that are not yet set.
    m_controller = std::make_unique<TControllerWelcome>(*this, presentation, application);
    lblBuildNumber->setText(GetBuildString());
}

// Defined here because destroying the unique_ptr needs the complete controller type, which the
// header only declares.
TWelcome::~TWelcome() = default;

} // namespace kirn
