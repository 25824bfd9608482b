/*
 * Builds the new-file form from top to bottom and passes it to its controller once complete. The
 * frame supplies widgets, fixed texts and the digit check on the hours; it leaves the program box,
 * the description and the allocation list empty, checks no radio button and connects no signal.
 * The object names equal the member names, so a widget can be found by either.
 */
#include "screens/case/new_file_with_program.h"

#include "app/controls/palette.h"
#include "app/controls/tool_header.h"
#include "app/controls/veltrin_button.h"
#include "app/controls/veltrin_edit.h"
#include "components/ui_font.h"
#include "screens/case/account_form_rows.h"
#include "screens/case/controller_new_file_with_program.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace kirn {

namespace {

// Returns the widget with its own type, so that creating, naming and assigning a member fit in one
// expression.
template <typename W> W *named(W *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace

TNewFileWithProgram::TNewFileWithProgram(
    QWidget *parent, TPresentationController &presentation, TVOApplication &application)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("NewFileWithProgram"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    ToolHeaderSimple1 = named(new TToolHeaderSimple(this), "ToolHeaderSimple1");
    column->addWidget(ToolHeaderSimple1);

    // AddAccountBody sets this pointer through its last argument. The rows below use it as their
    // parent, so the call has to come first.
    QWidget *body = nullptr;
    QVBoxLayout *content = AddAccountBody(this, column, QMargins(30, 20, 30, 16), 8, body);

    content->addWidget(AccountText(body, QStringLiteral("New File Setup"), 26, true));
    content->addWidget(AccountText(body, QStringLiteral("Program"), 18, true));
    content->addWidget(AccountText(body, QStringLiteral("Select a program for this file:"), 15));
    cbProgram = named(new QComboBox(body), "cbProgram");
    cbProgram->setFont(UiFont(16));
    cbProgram->setMinimumHeight(36);
    content->addWidget(cbProgram);
    // Starts without text, as no program has been chosen while the frame is being built.
    lblDescription = named(AccountText(body, QString(), 14), "lblDescription");
    content->addWidget(lblDescription);

    content->addSpacing(8);
    content->addWidget(AccountText(body, QStringLiteral("Default Operating Schedule"), 18, true));
    content->addWidget(AccountText(
        body, QStringLiteral("When calculating energy savings, assume that all its items in this building are:"), 15));
    // The yearly figures count 52 weeks of 7 days, that is 364 days: 12 x 364 = 4,368 and 24 x 364
    // = 8,736. A change to one of these texts should keep to the same count.
    rb12 = named(
        new QRadioButton(
            QStringLiteral("On for 12 hours per day (4,368 hours per year) - more common for Residential"), body),
        "rb12");
    rb24 = named(new QRadioButton(QStringLiteral("On for 24 hours per day (8,736 hours per year)"), body), "rb24");
    // All three radio buttons have body as their parent, which is what makes Qt treat them as one
    // exclusive group. Placing this one in a row layout of its own does not change that; giving it
    // another parent would.
    rbCustom = named(new QRadioButton(QStringLiteral("On for a custom number of hours per year:"), body), "rbCustom");
    for (QRadioButton *button : { rb12, rb24, rbCustom })
        button->setFont(UiFont(15));
    content->addWidget(rb12);
    content->addWidget(rb24);
    auto *customRow = new QHBoxLayout;
    customRow->addWidget(rbCustom);
    edtHoursPerYear = named(new TVeltrinEdit(body), "edtHoursPerYear");
    edtHoursPerYear->setFont(UiFont(15));
    edtHoursPerYear->setFixedWidth(140);
    // A hint to on-screen keyboards alone; typed or pasted text is held to digits by the validator
    // below. Its pattern also accepts an empty text and sets no upper limit, so whoever reads the
    // hours must expect both.
    edtHoursPerYear->setInputMethodHints(Qt::ImhDigitsOnly);
    // Digits only: the number pad of the device.
    edtHoursPerYear->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edtHoursPerYear));
    customRow->addWidget(edtHoursPerYear);
    customRow->addWidget(AccountText(body, QStringLiteral("hrs/year"), 15));
    customRow->addStretch(1);
    content->addLayout(customRow);
    content->addWidget(AccountText(
        body, QStringLiteral("You can add  change operating schedules at any time under Operating Schedules."), 13));

    content->addSpacing(8);
    content->addWidget(AccountText(body, QStringLiteral("Allocations"), 18, true));
    content->addWidget(AccountText(body,
        QStringLiteral("You can limit the searchable items to the ones defined within one or more allocations. Select "
                       "the allocation(s) in the list below. If no allocation is selected, then no filtering "
                       "restrictions will apply."),
        14));
    lbFundingSources = named(new QListWidget(body), "lbFundingSources");
    lbFundingSources->setFont(UiFont(15));
    // The list is the one row with a stretch, so it takes the height the other rows leave over.
    content->addWidget(lbFundingSources, 1);

    auto *buttons = new QHBoxLayout;
    btnCancel = named(new TVeltrinButton(body), "btnCancel");
    btnCancel->setText(QStringLiteral("Cancel"));
    btnCancel->SetTextColor(kRed);
    btnContinue = named(new TVeltrinButton(body), "btnContinue");
    btnContinue->setText(QStringLiteral("Create File"));
    for (TVeltrinButton *button : { btnCancel, btnContinue }) {
        button->setFont(UiFont(16));
        button->setFixedSize(200, 44);
    }
    buttons->addWidget(btnCancel);
    // The stretch between the two buttons keeps Cancel at the left edge and Create File at the
    // right.
    buttons->addStretch(1);
    buttons->addWidget(btnContinue);
    content->addLayout(buttons);

    // Comes after the last widget, because the controller receives the whole frame and the member
    // pointers hold no value until they are assigned above.
    m_controller = std::make_unique<TControllerNewFileWithProgram>(*this, presentation, application);
}

// Has to stand where the controller's full type is included, since the header has a forward
// declaration that unique_ptr could not delete through.
TNewFileWithProgram::~TNewFileWithProgram() = default;

} // namespace kirn
