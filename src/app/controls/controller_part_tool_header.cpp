/*
 * Fills two variants of the tool header and passes on their button clicks. The user name comes
 * from the shell services, and help is only announced through OnHelp, so the connected receiver
 * decides what it shows. Click handlers run inside GuardedCall, and the service functions are
 * tested before use because they may be unset.
 */
#include "app/controls/controller_part_tool_header.h"

#include "app/controls/palette.h"
#include "app/controls/rectangle.h"
#include "app/controls/shell_services.h"
#include "app/controls/tool_header.h"
#include "app/controls/veltrin_button.h"
#include "app/guarded_call.h"

namespace kirn {

namespace {

constexpr TAlphaColor kHeaderGreen = 0xFF3E943B;

// Empty when no service is set, which the simple header shows in the same way as having no user.
QString settingsUserName()
{
    const ShellServices &services = GetShellServices();
    return services.userName ? services.userName() : QString();
}

} // namespace

void StyleHelpButton(TVeltrinButton *button)
{
    button->SetBackgroundColor(kSelected);
    button->SetTextColor(kWhite);
}

// The buttons are wired once; Initialize runs each time the screen is entered.
TControllerPartToolHeader::TControllerPartToolHeader(TToolHeader *view)
    : view(view)
{
    // With this as context object the connection ends with the controller, so the lambda cannot
    // run on a destroyed one.
    connect(view->btnHelp, &TVeltrinButton::clicked, this,
        [this] { GuardedCall(QStringLiteral("TControllerPartToolHeader.DoHelp"), [this] { DoHelp(); }); });
    connect(view->btnSwitchCase, &TVeltrinButton::clicked, this,
        [this] { GuardedCall(QStringLiteral("TControllerPartToolHeader.DoSwitchCase"), [this] { DoSwitchCase(); }); });
}

void TControllerPartToolHeader::Initialize()
{
    // Read again on each call, so a changed user name appears when the screen is next entered.
    view->lblUserName->setText(settingsUserName());
    StyleHelpButton(view->btnHelp);
    view->btnSwitchCase->SetBackgroundColor(kHeaderGreen);
    view->btnSwitchCase->SetTextColor(kWhite);
    view->Rectangle1->SetFill(kHeaderGreen);
}

void TControllerPartToolHeader::DoHelp()
{
    emit OnHelp(this);
}

void TControllerPartToolHeader::DoSwitchCase()
{
    const ShellServices &services = GetShellServices();
    // Without this service the click does nothing.
    if (services.presentHome)
        services.presentHome();
}

TControllerPartToolHeaderSimple::TControllerPartToolHeaderSimple(TToolHeaderSimple *view)
    : view(view)
{
    connect(view->btnHelp, &TVeltrinButton::clicked, this,
        [this] { GuardedCall(QStringLiteral("TControllerPartToolHeaderSimple.DoHelp"), [this] { DoHelp(); }); });
}

void TControllerPartToolHeaderSimple::Initialize()
{
    const QString userName = settingsUserName();
    // The prefix follows the name: an empty name gives "Not signed in" beside an empty name label.
    view->lblPrefix->setText(userName.isEmpty() ? QStringLiteral("Not signed in") : QStringLiteral("Signed in as"));
    view->lblUserName->setText(userName);
    StyleHelpButton(view->btnHelp);
    view->Rectangle1->SetFill(kHeaderGreen);
}

void TControllerPartToolHeaderSimple::DoHelp()
{
    emit OnHelp(this);
}

} // namespace kirn
