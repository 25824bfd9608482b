/*
 * Lays out the home screen and hands it to its controller, which is given the frame itself and so
 * can reach the public widgets. A tool header spans the top; below it the side bar stands beside a
 * column of navigation, filter, info band and list. Separately, NoteEntered and paintEvent share
 * one flag that ties a log line to the first paint after an entry.
 */
#include "screens/case/home.h"

#include "app/controls/navigation_header.h"
#include "app/controls/search_info_header.h"
#include "app/controls/tool_header.h"
#include "app/controls/veltrin_button.h"
#include "app/controls/veltrin_edit.h"
#include "app/program_uptime.h"
#include "components/list_view.h"
#include "components/ui_font.h"
#include "helpers/log.h"
#include "screens/case/controller_home.h"
#include "screens/case/side_bar_home.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kirn {

THome::THome(QWidget *parent, TPresentationController &presentation, TVOApplication &application)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Home"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    ToolHeaderSimple1 = new TToolHeaderSimple(this);
    ToolHeaderSimple1->setObjectName(QStringLiteral("ToolHeaderSimple1"));
    column->addWidget(ToolHeaderSimple1);

    auto *row = new QHBoxLayout;
    row->setSpacing(0);
    column->addLayout(row, 1);
    SideBarHome1 = new TSideBarHome(this);
    SideBarHome1->setObjectName(QStringLiteral("SideBarHome1"));
    row->addWidget(SideBarHome1);

    auto *main = new QVBoxLayout;
    main->setSpacing(0);
    // The stretch of 1 gives this column the spare width, while the side bar has no stretch of its
    // own.
    row->addLayout(main, 1);
    NavigationHeader1 = new TNavigationHeader(this);
    NavigationHeader1->setObjectName(QStringLiteral("NavigationHeader1"));
    main->addWidget(NavigationHeader1);

    auto *filter = new QHBoxLayout;
    filter->setContentsMargins(10, 6, 10, 6);
    edtSearch = new TVeltrinEdit(this);
    edtSearch->setObjectName(QStringLiteral("edtSearch"));
    edtSearch->setPlaceholderText(QStringLiteral("Filter Projects"));
    edtSearch->setFont(UiFont(16));
    edtSearch->setMinimumHeight(34);
    btnClear = new TVeltrinButton(this);
    btnClear->setObjectName(QStringLiteral("btnClear"));
    btnClear->setText(QStringLiteral("X"));
    btnClear->setFixedSize(40, 34);
    lblFileCount = new QLabel(this);
    lblFileCount->setObjectName(QStringLiteral("lblFileCount"));
    lblFileCount->setFont(UiFont(14));
    lblFileCount->setMinimumWidth(200);
    lblFileCount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    filter->addWidget(edtSearch, 1);
    filter->addWidget(btnClear);
    filter->addWidget(lblFileCount);
    main->addLayout(filter);

    SearchInfoHeader1 = new TSearchInfoHeader(this);
    SearchInfoHeader1->setObjectName(QStringLiteral("SearchInfoHeader1"));
    main->addWidget(SearchInfoHeader1);
    VOListView1 = new TVOListView(this);
    VOListView1->setObjectName(QStringLiteral("VOListView1"));
    main->addWidget(VOListView1, 1);

    // Made last, because the widget pointers have no initial values and must be set before a
    // controller works with them.
    m_controller = std::make_unique<TControllerHome>(*this, presentation, application);
}

// Defined here, where TControllerHome is a complete type; the header merely declares it, and
// unique_ptr needs the full type to delete it. The controller is destroyed before the QWidget base
// deletes the child widgets, so they still exist while it goes.
THome::~THome() = default;

void THome::NoteEntered()
{
    // The flag is set before the repaint is requested. Two entries without a paint between them
    // give a single log line.
    m_paintAfterEntryPending = true;
    update();
}

void THome::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    if (!m_paintAfterEntryPending)
        return;
    // Cleared before logging, so later repaints, such as those after a resize, stay silent until
    // the next entry.
    m_paintAfterEntryPending = false;
    Log(ltInfo, QStringLiteral("Home screen shown, %d ms after the program's start"), { ProgramUptimeMilliseconds() });
}

} // namespace kirn
