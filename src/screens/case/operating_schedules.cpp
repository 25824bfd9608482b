/*
 * Lays out the screen that lists the operating schedules and makes the controller that works on
 * it. The two header rows run across the full width; below them the side bar stands beside a
 * column with title box, search header, empty-list text and list. No data is loaded here: the
 * controller gets the finished frame and is registered for its view.
 */
#include "screens/case/operating_schedules.h"

#include "app/controls/navigation_header.h"
#include "app/controls/plain_detail.h"
#include "app/controls/search_header.h"
#include "app/controls/sidebar.h"
#include "app/controls/tool_header.h"
#include "app/presentation_controller.h"
#include "components/list_view.h"
#include "components/ui_font.h"
#include "screens/case/controller_operating_schedules.h"
#include "screens/case/screen_rows.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kirn {

TOperatingSchedules::TOperatingSchedules(
    QWidget *parent, TPresentationController &presentation, TVOApplication &application)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("OperatingSchedules"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    ToolHeader1 = AddToolHeaderRow(this, layout);
    NavigationHeader1 = AddNavigationHeaderRow(this, layout);

    auto *body = new QHBoxLayout;
    body->setSpacing(0);
    SideBarAddRemove1 = new TSideBarAddRemove(this);
    SideBarAddRemove1->setObjectName(QStringLiteral("SideBarAddRemove1"));
    body->addWidget(SideBarAddRemove1);
    auto *content = new QVBoxLayout;
    content->setSpacing(0);
    PlainDetail1 = new TPlainDetail(this);
    PlainDetail1->setObjectName(QStringLiteral("PlainDetail1"));
    content->addWidget(PlainDetail1);
    TSearchHeader1 = new TSearchHeader(this);
    TSearchHeader1->setObjectName(QStringLiteral("TSearchHeader1"));
    content->addWidget(TSearchHeader1);
    // Sits in the same column as the list and gets neither a text nor a visibility here.
    lblNoSchedules = new QLabel(this);
    lblNoSchedules->setObjectName(QStringLiteral("lblNoSchedules"));
    lblNoSchedules->setFont(UiFont(16));
    lblNoSchedules->setWordWrap(true);
    lblNoSchedules->setAlignment(Qt::AlignCenter);
    lblNoSchedules->setContentsMargins(20, 20, 20, 20);
    content->addWidget(lblNoSchedules);
    VOListView1 = new TVOListView(this);
    VOListView1->setObjectName(QStringLiteral("VOListView1"));
    // The stretch factor gives the list the height that the widgets above it leave over.
    content->addWidget(VOListView1, 1);
    body->addLayout(content, 1);
    layout->addLayout(body, 1);

    // Made last, when the public widget pointers it works with are set. The registration takes a
    // plain pointer, and the frame keeps ownership.
    m_controller = std::make_unique<TControllerOperatingSchedules>(*this, presentation, application);
    presentation.RegisterViewController(TViewEnum::OperatingSchedules, m_controller.get());
}

// Defined here, where the controller's type is complete, as the unique_ptr needs for deleting it.
TOperatingSchedules::~TOperatingSchedules() = default;

} // namespace kirn
