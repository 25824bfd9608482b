/*
 * Lays out the attachments screen as one column without margins: navigation bar, search header, a
 * centred text, the list and a footer with the send button. The widgets are Qt children of the
 * frame and are named after their members. The label gets no text here and no signal is connected.
 */
#include "screens/case/attachments.h"

#include "app/controls/navigation_header.h"
#include "app/controls/search_header.h"
#include "app/controls/veltrin_button.h"
#include "components/list_view.h"
#include "components/ui_font.h"
#include "screens/case/controller_attachments.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kirn {

TAttachments::TAttachments(QWidget *parent, TPresentationController &presentation, TVOApplication &application)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Attachments"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    NavigationHeader1 = new TNavigationHeader(this);
    NavigationHeader1->setObjectName(QStringLiteral("NavigationHeader1"));
    layout->addWidget(NavigationHeader1);
    TSearchHeader1 = new TSearchHeader(this);
    TSearchHeader1->setObjectName(QStringLiteral("TSearchHeader1"));
    layout->addWidget(TSearchHeader1);
    lblNoSchedules = new QLabel(this);
    lblNoSchedules->setObjectName(QStringLiteral("lblNoSchedules"));
    lblNoSchedules->setFont(UiFont(16));
    lblNoSchedules->setWordWrap(true);
    lblNoSchedules->setAlignment(Qt::AlignCenter);
    lblNoSchedules->setContentsMargins(20, 20, 20, 20);
    layout->addWidget(lblNoSchedules);
    VOListView1 = new TVOListView(this);
    VOListView1->setObjectName(QStringLiteral("VOListView1"));
    // The stretch factor gives the list the height that the other rows leave.
    layout->addWidget(VOListView1, 1);

    auto *footer = new QHBoxLayout;
    footer->setContentsMargins(10, 8, 10, 8);
    btnSendMultiple = new TVeltrinButton(this);
    btnSendMultiple->setObjectName(QStringLiteral("btnSendMultiple"));
    btnSendMultiple->setText(QStringLiteral("Send Multiple..."));
    btnSendMultiple->setFont(UiFont(16));
    btnSendMultiple->setMinimumHeight(44);
    // Measured after the text and font are set, as both decide the width; 40 pixels are added for
    // the sides.
    btnSendMultiple->setMinimumWidth(
        QFontMetrics(btnSendMultiple->font()).horizontalAdvance(btnSendMultiple->text()) + 40);
    footer->addStretch(1);
    footer->addWidget(btnSendMultiple);
    layout->addLayout(footer);

    // Made last, because it is given the frame and the widget pointers are unset before this
    // point.
    m_controller = std::make_unique<TControllerAttachments>(*this, presentation, application);
}

TAttachments::~TAttachments() = default;

} // namespace kirn
