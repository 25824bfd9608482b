/*
 * Builds the account screen in code and then hands it to its controller. The constructor stacks
 * two headers and, below them, a grey body that holds the company, the credentials form, the sync
 * log, the buttons, the check boxes and the version label. The member widgets carry their member
 * names as object names and are owned by their Qt parents, while the frame owns the controller. No
 * signal is connected here.
 */
#include "screens/case/account.h"

#include "app/controls/navigation_header.h"
#include "app/controls/rectangle.h"
#include "app/controls/tool_header.h"
#include "app/controls/veltrin_button.h"
#include "app/controls/veltrin_edit.h"
#include "components/ui_font.h"
#include "screens/case/account_form_rows.h"
#include "screens/case/controller_account.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace kirn {

namespace {

// Returns the pointer in its own type, so a widget can be made, named and assigned to its member
// in one expression.
template <typename W> W *named(W *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// The minimum width is the text's width plus 40, so a text 100 pixels wide gives 140. The font
// must be set before the measuring, or the width would belong to another font.
TVeltrinButton *button(QWidget *parent, const char *name, const QString &text)
{
    auto *result = named(new TVeltrinButton(parent), name);
    result->setText(text);
    result->setFont(UiFont(16));
    result->setMinimumHeight(44);
    result->setMinimumWidth(QFontMetrics(result->font()).horizontalAdvance(text) + 40);
    return result;
}

// A label of the account form: on one line.
QLabel *formLabel(QWidget *parent, const char *text)
{
    QLabel *label = AccountText(parent, QString::fromLatin1(text), 16);
    // AccountText wraps by default, which would let the form break a long label such as the site
    // assessment one.
    label->setWordWrap(false);
    return label;
}

QCheckBox *checkBox(QWidget *parent, const char *name, const QString &text)
{
    auto *result = named(new QCheckBox(text, parent), name);
    result->setFont(UiFont(16));
    result->setMinimumHeight(32);
    return result;
}

} // namespace

TAccount::TAccount(QWidget *parent, TPresentationController &presentation, TVOApplication &application)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Account"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    ToolHeaderSimple1 = named(new TToolHeaderSimple(this), "ToolHeaderSimple1");
    column->addWidget(ToolHeaderSimple1);
    NavigationHeader1 = named(new TNavigationHeader(this), "NavigationHeader1");
    column->addWidget(NavigationHeader1);

    // Filled in by AddAccountBody; the rows below need it as their parent, so that call has to
    // come first.
    QWidget *body = nullptr;
    QVBoxLayout *content = AddAccountBody(this, column, QMargins(40, 16, 40, 12), 8, body);

    content->addWidget(AccountText(body, QStringLiteral("Your account is provided by"), 16));
    lblCompany = named(AccountText(body, QString(), 20, true), "lblCompany");
    content->addWidget(lblCompany);

    rectCredentials = AccountPanel(body, "rectCredentials");
    auto *form = new QFormLayout(rectCredentials);
    form->setContentsMargins(20, 14, 20, 14);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Qt's default tab order follows the creation of the widgets, so the edits are made in the
    // order of their rows.
    edtUsername = AccountEdit(rectCredentials, "edtUsername");
    edtPassword = AccountEdit(rectCredentials, "edtPassword");
    // Masks only what is drawn; the edit still holds the text as typed.
    edtPassword->setEchoMode(QLineEdit::Password);
    edtExternalUserID = AccountEdit(rectCredentials, "edtExternalUserID");
    edtExternalUserPassword = AccountEdit(rectCredentials, "edtExternalUserPassword");
    edtExternalUserPassword->setEchoMode(QLineEdit::Password);
    edtSiteAssessmentDaysFromNow = AccountEdit(rectCredentials, "edtSiteAssessmentDaysFromNow");
    form->addRow(formLabel(rectCredentials, "Username"), edtUsername);
    form->addRow(formLabel(rectCredentials, "Password"), edtPassword);
    form->addRow(formLabel(rectCredentials, "External User ID"), edtExternalUserID);
    form->addRow(formLabel(rectCredentials, "External User Password"), edtExternalUserPassword);
    form->addRow(formLabel(rectCredentials, "Site Assessment Days from now"), edtSiteAssessmentDaysFromNow);
    content->addWidget(rectCredentials);

    content->addWidget(AccountText(body, QStringLiteral("Last Sync Log:"), 16, true));
    memStatus = named(new QPlainTextEdit(body), "memStatus");
    memStatus->setReadOnly(true);
    memStatus->setFont(UiFont(14));
    // The only row with a stretch factor, so the log takes the height that the other rows leave.
    content->addWidget(memStatus, 1);

    // Made without a parent; addLayout below passes it to the content column, which then owns it.
    auto *buttons = new QHBoxLayout;
    btnCopyToClipboard = button(body, "btnCopyToClipboard", QStringLiteral("Copy sync log to clipboard"));
    btnLogout = button(body, "btnLogout", QStringLiteral("Logout"));
    buttons->addWidget(btnCopyToClipboard);
    // The stretch keeps Logout at the right edge, apart from the copy button.
    buttons->addStretch(1);
    buttons->addWidget(btnLogout);
    content->addLayout(buttons);

    auto *checks = new QHBoxLayout;
    chbSyncBeforeLogout = checkBox(body, "chbSyncBeforeLogout", QStringLiteral("Synchronize before logout"));
    chbEnableOnScreenKeyboard
        = checkBox(body, "chbEnableOnScreenKeyboard", QStringLiteral("Enable On Screen Keyboard"));
    checks->addWidget(chbEnableOnScreenKeyboard);
    checks->addStretch(1);
    checks->addWidget(chbSyncBeforeLogout);
    content->addLayout(checks);

    lblVersion = named(AccountText(body, QString(), 12), "lblVersion");
    lblVersion->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    content->addWidget(lblVersion);

    // Must stay last: the controller receives this frame, and the widget pointers have no value
    // until they are assigned above.
    m_controller = std::make_unique<TControllerAccount>(*this, presentation, application);
}

// Defined here, where the controller's type is complete, as its unique pointer needs. The
// controller is destroyed before the QWidget base deletes the child widgets.
TAccount::~TAccount() = default;

} // namespace kirn
