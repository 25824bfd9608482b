#include "app/vo_application.h"

#include "app/catalog_loader_hold.h"
#include "app/file_state_marks.h"
#include "model/ibf_file.h"
#include "model/ibf_user_extension.h"
#include "model/json/stage_models.h"
#include "model/local_database.h"
#include "model/vo_settings.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

namespace kirn {

const QString CWaitMessage = QStringLiteral("Processing...\r\nThis may take a few moments.");

TVOApplication *GApplication = nullptr;

TVOApplication::TVOApplication()
    : FStartupObject(std::make_unique<TStartupObject>())
{
    SetCurrentFile(nullptr);
    GApplication = this;
    InstallApplicationLink(this);
}

TVOApplication::~TVOApplication()
{
    if (GApplication == this) {
        InstallApplicationLink(nullptr);
        GApplication = nullptr;
    }
}

void TVOApplication::SetCurrentFile(TIBF_File *file)
{
    FcurrentFile = file;
    if (file) {
        SetCurrentProgram(file->_Program());
        FLastStageID = JSONModel_FileConfigItems::FromString(file->Configuration().valueOrDefault())->GetLastStageID();
    } else {
        SetCurrentProgram(nullptr);
        FLastStageID = 0;
    }
    currentProposalIndex = -1;
}

void TVOApplication::SetCurrentProgram(TIBF_Program *program)
{
    if (program == FCurrentProgram)
        return;
    FCurrentProgram = program;
}

void TVOApplication::SaveAnchor()
{
    CatalogLoaderHold hold(m_catalogIndexLoader);
    TVeltrinObjectManager *manager = objectStore->ObjectManager();
    if (TVOSettings *settings = FStartupObject->settingsObject)
        manager->SaveOrUpdate(settings);
    if (TIBF_UserExtension *anchor = FStartupObject->anchorObject)
        manager->SaveOrUpdate(anchor);
    manager->Flush();
}

void TVOApplication::RefreshAnchor()
{
    if (TIBF_UserExtension *anchor = FStartupObject->anchorObject)
        objectStore->ObjectManager()->Refresh(anchor);
}

void TVOApplication::MarkCurrentFileAsChanged()
{
    if (!FcurrentFile || isSynchronizing() || isDeserializing())
        return;
    if (TVOFileState *state = FindFileStateObjectForFile(FcurrentFile))
        state->SetIsModified(true);
}

bool TVOApplication::IsCurrentFileReadOnly() const
{
    return IsFileMarkedAsDone(FcurrentFile);
}

QString TVOApplication::GetUserID() const
{
    const TVOSettings *settings = Settings();
    return settings ? settings->UserID().valueOrDefault() : QString();
}

QString TVOApplication::GetUserFullname() const
{
    const TVOSettings *settings = Settings();
    return settings ? settings->FullName().valueOrDefault() : QString();
}

void TVOApplication::SendSignableDocumentReceived()
{
    QCoreApplication *application = QCoreApplication::instance();
    if (!application || QThread::currentThread() == application->thread()) {
        DoOnSignableDocumentReceived();
        return;
    }
    QMetaObject::invokeMethod(
        application, [this] { DoOnSignableDocumentReceived(); }, Qt::BlockingQueuedConnection);
}

void TVOApplication::DoOnSignableDocumentReceived()
{
    if (FOnSignableDocumentReceived)
        FOnSignableDocumentReceived(this);
}

} // namespace kirn
