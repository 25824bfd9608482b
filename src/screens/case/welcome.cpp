#include "screens/case/welcome.h"

#include "app/controls/palette.h"
#include "app/controls/rectangle.h"
#include "app/controls/tool_header.h"
#include "app/controls/veltrin_button.h"
#include "app/controls/veltrin_edit.h"
#include "components/ui_font.h"
#include "helpers/version_strings.h"
#include "screens/case/controller_welcome.h"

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

QWidget *stepRow(QWidget *parent, const char *rowName, const char *labelName, const char *circleName, QLabel *&label,
    GlowCircle &circle)
{
    auto *row = named(new QWidget(parent), rowName);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    circle = MakeGlowCircle(row, circleName);
    label = named(textLabel(row, QString(), 16), labelName);
    label->setMinimumHeight(40);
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

    auto *body = new QWidget(this);
    auto *stack = new QGridLayout(body);
    stack->setContentsMargins(0, 0, 0, 0);
    auto *background = new Rectangle(body);
    background->SetFill(kFrameGrey);
    stack->addWidget(background, 0, 0);
    auto *content = new QVBoxLayout;
    content->setContentsMargins(40, 24, 40, 12);
    content->setSpacing(10);
    stack->addLayout(content, 0, 0);
    column->addWidget(body, 1);

    content->addWidget(textLabel(body, QStringLiteral("Welcome to KIRN"), 28, true));
    content->addWidget(textLabel(body, QStringLiteral("Your account is provided by"), 16));
    lblCompany = named(textLabel(body, QString(), 20, true), "lblCompany");
    content->addWidget(lblCompany);

    rectCredentials = named(new Rectangle(body), "rectCredentials");
    rectCredentials->SetFill(kPanelGrey);
    rectCredentials->SetCornerRadius(6);
    auto *credentials = new QVBoxLayout(rectCredentials);
    credentials->setContentsMargins(20, 16, 20, 16);
    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edtUsername = edit(rectCredentials, "edtUsername");
    edtPassword = edit(rectCredentials, "edtPassword");
    edtPassword->setEchoMode(QLineEdit::Password);
    edtURL = edit(rectCredentials, "edtURL");
    form->addRow(textLabel(rectCredentials, QStringLiteral("Username"), 16), edtUsername);
    form->addRow(textLabel(rectCredentials, QStringLiteral("Password"), 16), edtPassword);
    form->addRow(textLabel(rectCredentials, QStringLiteral("Service URL"), 16), edtURL);
    credentials->addLayout(form);
    btnFinalizeAccountSetup = named(new TVeltrinButton(rectCredentials), "btnFinalizeAccountSetup");
    btnFinalizeAccountSetup->setText(QStringLiteral("Finalize Account Setup"));
    btnFinalizeAccountSetup->setFont(UiFont(16));
    btnFinalizeAccountSetup->setFixedSize(280, 44);
    credentials->addWidget(btnFinalizeAccountSetup, 0, Qt::AlignHCenter);
    auto *note = textLabel(rectCredentials, QStringLiteral("Internet Connection Required"), 13);
    note->setAlignment(Qt::AlignHCenter);
    credentials->addWidget(note);
    content->addWidget(rectCredentials);

    rectProgressPanel = named(new Rectangle(body), "rectProgressPanel");
    rectProgressPanel->SetFill(kPanelGrey);
    rectProgressPanel->SetCornerRadius(6);
    auto *progress = new QVBoxLayout(rectProgressPanel);
    progress->setContentsMargins(20, 12, 20, 12);
    textFinalizeAccountTitle
        = named(textLabel(rectProgressPanel, QStringLiteral("Finalizing account setup..."), 18, true),
            "textFinalizeAccountTitle");
    progress->addWidget(textFinalizeAccountTitle);
    layoutStep1 = stepRow(rectProgressPanel, "layoutStep1", "lblStep1", "lblCircleStep1", lblStep1, step1Circle);
    layoutStep2 = stepRow(rectProgressPanel, "layoutStep2", "lblStep2", "lblCircleStep2", lblStep2, step2Circle);
    progress->addWidget(layoutStep1);
    progress->addWidget(layoutStep2);
    content->addWidget(rectProgressPanel);

    memStatus = named(new QPlainTextEdit(body), "memStatus");
    memStatus->setReadOnly(true);
    memStatus->setFont(UiFont(14));
    content->addWidget(memStatus, 1);

    auto *footer = new QHBoxLayout;
    btnCopyToClipboard = named(new TVeltrinButton(body), "btnCopyToClipboard");
    btnCopyToClipboard->setText(QStringLiteral("Copy sync log to clipboard"));
    btnCopyToClipboard->setFont(UiFont(16));
    btnCopyToClipboard->setMinimumHeight(44);
    footer->addWidget(btnCopyToClipboard);
    footer->addStretch(1);
    lblBuildNumber = named(textLabel(body, QString(), 12), "lblBuildNumber");
    lblBuildNumber->setWordWrap(false);
    footer->addWidget(lblBuildNumber, 0, Qt::AlignBottom);
    content->addLayout(footer);

    m_controller = std::make_unique<TControllerWelcome>(*this, presentation, application);
    lblBuildNumber->setText(GetBuildString());
}

TWelcome::~TWelcome() = default;

} // namespace kirn
