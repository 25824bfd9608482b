/*
 * Builds the screen from top to bottom: navigation bar, search header, then the list, which takes
 * the remaining height. The empty-list label floats over the list outside the layout, so
 * resizeEvent has to place it. What the widgets show is left to the controller.
 */
#include "attachments/measures_and_notes.h"

#include "app/controls/navigation_header.h"
#include "app/controls/search_header.h"
#include "attachments/controller_notes_summary.h"
#include "components/list_view.h"

#include <QLabel>
#include <QVBoxLayout>

namespace kirn {

TMeasuresAndNotes::TMeasuresAndNotes(
    QWidget *parent, TPresentationController &presentation, TVOApplication &application)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("MeasuresAndNotes"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    NavigationHeader1 = new TNavigationHeader(this);
    NavigationHeader1->setObjectName(QStringLiteral("NavigationHeader1"));
    layout->addWidget(NavigationHeader1);
    SearchHeader1 = new TSearchHeader(this);
    SearchHeader1->setObjectName(QStringLiteral("SearchHeader1"));
    layout->addWidget(SearchHeader1);
    VOListView1 = new TVOListView(this);
    VOListView1->setObjectName(QStringLiteral("VOListView1"));
    layout->addWidget(VOListView1, 1);

    // Over the top of the list area.
    lblNoSchedules = new QLabel(VOListView1);
    lblNoSchedules->setObjectName(QStringLiteral("lblNoSchedules"));
    QFont font = lblNoSchedules->font();
    font.setPointSize(14);
    lblNoSchedules->setFont(font);
    lblNoSchedules->setStyleSheet(QStringLiteral("color: #B3B3B3;"));
    lblNoSchedules->setAlignment(Qt::AlignCenter);
    lblNoSchedules->setWordWrap(true);

    // Made last, when the widget pointers the controller reaches through the frame are set.
    m_controller = std::make_unique<TControllerNotesSummary>(*this, presentation, application);
}

// Defined here because the unique_ptr needs the complete controller type, which the header only
// forward-declares. The controller goes before the child widgets, which QWidget's own destructor
// deletes.
TMeasuresAndNotes::~TMeasuresAndNotes() = default;

void TMeasuresAndNotes::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Leaves 40 pixels on both sides: a frame 400 wide gives a label of 320. Below 80 the width
    // stays at 0 instead of turning negative.
    lblNoSchedules->setGeometry(40, 20, qMax(0, width() - 80), 80);
}

} // namespace kirn
