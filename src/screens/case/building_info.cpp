/*
 * Builds the building record's screen once, in the constructor, and hands its behaviour to the
 * controller made at the end. A navigation bar and a notes panel of fixed height stand above a
 * scroll area, whose content stacks the utility bills over an empty container for the generated
 * form. The public child pointers have no initial values, so each one is set before the controller
 * receives the frame by reference.
 */
#include "screens/case/building_info.h"

#include "app/controls/navigation_header.h"
#include "app/controls/veltrin_image_button.h"
#include "app/presentation_controller.h"
#include "components/list_view.h"
#include "components/ui_font.h"
#include "screens/case/controller_building_info.h"
#include "screens/case/record_notes_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kirn {

TBuildingInfo::TBuildingInfo(QWidget *parent, TPresentationController &presentation, TVOApplication &application)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("BuildingInfo"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    NavigationHeader1 = new TNavigationHeader(this);
    NavigationHeader1->setObjectName(QStringLiteral("NavigationHeader1"));
    layout->addWidget(NavigationHeader1);

    notesPanel = new TRecordNotesPanel(this);
    notesPanel->setFixedHeight(220);
    layout->addWidget(notesPanel);

    VertScrollBox1 = new QScrollArea(this);
    VertScrollBox1->setObjectName(QStringLiteral("VertScrollBox1"));
    VertScrollBox1->setFrameShape(QFrame::NoFrame);
    // The content follows the viewport's width. With the horizontal bar switched off below,
    // anything wider than the viewport would be cut off.
    VertScrollBox1->setWidgetResizable(true);
    VertScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("scrollContent"));
    auto *blocks = new QVBoxLayout(content);
    blocks->setContentsMargins(0, 0, 0, 0);
    blocks->setSpacing(0);

    layUtilities = new QWidget(content);
    layUtilities->setObjectName(QStringLiteral("layUtilities"));
    auto *utilities = new QVBoxLayout(layUtilities);
    utilities->setContentsMargins(0, 0, 0, 0);
    utilities->setSpacing(0);
    layHeader = new QWidget(layUtilities);
    layHeader->setObjectName(QStringLiteral("layHeader"));
    layHeader->setFixedHeight(44);
    // A plain child widget does not paint its Window colour unless auto fill is on; without this
    // the dark palette below would not show.
    layHeader->setAutoFillBackground(true);
    QPalette headerColours = layHeader->palette();
    headerColours.setColor(QPalette::Window, QColor(0x33, 0x33, 0x33));
    layHeader->setPalette(headerColours);
    auto *headerRow = new QHBoxLayout(layHeader);
    headerRow->setContentsMargins(12, 0, 12, 0);
    lblUtilityBills = new QLabel(QStringLiteral("Utility Bills"), layHeader);
    lblUtilityBills->setObjectName(QStringLiteral("lblUtilityBills"));
    lblUtilityBills->setFont(UiFont(20));
    headerRow->addWidget(lblUtilityBills);
    utilities->addWidget(layHeader);
    layAddButton = new QWidget(layUtilities);
    layAddButton->setObjectName(QStringLiteral("layAddButton"));
    layAddButton->setFixedHeight(60);
    auto *addRow = new QHBoxLayout(layAddButton);
    addRow->setContentsMargins(8, 4, 8, 4);
    btnAddUtility = new TVeltrinImageButton(layAddButton);
    btnAddUtility->setObjectName(QStringLiteral("btnAddUtility"));
    btnAddUtility->setFixedSize(52, 52);
    addRow->addWidget(btnAddUtility);
    addRow->addStretch(1);
    utilities->addWidget(layAddButton);
    lvUtilities = new TVOListView(layUtilities);
    lvUtilities->setObjectName(QStringLiteral("lvUtilities"));
    utilities->addWidget(lvUtilities, 1);
    blocks->addWidget(layUtilities);

    layGeneratedContent = new QWidget(content);
    layGeneratedContent->setObjectName(QStringLiteral("layGeneratedContent"));
    // The layout installs itself on the widget it is given, so its pointer need not be kept: it
    // stays reachable through the widget's layout().
    new QVBoxLayout(layGeneratedContent);
    blocks->addWidget(layGeneratedContent);
    blocks->addStretch(1);
    // The content was made without a parent; the scroll area takes ownership of it here.
    VertScrollBox1->setWidget(content);
    layout->addWidget(VertScrollBox1, 1);

    // Kept out of the layout so that it can lie over the other children; as the last child made it
    // also stacks above them.
    savedNotes = new TRecordSavedNotes(this);

    m_controller = std::make_unique<TControllerBuildinginfo>(*this, presentation, application);
    // The presentation controller gets a plain pointer, while the frame stays the owner.
    presentation.RegisterViewController(TViewEnum::BuildingInfo, m_controller.get());
}

// Defined here because the header only forward-declares the controller, and unique_ptr needs the
// complete type to delete it.
TBuildingInfo::~TBuildingInfo() = default;

} // namespace kirn
