/*
 * Assembles the case dashboard: two bars across the top, then the side bar beside a column with
 * the case header, the middle grid and the to-do list. The helpers fix the look of the buttons and
 * captions and pair them into blocks, so the constructor mostly decides where each block goes.
 * Captions of the middle part are click labels that report a click through a signal, as their
 * buttons do. No texts from the file are filled in here; the controller, made last, receives the
 * finished frame.
 */
#include "screens/case/case_data.h"

#include "app/controls/navigation_header.h"
#include "app/controls/palette.h"
#include "app/controls/rectangle.h"
#include "app/controls/tool_header.h"
#include "app/controls/veltrin_button.h"
#include "app/controls/veltrin_image_button.h"
#include "components/list_view.h"
#include "components/ui_font.h"
#include "screens/case/controller_case_data.h"
#include "screens/case/side_bar_case_data.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace kirn {

namespace {

// Passes the widget through with its own type, so creating, naming and assigning it stay one
// expression.
template <typename W> W *named(W *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// A glyph button; with a caption the caption goes under the glyph.
TVeltrinImageButton *viewButton(QWidget *parent, const char *name, bool captioned = false)
{
    auto *button = named(new TVeltrinImageButton(parent), name);
    if (captioned) {
        // Of the 96 pixels in height the margins take 2 above and 40 below, which leaves 54 for
        // the glyph and the lower strip for the caption.
        button->setFixedSize(104, 96);
        button->SetGlyphMargins(QMargins(0, 2, 0, 40)); // the glyph above its caption
    } else
        button->setFixedSize(64, 64);
    return button;
}

// The caller names the label class, since it cannot be deduced from the arguments: QLabel for
// plain text, TClickLabel for a caption that can be clicked. The class needs a constructor that
// takes just the parent.
template <typename L> L *label(QWidget *parent, const char *name, int pixelSize, bool bold = false)
{
    auto *result = named(new L(parent), name);
    QFont font = UiFont(pixelSize);
    font.setBold(bold);
    result->setFont(font);
    result->setWordWrap(true);
    return result;
}

// A view button with its caption beside it.
QHBoxLayout *block(TVeltrinImageButton *button, QWidget *caption)
{
    // The row is returned without a parent. The caller must add it to another layout or set it on
    // a widget, which then owns it; the button and caption should already be children of the
    // widget that layout serves.
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    row->addWidget(button, 0, Qt::AlignVCenter);
    row->addWidget(caption, 1, Qt::AlignVCenter);
    return row;
}

} // namespace

// A click counts on release, with the left button and only while the pointer is still over the
// label. Pressing and then dragging off the label emits nothing, so a click can be abandoned as on
// a button.
void TClickLabel::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

TCaseData::TCaseData(QWidget *parent, TPresentationController &presentation, TVOApplication &application)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CaseData"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    ToolHeader1 = named(new TToolHeader(this), "ToolHeader1");
    column->addWidget(ToolHeader1);
    NavigationHeader1 = named(new TNavigationHeader(this), "NavigationHeader1");
    column->addWidget(NavigationHeader1);

    auto *body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    SideBarCaseData1 = named(new TSideBarCaseData(this), "SideBarCaseData1");
    // The side bar has no stretch and keeps its own width; the content column beside it takes the
    // rest.
    body->addWidget(SideBarCaseData1);
    auto *content = new QVBoxLayout;
    content->setContentsMargins(16, 10, 16, 8);
    content->setSpacing(8);
    body->addLayout(content, 1);
    column->addLayout(body, 1);

    // Case header: who and where, with the view buttons on the right.
    auto *header = new QHBoxLayout;
    auto *who = new QVBoxLayout;
    who->setSpacing(2);
    lblTitle = label<QLabel>(this, "lblTitle", 22, true);
    lblSubTitle = label<QLabel>(this, "lblSubTitle", 12);
    lblSubTitleAllocation = label<QLabel>(this, "lblSubTitleAllocation", 12);
    // What the file says is shown as it is: a company or the "<Address>" of a missing address is
    // no markup.
    for (QLabel *text : { lblTitle, lblSubTitle, lblSubTitleAllocation }) {
        text->setTextFormat(Qt::PlainText);
        who->addWidget(text);
    }
    header->addLayout(who, 1);
    btnCallClient = viewButton(this, "btnCallClient", true);
    btnClientInfo = viewButton(this, "btnClientInfo", true);
    btnBuildingInfo = viewButton(this, "btnBuildingInfo", true);
    btnProjectInfo = viewButton(this, "btnProjectInfo", true);
    for (TVeltrinImageButton *button : { btnCallClient, btnClientInfo, btnBuildingInfo, btnProjectInfo })
        header->addWidget(button, 0, Qt::AlignTop);
    content->addLayout(header);

    // Middle part: what the file holds.
    rectMiddlePart = named(new Rectangle(this), "rectMiddlePart");
    rectMiddlePart->SetFill(kWhiteSmoke);
    rectMiddlePart->SetCornerRadius(6);
    // The grid has two columns of three rows: items, schedules and directions on the left,
    // proposals, notes and documents on the right.
    auto *middle = new QGridLayout(rectMiddlePart);
    middle->setContentsMargins(12, 8, 12, 8);
    middle->setHorizontalSpacing(20);
    middle->setVerticalSpacing(6);
    btnInventory = viewButton(rectMiddlePart, "btnInventory");
    lblItems = label<TClickLabel>(rectMiddlePart, "lblItems", 15, true);
    middle->addLayout(block(btnInventory, lblItems), 0, 0);
    // This block sits in a widget of its own, unlike the items block, so that button and captions
    // can be shown or hidden together.
    layOperatingSchedules = named(new QWidget(rectMiddlePart), "layOperatingSchedules");
    auto *schedules = new QVBoxLayout(layOperatingSchedules);
    schedules->setContentsMargins(0, 0, 0, 0);
    schedules->setSpacing(0);
    btnOperatingSchedules = viewButton(layOperatingSchedules, "btnOperatingSchedules");
    lblOperatingSchedules = label<TClickLabel>(layOperatingSchedules, "lblOperatingSchedules", 15, true);
    lblOperatingScheduleDefault = label<QLabel>(layOperatingSchedules, "lblOperatingScheduleDefault", 12);
    // block() takes a single widget as caption, so the schedule's two lines are gathered in one.
    auto *scheduleText = new QWidget(layOperatingSchedules);
    auto *scheduleLines = new QVBoxLayout(scheduleText);
    scheduleLines->setContentsMargins(0, 0, 0, 0);
    scheduleLines->setSpacing(0);
    scheduleLines->addWidget(lblOperatingSchedules);
    scheduleLines->addWidget(lblOperatingScheduleDefault);
    schedules->addLayout(block(btnOperatingSchedules, scheduleText));
    middle->addWidget(layOperatingSchedules, 1, 0);
    layDirections = named(new QWidget(rectMiddlePart), "layDirections");
    btnDirections = viewButton(layDirections, "btnDirections");
    lblDirections = label<TClickLabel>(layDirections, "lblDirections", 15, true);
    lblDirections->setText(QStringLiteral("Directions"));
    auto *directions = block(btnDirections, lblDirections);
    // The row becomes the layout of layDirections itself. The widget starts hidden, and its button
    // and label with it; the documents block in the same grid row keeps its place.
    layDirections->setLayout(directions);
    layDirections->hide();
    middle->addWidget(layDirections, 2, 0);
    btnProposals = viewButton(rectMiddlePart, "btnProposals");
    lblProposals = label<TClickLabel>(rectMiddlePart, "lblProposals", 15, true);
    middle->addLayout(block(btnProposals, lblProposals), 0, 1);
    btnReadNotes = viewButton(rectMiddlePart, "btnReadNotes");
    lblNotes = label<TClickLabel>(rectMiddlePart, "lblNotes", 15, true);
    middle->addLayout(block(btnReadNotes, lblNotes), 1, 1);
    btnDocuments = viewButton(rectMiddlePart, "btnDocuments");
    lblDocuments = label<TClickLabel>(rectMiddlePart, "lblDocuments", 15, true);
    middle->addLayout(block(btnDocuments, lblDocuments), 2, 1);
    // Equal stretches keep both columns the same width whatever the length of their captions.
    middle->setColumnStretch(0, 1);
    middle->setColumnStretch(1, 1);
    content->addWidget(rectMiddlePart);

    // The to-do list.
    auto *toDoHeading = new QHBoxLayout;
    lblToDoList = label<QLabel>(this, "lblToDoList", 18, true);
    lblToDoList->setText(QStringLiteral("To Do List"));
    btnAddToDoItem = named(new TVeltrinButton(this), "btnAddToDoItem");
    btnAddToDoItem->setFont(UiFont(15));
    btnAddToDoItem->setFixedSize(90, 36);
    toDoHeading->addWidget(lblToDoList, 1);
    toDoHeading->addWidget(btnAddToDoItem);
    content->addLayout(toDoHeading);
    lvAuditSteps = named(new TVOListView(this), "lvAuditSteps");
    // The list and the empty-list text below it have the same stretch. A hidden widget takes no
    // room in a layout, so whichever one is visible gets all the remaining height; if both were
    // visible they would share it.
    content->addWidget(lvAuditSteps, 1);
    lblNoAuditStepItems = label<QLabel>(this, "lblNoAuditStepItems", 14);
    lblNoAuditStepItems->setAlignment(Qt::AlignCenter);
    lblNoAuditStepItems->setStyleSheet(QStringLiteral("color: #B3B3B3;"));
    lblNoAuditStepItems->hide();
    // Shown in the list's place while the list is empty and hidden.
    content->addWidget(lblNoAuditStepItems, 1);

    // The child pointers have no initial values in the header, so the controller may only be made
    // once all of them are set.
    m_controller = std::make_unique<TControllerCaseData>(*this, presentation, application);
}

// Stands here, where the controller's type is complete, as the unique_ptr in the header needs for
// deleting it.
TCaseData::~TCaseData() = default;

} // namespace kirn
