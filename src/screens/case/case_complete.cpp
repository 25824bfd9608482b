/*
 * Lays out the question whether a case is finished, the possible issues below it and the build
 * number at the bottom. Small helpers create named, uniformly styled widgets, and both blocks are
 * centred in the column with a width of at most 520 pixels. The controller is made only after the
 * child widgets exist, because it works on the frame through a reference.
 */
#include "screens/case/case_complete.h"

#include "app/controls/palette.h"
#include "app/controls/rectangle.h"
#include "app/controls/tool_header.h"
#include "app/controls/veltrin_button.h"
#include "components/ui_font.h"
#include "helpers/version_strings.h"
#include "screens/case/controller_case_complete.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace kirn {

namespace {

// Returns the pointer it was given with its own type, so a widget can be created, named and
// assigned in one expression.
template <typename W> W *named(W *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// Makes a centred label that wraps. Because it wraps, its height depends on its width, which is
// why the blocks holding such labels go through addCentredInColumn.
QLabel *line(QWidget *parent, const char *name, int pixelSize, bool bold = false)
{
    auto *label = named(new QLabel(parent), name);
    QFont font = UiFont(pixelSize);
    font.setBold(bold);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}

// Centres a block of at most its maximum width in the column. An alignment flag instead would lay
// the block out at its preferred size, without the height its wrapped lines need at that width.
void addCentredInColumn(QVBoxLayout *column, QWidget *block)
{
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    // The stretch of 1000 against 1 on each side gives the block nearly the whole row until it
    // reaches its maximum. In a row 920 wide a block limited to 520 leaves 400, about 200 on each
    // side; in a row 400 wide it fills almost everything.
    row->addWidget(block, 1000);
    row->addStretch(1);
    column->addLayout(row);
}

} // namespace

TCaseComplete::TCaseComplete(QWidget *parent, TPresentationController &presentation, TVOApplication &application)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CaseComplete"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    ToolHeaderSimple1 = named(new TToolHeaderSimple(this), "ToolHeaderSimple1");
    column->addWidget(ToolHeaderSimple1);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(40, 30, 40, 10);
    body->setSpacing(16);
    column->addLayout(body, 1);

    auto *panel = new QWidget(this);
    panel->setMaximumWidth(520);
    auto *question = new QVBoxLayout(panel);
    question->setSpacing(8);
    Label1 = line(panel, "Label1", 20);
    lblTitle = line(panel, "lblTitle", 22, true);
    memDetails = named(new QPlainTextEdit(panel), "memDetails");
    memDetails->setReadOnly(true);
    memDetails->setFont(UiFont(16));
    // The height is fixed, so a long client text scrolls inside the box instead of pushing the
    // buttons down.
    memDetails->setFixedHeight(160);
    Label2 = line(panel, "Label2", 20);
    question->addWidget(Label1);
    question->addWidget(lblTitle);
    question->addWidget(memDetails);
    question->addWidget(Label2);
    auto *buttons = new QHBoxLayout;
    btnCancel = named(new TVeltrinButton(panel), "btnCancel");
    btnCancel->setText(QStringLiteral("Cancel"));
    btnContinue = named(new TVeltrinButton(panel), "btnContinue");
    // Both buttons share font and minimum height, and the equal stretches below give them the same
    // width. Only Cancel has its caption set here.
    for (TVeltrinButton *button : { btnCancel, btnContinue }) {
        button->setFont(UiFont(16));
        button->setMinimumHeight(44);
    }
    buttons->addWidget(btnCancel, 1);
    buttons->addSpacing(20);
    buttons->addWidget(btnContinue, 1);
    question->addLayout(buttons);
    addCentredInColumn(body, panel);

    layoutIssues = named(new Rectangle(this), "layoutIssues");
    layoutIssues->SetFill(kGreen);
    layoutIssues->SetCornerRadius(6);
    layoutIssues->setMaximumWidth(520);
    auto *issues = new QVBoxLayout(layoutIssues);
    issues->setContentsMargins(16, 10, 16, 12);
    lblIssuesHeading = line(layoutIssues, "lblIssuesHeading", 18, true);
    lblIssuesHeading->setText(QStringLiteral("Possible Issues:"));
    lblIssuesHeading->setStyleSheet(QStringLiteral("color: white;"));
    lblIssues = line(layoutIssues, "lblIssues", 16);
    issues->addWidget(lblIssuesHeading);
    issues->addWidget(lblIssues);
    addCentredInColumn(body, layoutIssues);
    // Takes the height that is left, which keeps the blocks at the top and the build number at the
    // bottom.
    body->addStretch(1);

    lblBuildNumber = named(new QLabel(QStringLiteral("Build ---"), this), "lblBuildNumber");
    lblBuildNumber->setFont(UiFont(12));
    body->addWidget(lblBuildNumber, 0, Qt::AlignRight | Qt::AlignBottom);

    m_controller = std::make_unique<TControllerCaseComplete>(*this, presentation, application);
    // Replaces the placeholder text given to the label when it was made.
    lblBuildNumber->setText(GetBuildString());
}

// The controller is a member, so it is destroyed before the QWidget base deletes the child widgets
// it refers to.
TCaseComplete::~TCaseComplete() = default;

} // namespace kirn
