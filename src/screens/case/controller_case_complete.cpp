/*
 * Shows the open file's client details and lets the person confirm or cancel marking that file as
 * done. PrepareView has to run before BeforeEnterView, because it creates the tool header that
 * BeforeEnterView initializes. AfterEnterView then fills the labels from the application's current
 * file, which DoOk reads again when it sets the mark. Both buttons end in the same way back, so
 * only DoOk leaves a change behind.
 */
#include "screens/case/controller_case_complete.h"

#include "app/controls/alpha_color.h"
#include "app/controls/controller_part_tool_header.h"
#include "app/controls/palette.h"
#include "app/controls/veltrin_button.h"
#include "app/file_state_marks.h"
#include "app/guarded_call.h"
#include "app/presentation_controller.h"
#include "app/vo_application.h"
#include "model/ibf_client_info.h"
#include "model/ibf_file.h"
#include "screens/case/case_complete.h"

#include <QLabel>
#include <QPlainTextEdit>

namespace kirn {

TControllerCaseComplete::TControllerCaseComplete(
    TCaseComplete &frame, TPresentationController &presentation, TVOApplication &application)
    : view(frame)
    , m_presentation(presentation)
    , m_application(application)
{
    presentation.RegisterViewController(TViewEnum::CaseComplete, this);
}

// Defined here because the header only forward-declares the tool header class, and the unique_ptr
// member needs the complete type to delete it.
TControllerCaseComplete::~TControllerCaseComplete() = default;

void TControllerCaseComplete::PrepareView()
{
    cpToolHeaderSimple = std::make_unique<TControllerPartToolHeaderSimple>(view.ToolHeaderSimple1);
    QObject::connect(view.btnCancel, &QAbstractButton::clicked, &view,
        [this] { GuardedCall(QStringLiteral("TControllerCaseComplete.DoCancel"), [this] { DoCancel(); }); });
    QObject::connect(view.btnContinue, &QAbstractButton::clicked, &view,
        [this] { GuardedCall(QStringLiteral("TControllerCaseComplete.DoOk"), [this] { DoOk(); }); });
    view.btnContinue->setText(QStringLiteral("Mark Project as Done"));
    view.Label1->setText(QStringLiteral("Do you want to mark the Project"));
    view.Label2->setText(QStringLiteral("as done and ready for synchronization?"));
}

void TControllerCaseComplete::BeforeEnterView()
{
    cpToolHeaderSimple->Initialize();
}

void TControllerCaseComplete::AfterEnterView()
{
    const TIBF_File *file = m_application.CurrentFile();
    const TIBF_ClientInfo *client = file ? file->ClientInfo() : nullptr;
    view.memDetails->clear();
    // Without a file or client record the title and details are blank, so nothing of a file shown
    // earlier remains.
    if (client == nullptr) {
        view.lblTitle->clear();
    } else {
        view.lblTitle->setText(client->Company());
        QStringList lines;
        auto add = [&lines](const QString &line) {
            if (!line.isEmpty())
                lines.append(line);
        };
        add(client->StreetAddress1());
        add(client->SuiteOrUnit());
        // City and zip are joined only when both are set: Austin and 78701 give "Austin, 78701", a
        // lone zip gives just the zip, and two empty values add no line.
        if (!client->City().isEmpty() && !client->Zip().isEmpty())
            add(client->City() + QStringLiteral(", ") + client->Zip());
        else
            add(client->City().isEmpty() ? client->Zip() : client->City());
        if (!client->PhoneCell().isEmpty())
            add(QStringLiteral("Phone ") + client->PhoneCell());
        // Appended directly, since add would drop the empty lines that set the file ID apart.
        lines.append(QString());
        lines.append(QString());
        lines.append(file->FileID());
        view.memDetails->setPlainText(lines.join(QLatin1Char('\n')));
    }
    view.lblIssues->setText(QStringLiteral("No issues can be found. You are in the clear."));
    SetFontColor(view.lblIssues, kWhite);
}

void TControllerCaseComplete::DoOk()
{
    // The mark lives on this device only; the file itself, its state included, stays as it was.
    MarkFileAsDone(m_application.CurrentFile());
    m_presentation.BackWithWaitMessage(CWaitMessage);
}

void TControllerCaseComplete::DoCancel()
{
    m_presentation.BackWithWaitMessage(CWaitMessage);
}

} // namespace kirn
