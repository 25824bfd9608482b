/*
 * Builds the synchronisation screen's widgets in one constructor, from top to bottom, and then
 * makes the controller that works on them. Small helpers create the named buttons, memos and
 * labels, so that fonts and sizes are set alike. The widgets belong to their Qt parents and the
 * public members only point at them; the controller alone is owned by the frame through a
 * unique_ptr. The controller takes the whole frame by reference, so it comes after the last
 * widget.
 */
#include "screens/case/synchronize.h"

#include "app/controls/alpha_color.h"
#include "app/controls/palette.h"
#include "app/controls/rectangle.h"
#include "app/controls/tool_header.h"
#include "app/controls/veltrin_button.h"
#include "components/ui_font.h"
#include "helpers/version_strings.h"
#include "screens/case/controller_synchronize.h"
#include "screens/case/glow_circle.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace kirn {

namespace {

// Hands back the same pointer with its own type, so that a widget can be made, named and assigned
// in one expression.
template <typename W> W *named(W *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

TVeltrinButton *button(QWidget *parent, const char *name, const char *text)
{
    auto *result = named(new TVeltrinButton(parent), name);
    result->setText(QString::fromLatin1(text));
    result->setFont(UiFont(16));
    result->setMinimumHeight(44);
    return result;
}

// Read-only for the user; code can still set or append text. The font is a default that a caller
// may replace, as Memo1 does.
QPlainTextEdit *memo(QWidget *parent, const char *name)
{
    auto *result = named(new QPlainTextEdit(parent), name);
    result->setReadOnly(true);
    result->setFont(UiFont(14));
    return result;
}

// Wraps by default, so a long message grows downwards instead of widening the screen; a label that
// must stay on one line turns it off.
QLabel *lineLabel(QWidget *parent, const char *name, const char *text, int pixelSize)
{
    auto *label = named(new QLabel(QString::fromLatin1(text), parent), name);
    label->setFont(UiFont(pixelSize));
    label->setWordWrap(true);
    return label;
}

} // namespace

TSynchronize::TSynchronize(QWidget *parent, TPresentationController &presentation, TVOApplication &application)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Synchronize"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    ToolHeaderSimple1 = named(new TToolHeaderSimple(this), "ToolHeaderSimple1");
    column->addWidget(ToolHeaderSimple1);

    // The grey background with the white content area on it.
    auto *body = new QWidget(this);
    // A grid is used because two items can share one cell: the grey rectangle and the margins
    // layout both go into cell 0, 0 and so lie on top of each other.
    auto *stack = new QGridLayout(body);
    stack->setContentsMargins(0, 0, 0, 0);
    Rectangle1 = named(new Rectangle(body), "Rectangle1");
    Rectangle1->SetFill(kFrameGrey);
    stack->addWidget(Rectangle1, 0, 0);
    auto *margins = new QVBoxLayout;
    // Leaves a rim of the grey background visible around the white area: 20 pixels, and 10 at the
    // bottom.
    margins->setContentsMargins(20, 20, 20, 10);
    stack->addLayout(margins, 0, 0);
    // Made after Rectangle1 with the same parent, and therefore drawn above it; made in the other
    // order, the grey would cover the content.
    Rectangle2 = named(new Rectangle(body), "Rectangle2");
    Rectangle2->SetCornerRadius(6);
    margins->addWidget(Rectangle2, 1);
    // The stretch gives the body the height that the header leaves over.
    column->addWidget(body, 1);

    auto *content = new QVBoxLayout(Rectangle2);
    content->setContentsMargins(20, 16, 20, 16);
    content->setSpacing(12);

    Layout3 = named(new QWidget(Rectangle2), "Layout3");
    auto *progressRow = new QHBoxLayout(Layout3);
    progressRow->setContentsMargins(0, 0, 0, 0);
    // The helper returns the label, its effect and its animation together; all three are kept as
    // members so that the glow can be controlled later.
    const GlowCircle circle2 = MakeGlowCircle(Layout3, "lblCircle2");
    lblCircle2 = circle2.label;
    effectStep2 = circle2.effect;
    FloatAnimation2 = circle2.animation;
    lblProgress = lineLabel(Layout3, "lblProgress", "in progress", 18);
    lblProgress->setMinimumHeight(48);
    // Aligned to the top, so that the circle stays beside the first line when the progress text
    // wraps.
    progressRow->addWidget(lblCircle2, 0, Qt::AlignTop);
    progressRow->addWidget(lblProgress, 1);
    content->addWidget(Layout3);

    tcStep = named(new QStackedWidget(Rectangle2), "tcStep");
    taStep1 = named(new QWidget(tcStep), "taStep1");
    auto *explanation = new QVBoxLayout(taStep1);
    explanation->setContentsMargins(0, 0, 0, 0);
    Memo1 = memo(taStep1, "Memo1");
    // Replaces the 14 pixel font set by the memo helper.
    Memo1->setFont(UiFont(16));
    Memo1->setFrameShape(QFrame::NoFrame);
    explanation->addWidget(Memo1);
    // The order of adding gives the page index: taStep1 is 0 and is shown at first, since a
    // stacked widget makes its first page current; taStep2 is 1.
    tcStep->addWidget(taStep1);
    taStep2 = named(new QWidget(tcStep), "taStep2");
    auto *completion = new QVBoxLayout(taStep2);
    completion->setContentsMargins(0, 0, 0, 0);
    Label1 = lineLabel(taStep2, "Label1", "Sync Complete", 24);
    Label1->setAlignment(Qt::AlignCenter);
    // A label's font cannot be changed in place, so a copy is made bold and set again; this keeps
    // the size of 24.
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    lblSuccess = lineLabel(taStep2, "lblSuccess", "success", 18);
    lblSuccess->setAlignment(Qt::AlignCenter);
    btnCloseThisWindow = button(taStep2, "btnCloseThisWindow", "Close This Window");
    btnCloseThisWindow->setFixedWidth(260);
    // This stretch and the equal one at the end keep the completion texts and the button in the
    // vertical middle of the page.
    completion->addStretch(1);
    completion->addWidget(Label1);
    completion->addWidget(lblSuccess);
    completion->addSpacing(12);
    completion->addWidget(btnCloseThisWindow, 0, Qt::AlignHCenter);
    completion->addStretch(1);
    tcStep->addWidget(taStep2);
    // A fixed height keeps the rows below in place when the page changes.
    tcStep->setFixedHeight(230);
    content->addWidget(tcStep);

    Layout5 = named(new QWidget(Rectangle2), "Layout5");
    auto *stepRow = new QHBoxLayout(Layout5);
    stepRow->setContentsMargins(0, 0, 0, 0);
    const GlowCircle circle1 = MakeGlowCircle(Layout5, "lblCircle1");
    lblCircle1 = circle1.label;
    effectStep0 = circle1.effect;
    FloatAnimation0 = circle1.animation;
    lblStep = lineLabel(Layout5, "lblStep", "downloading", 16);
    stepRow->addWidget(lblCircle1);
    stepRow->addWidget(lblStep, 1);
    content->addWidget(Layout5);

    Layout1 = named(new QWidget(Rectangle2), "Layout1");
    auto *buttons = new QVBoxLayout(Layout1);
    buttons->setContentsMargins(0, 0, 0, 0);
    Layout2 = named(new QWidget(Layout1), "Layout2");
    auto *firstRow = new QHBoxLayout(Layout2);
    firstRow->setContentsMargins(0, 0, 0, 0);
    btnCancel = button(Layout2, "btnCancel", "Cancel");
    btnCancel->SetTextColor(kRed);
    btnOk = button(Layout2, "btnOk", "Sync All");
    // Equal stretches with a gap of 20 share the width in halves. The second row uses the same
    // numbers, so the buttons of both rows line up.
    firstRow->addWidget(btnCancel, 1);
    firstRow->addSpacing(20);
    firstRow->addWidget(btnOk, 1);
    buttons->addWidget(Layout2);
    Layout4 = named(new QWidget(Layout1), "Layout4");
    auto *secondRow = new QHBoxLayout(Layout4);
    secondRow->setContentsMargins(0, 0, 0, 0);
    btnSyncFiles = button(Layout4, "btnSyncFiles", "Sync Files");
    btnUpdatePrograms = button(Layout4, "btnUpdatePrograms", "Update Programs");
    secondRow->addWidget(btnSyncFiles, 1);
    secondRow->addSpacing(20); // Layout6
    secondRow->addWidget(btnUpdatePrograms, 1);
    buttons->addWidget(Layout4);
    content->addWidget(Layout1);

    memStatus = memo(Rectangle2, "memStatus");
    memStatus->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // The log is the only item of this column with a stretch, so it takes the height left over
    // when the window grows.
    content->addWidget(memStatus, 1);

    auto *footer = new QHBoxLayout;
    btnCopyToClipboard = button(Rectangle2, "btnCopyToClipboard", "Copy sync log to clipboard");
    footer->addWidget(btnCopyToClipboard);
    footer->addStretch(1);
    lblBuildNumber = lineLabel(Rectangle2, "lblBuildNumber", "Build ---", 12);
    // Keeps the build text on one line; lineLabel had turned wrapping on.
    lblBuildNumber->setWordWrap(false);
    footer->addWidget(lblBuildNumber, 0, Qt::AlignBottom);
    content->addLayout(footer);

    // Must stay below the creation of the widgets: the members are plain pointers without initial
    // values, and a controller made earlier could read them unset.
    m_controller = std::make_unique<TControllerSynchronize>(*this, presentation, application);
    lblBuildNumber->setText(GetBuildString());
}

// Defaulted here because the header only declares TControllerSynchronize, and unique_ptr needs the
// complete type to delete it. The controller goes before the child widgets, which the QWidget base
// deletes afterwards.
TSynchronize::~TSynchronize() = default;

} // namespace kirn
