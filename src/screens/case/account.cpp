#include "screens/case/account.h"

#include "app/controls/navigation_header.h"
#include "app/controls/palette.h"
#include "app/controls/rectangle.h"
#include "app/controls/tool_header.h"
#include "app/controls/veltrin_button.h"
#include "app/controls/veltrin_edit.h"
#include "components/ui_font.h"
#include "screens/case/controller_account.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace kirn {

namespace {

template <typename W> W *named(W *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QLabel *textLabel(QWidget *parent, const QString &text, int pixelSize, bool bold = false)
{
    auto *label = new QLabel(text, parent);
    QFont font = UiFont(pixelSize);
    font.setBold(bold);
    label->setFont(font);
    label->setWordWrap(true);
    return label;
}

TVeltrinEdit *edit(QWidget *parent, const char *name)
{
    auto *result = named(new TVeltrinEdit(parent), name);
    result->setFont(UiFont(16));
    result->setMinimumHeight(36);
    return result;
}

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
    QLabel *label = textLabel(parent, QString::fromLatin1(text), 16);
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

    auto *body = new QWidget(this);
    auto *stack = new QGridLayout(body);
    stack->setContentsMargins(0, 0, 0, 0);
    auto *background = new Rectangle(body);
    background->SetFill(kFrameGrey);
    stack->addWidget(background, 0, 0);
    auto *content = new QVBoxLayout;
    content->setContentsMargins(40, 16, 40, 12);
    content->setSpacing(8);
    stack->addLayout(content, 0, 0);
    column->addWidget(body, 1);

    content->addWidget(textLabel(body, QStringLiteral("Your account is provided by"), 16));
    lblCompany = named(textLabel(body, QString(), 20, true), "lblCompany");
    content->addWidget(lblCompany);

    rectCredentials = named(new Rectangle(body), "rectCredentials");
    rectCredentials->SetFill(kPanelGrey);
    rectCredentials->SetCornerRadius(6);
    auto *form = new QFormLayout(rectCredentials);
    form->setContentsMargins(20, 14, 20, 14);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edtUsername = edit(rectCredentials, "edtUsername");
    edtPassword = edit(rectCredentials, "edtPassword");
    edtPassword->setEchoMode(QLineEdit::Password);
    edtExternalUserID = edit(rectCredentials, "edtExternalUserID");
    edtExternalUserPassword = edit(rectCredentials, "edtExternalUserPassword");
    edtExternalUserPassword->setEchoMode(QLineEdit::Password);
    edtSiteAssessmentDaysFromNow = edit(rectCredentials, "edtSiteAssessmentDaysFromNow");
    form->addRow(formLabel(rectCredentials, "Username"), edtUsername);
    form->addRow(formLabel(rectCredentials, "Password"), edtPassword);
    form->addRow(formLabel(rectCredentials, "External User ID"), edtExternalUserID);
    form->addRow(formLabel(rectCredentials, "External User Password"), edtExternalUserPassword);
    form->addRow(formLabel(rectCredentials, "Site Assessment Days from now"), edtSiteAssessmentDaysFromNow);
    content->addWidget(rectCredentials);

    content->addWidget(textLabel(body, QStringLiteral("Last Sync Log:"), 16, true));
    memStatus = named(new QPlainTextEdit(body), "memStatus");
    memStatus->setReadOnly(true);
    memStatus->setFont(UiFont(14));
    content->addWidget(memStatus, 1);

    auto *buttons = new QHBoxLayout;
    btnCopyToClipboard = button(body, "btnCopyToClipboard", QStringLiteral("Copy sync log to clipboard"));
    btnLogout = button(body, "btnLogout", QStringLiteral("Logout"));
    buttons->addWidget(btnCopyToClipboard);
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

    lblVersion = named(textLabel(body, QString(), 12), "lblVersion");
    lblVersion->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    content->addWidget(lblVersion);

    m_controller = std::make_unique<TControllerAccount>(*this, presentation, application);
}

TAccount::~TAccount() = default;

} // namespace kirn
