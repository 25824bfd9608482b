/*
 * Builds the frame of the client record's screen: a navigation bar on top, a scroll area that
 * takes the free height, and a notes panel of fixed height at the bottom. The form's container
 * stays empty here, and the controller is made and registered only when the children exist.
 */
#include "screens/case/client_info.h"

#include "app/controls/navigation_header.h"
#include "app/presentation_controller.h"
#include "screens/case/controller_client_info.h"
#include "screens/case/record_notes_panel.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace kirn {

TClientInfo::TClientInfo(QWidget *parent, TPresentationController &presentation, TVOApplication &application)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ClientInfo"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    NavigationHeader1 = new TNavigationHeader(this);
    NavigationHeader1->setObjectName(QStringLiteral("NavigationHeader1"));
    layout->addWidget(NavigationHeader1);

    VertScrollBox1 = new QScrollArea(this);
    VertScrollBox1->setObjectName(QStringLiteral("VertScrollBox1"));
    VertScrollBox1->setFrameShape(QFrame::NoFrame);
    VertScrollBox1->setWidgetResizable(true);
    VertScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layGeneratedContent = new QWidget;
    layGeneratedContent->setObjectName(QStringLiteral("layGeneratedContent"));
    // Installs itself on the container, which owns it from then on.
    new QVBoxLayout(layGeneratedContent);
    VertScrollBox1->setWidget(layGeneratedContent);
    layout->addWidget(VertScrollBox1, 1);

    notesPanel = new TRecordNotesPanel(this);
    notesPanel->setFixedHeight(260);
    layout->addWidget(notesPanel);

    // In no layout, so it can cover the other children.
    savedNotes = new TRecordSavedNotes(this);

    m_controller = std::make_unique<TControllerClientInfo>(*this, presentation, application);
    // A plain pointer is registered; the frame keeps ownership.
    presentation.RegisterViewController(TViewEnum::ClientInfo, m_controller.get());
}

TClientInfo::~TClientInfo() = default;

} // namespace kirn
