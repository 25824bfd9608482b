/*
 * Holds what the whole program shares: the current file and its program, the local store, the
 * catalogue lookup and the start-up. The constructor wires the parts together and publishes the
 * object; InitializeMainView() then creates the store, PrepareStartup() begins reading from it,
 * and Startup() waits for that reading before it goes on. A damaged store is put aside and the
 * start tried once more on a new one. The current objects are bare pointers, to be forgotten
 * before the store behind them is replaced.
 */
#include "app/vo_application.h"

#include "app/area_item_lookup.h"
#include "app/area_item_lookup_loader.h"
#include "app/case_engines.h"
#include "app/catalog_loader_hold.h"
#include "app/controller_main.h"
#include "app/data_folders.h"
#include "app/dialog_service.h"
#include "app/error_text.h"
#include "app/file_state_marks.h"
#include "app/presentation_controller.h"
#include "app/program_exit.h"
#include "app/terminal_message.h"
#include "app/store_graph_preload.h"
#include "helpers/error.h"
#include "helpers/log.h"
#include "model/area_item_class_mapping_helper.h"
#include "model/area_item_class_mappings.h"
#include "model/area_item_permissions.h"
#include "model/ibf_file.h"
#include "model/ibf_to_do.h"
#include "model/ibf_user_extension.h"
#include "model/json/funding_sources.h"
#include "model/json/json_marshaller.h"
#include "model/json/measures.h"
#include "model/json/program_expressions.h"
#include "model/json/stage_models.h"
#include "model/local_database.h"
#include "model/vo_settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QThread>

namespace kirn {

const QString CWaitMessage = QStringLiteral("Processing...\r\nThis may take a few moments.");

// Set at the end of the constructor and cleared by the destructor of the same object.
TVOApplication *GApplication = nullptr;

TVOApplication::TVOApplication()
    : presentationController(std::make_unique<TPresentationController>())
    , areaItemlookup(std::make_unique<TAreaItemLookup>())
    , ClassMappingHelper(std::make_unique<TAreaItemClassMappingHelper>())
    , m_permissions(std::make_unique<TAreaItemPermissions>())
    , FStartupObject(std::make_unique<TStartupObject>())
    , m_lookupLoader(std::make_unique<AreaItemLookupLoader>(*areaItemlookup))
    , m_storePreload(std::make_unique<StoreGraphPreload>())
{
    // A plain pointer beside the owning one. The code tests it for null, and null means that every
    // class is allowed.
    permissions = m_permissions.get();
    m_catalogIndexLoader = m_lookupLoader.get();
    // Brings file, program, stage and proposal index to their "nothing open" values. It comes
    // after the permissions pointer, which SetCurrentProgram() reads.
    SetCurrentFile(nullptr);
    TAreaItemLookupServices services;
    services.searchIndexPath = [] { return GetCSVFileName(QStringLiteral("searchIndex")); };
    services.isAllowedAreaItemClass = [this](const QString &classIdentifier) {
        return !permissions || permissions->IsAllowedAreaItemClass(classIdentifier);
    };
    services.classIdentifiersInSameModule = [](const QString &classIdentifier) {
        return areaItemClassMappings.GetListOfClassIdentifiersInSameModule(classIdentifier);
    };
    services.classIdentifiersInModule = [](const QString &classModuleName) {
        return areaItemClassMappings.GetListOfClassIdentifiersInModule(classModuleName);
    };
    // Asked at each call, so the lookup sees the file open at that moment and not the one at
    // wiring time.
    services.currentFile = [this] { return FcurrentFile; };
    areaItemlookup->SetServices(std::move(services));
    FStartupObject->presentScreen = [this](TStartupScreen screen) {
        // Any start-up screen other than Home leads to Welcome.
        presentationController->PresentView(screen == TStartupScreen::Home ? TViewEnum::Home : TViewEnum::Welcome);
    };
    // Published last, when the members and services that others reach through it are in place.
    GApplication = this;
    InstallApplicationLink(this);
}

TVOApplication::~TVOApplication()
{
    // The preload was started on the local database, so it must be finished before the members are
    // destroyed.
    m_storePreload->Wait();
    if (GApplication == this) {
        InstallApplicationLink(nullptr);
        GApplication = nullptr;
    }
    // objectStore does not own the store. It is cleared when it points to this one, and a store
    // set by others is left.
    if (m_localDatabase && objectStore == m_localDatabase.get())
        objectStore = nullptr;
}

void TVOApplication::InitializeMainView(QWidget *view, TControllerMain *controllerMain)
{
    MainView = view;
    presentationController->controllerMain = controllerMain;
    // Must come before PrepareStartup() and Startup(), which work on this store.
    m_localDatabase = std::make_unique<TLocalDatabase>();
    objectStore = m_localDatabase.get();
    try {
        // Called for its side effect, the photos folder. A failure is logged and does not stop the
        // program.
        GetPhotoPath();
    } catch (const std::exception &error) {
        Log(ltInfo,
            QStringLiteral("TVOApplication: failed to create photos directory, ") + QString::fromUtf8(error.what()));
    }
}

void TVOApplication::PrepareStartup()
{
    // Without a store, that is before InitializeMainView(), there is nothing to read ahead.
    if (m_localDatabase)
        m_storePreload->Start(*m_localDatabase);
}

void TVOApplication::Startup()
{
    // The files read during the splash are handed over here, on the main thread.
    m_storePreload->Wait();
    // StartWorkingAction() can present a screen through the presentScreen hook, so the controllers
    // must be prepared before it.
    presentationController->InitializeControllers();
    // The failure has already been reported; nothing below may run without the data, and onStarted
    // is not called.
    if (!StartOnAWholeStore())
        return;
    // Said once, on the first screen: a worker whose device keeps no log must know it.
    if (const QString problem = LogFileProblem(); !problem.isEmpty())
        GDialogService().ShowMessage(problem);
    // The new store takes what the damaged one held for the server before anyone works on it.
    ReportDamagedStore(DamagedStoreCopy().isEmpty() ? RescuedUnsentFiles() : RescueUnsentFiles(DamagedStoreCopy()));
    ReportStoreInWorkingFolder();
    // The lookup is built before the programs are installed, the order kept in
    // StartupForAccountChange() and UpdateAreaItemLookup() too.
    areaItemlookup->Initialize();
    InstallPrograms();
    GCaseEngines().InstallCustomMeasures();
    // The on-screen keyboard's automatic mode (IsVKAutoShowModeEnabledOnWindows) has no
    // counterpart on this platform.
    if (onStarted)
        onStarted();
}

// Makes at most two attempts. A first failure that is no damage ends the start, and so does any
// failure of the second attempt; true means that one of them went through.
bool TVOApplication::StartOnAWholeStore()
{
    QString damage;
    try {
        FStartupObject->StartWorkingAction();
        return true;
    } catch (const std::exception &error) {
        if (!IsStoreDamaged(error) || !m_localDatabase) {
            ReportFailedStart(error);
            return false;
        }
        // Copied out because the exception is gone after this block, while the text is needed to
        // put the store aside.
        damage = QString::fromLocal8Bit(error.what());
    }
    // Nothing was shown yet: the damaged file goes aside as one found at the opening does.
    try {
        // The current objects and the start-up object's data come from the old store, so both are
        // dropped before it is replaced.
        ForgetCurrentObjects();
        FStartupObject->ClearForAccountChange();
        m_localDatabase->SetDamagedAsideAndStartNew(damage);
        FStartupObject->StartWorkingAction();
        return true;
    } catch (const std::exception &error) {
        ReportFailedStart(error);
        return false;
    }
}

// Gives the log the exception's own text and the person one of two plain reasons. Both callers
// return false afterwards, which stops Startup().
void TVOApplication::ReportFailedStart(const std::exception &error)
{
    Log(ltExcept, QStringLiteral("Start-up failed: %s"), { QString::fromLocal8Bit(error.what()) });
    const QString folder = m_localDatabase ? m_localDatabase->DataFolder() : QString();
    // What failed is in the log; the person learns where and what to do.
    const QString reason = IsStorageFull(error) ? QStringLiteral("the storage of this device is full")
                                                : QStringLiteral("the local data could not be read");
    const QString text = QStringLiteral("KIRN cannot start: %1 (its data folder is %2). Please tell your support.")
                             .arg(reason, QDir::toNativeSeparators(QDir(folder).absolutePath()));
    // No screen can work without the settings row: the program ends once this is read.
    SayOnTerminal(text);
    // The exit is tied to the closing of the message, so that it can be read first. Code 1 tells a
    // failed start from the 0 of a normal close.
    GDialogService().ShowMessage(text, [] { RequestProgramExit(1); });
    if (onStartFailed)
        onStartFailed();
}

// Does nothing when no damaged copy exists, so Startup() can call it every time. Otherwise the
// text grows by one part for the rescued files and one for those left behind, each left out when
// its list is empty.
void TVOApplication::ReportDamagedStore(const RescuedUnsentFiles &rescued)
{
    const QString copy = DamagedStoreCopy();
    if (copy.isEmpty())
        return;
    QString text = QStringLiteral(
        "The local data on this device could not be read. It is kept unchanged as %1. The program has started "
        "with new local data: sign in and synchronise to bring your files from the server again.")
                       .arg(QDir::toNativeSeparators(copy));
    // arg() works on this added part alone, so a percent sign in the path already in the text is
    // not touched. With "A" and "B" kept it reads "The changes to A, B that were not sent...".
    if (!rescued.kept.isEmpty())
        text += QStringLiteral(" The changes to %1 that were not sent to the server yet were brought into the new "
                               "local data and are sent at the next synchronisation.")
                    .arg(rescued.kept.join(QStringLiteral(", ")));
    if (!rescued.leftInCopy.isEmpty())
        text += QStringLiteral(" The changes to %1 were never sent to the server and could not be brought into the "
                               "new local data: they are only in the kept copy. Please tell your support before you "
                               "work on them again.")
                    .arg(rescued.leftInCopy.join(QStringLiteral(", ")));
    SayOnTerminal(text);
    GDialogService().ShowMessage(text);
}

void TVOApplication::ReportStoreInWorkingFolder()
{
    if (!m_localDatabase || m_localDatabase->StoreInWorkingFolder().isEmpty())
        return;
    // %1 stands twice and is filled in both places. Both paths go in by one arg() call, so a "%2"
    // inside the first path is not taken for a marker.
    const QString text = QStringLiteral(
        "KIRN keeps the data of this device in %1. Local data of an earlier version of KIRN is in %2 and is not "
        "used. To go on with that data instead, close KIRN, put that folder in place of %1 and start KIRN again.")
                             .arg(QDir::toNativeSeparators(QDir(m_localDatabase->DataFolder()).absolutePath()),
                                 QDir::toNativeSeparators(QFileInfo(m_localDatabase->StoreInWorkingFolder()).path()));
    SayOnTerminal(text);
    GDialogService().ShowMessage(text);
}

// Empty both without a store and without damage; callers treat the two alike.
QString TVOApplication::DamagedStoreCopy() const
{
    return m_localDatabase ? m_localDatabase->DamagedCopy() : QString();
}

// Clears the previous account's data before the new start. Unlike in Startup(), an exception from
// StartWorkingAction() goes to the caller, and controllers and custom measures are not set up
// again.
void TVOApplication::StartupForAccountChange()
{
    FStartupObject->ClearForAccountChange();
    FStartupObject->StartWorkingAction();
    // Said once, on the first screen: a worker whose device keeps no log must know it.
    if (const QString problem = LogFileProblem(); !problem.isEmpty())
        GDialogService().ShowMessage(problem);
    areaItemlookup->Initialize();
    InstallPrograms();
}

void TVOApplication::UpdateAreaItemLookup()
{
    areaItemlookup->Initialize();
    InstallPrograms();
}

namespace {

// One flag per thread: while a worker reads JSON, its setters do not mark the current file, yet an
// edit on the main thread at the same time still does.
thread_local bool deserializingOnThisThread = false;
thread_local bool rehashingOnThisThread = false;
thread_local bool workingOutStateOnThisThread = false;

} // namespace

bool TVOApplication::isDeserializing() const
{
    return deserializingOnThisThread;
}

void TVOApplication::SetDeserializing(bool value)
{
    deserializingOnThisThread = value;
}

bool TVOApplication::isRehashing() const
{
    return rehashingOnThisThread;
}

TVOApplication::RehashingMark::RehashingMark()
    : m_flag(rehashingOnThisThread, true)
{
}

bool TVOApplication::isWorkingOutState() const
{
    return workingOutStateOnThisThread;
}

TVOApplication::WorkingOutStateMark::WorkingOutStateMark()
    : m_flag(workingOutStateOnThisThread, true)
{
}

void TVOApplication::SetCurrentFile(TIBF_File *file)
{
    // Set first, so that what runs below already finds the new file as the current one.
    FcurrentFile = file;
    if (file) {
        GCaseEngines().FileOpened(file);
        SetCurrentProgram(file->_Program());
        try {
            // Just Error is caught; by then file and program are set, so unreadable JSON costs the
            // stage number and nothing else.
            FLastStageID
                = JSONModel_FileConfigItems::FromString(file->Configuration().valueOrDefault())->GetLastStageID();
        } catch (const Error &error) {
            // The file still opens; it counts as having no stage yet.
            LogBadColumnJson(file->GetClassInfo().name(), file->ID(), QStringLiteral("Configuration"), error.message());
            FLastStageID = 0;
        }
    } else {
        SetCurrentProgram(nullptr);
        FLastStageID = 0;
    }
    // The index belonged to the previous file's proposals, so it is reset on every change, also to
    // no file.
    currentProposalIndex = -1;
}

// Closing the file also clears its program and stage; the other pointers have no such link and are
// reset one by one.
void TVOApplication::ForgetCurrentObjects()
{
    SetCurrentFile(nullptr);
    currentArea = nullptr;
    currentAreaItem = nullptr;
    currentOperatingSchedule = nullptr;
    currentUtility = nullptr;
    currentControlAreaItem = nullptr;
    currentTieredCost = nullptr;
}

void TVOApplication::SetCurrentProgram(TIBF_Program *program)
{
    // Compares pointers, so setting the same program again does not read its permissions anew,
    // even if its columns have changed.
    if (program == FCurrentProgram)
        return;
    FCurrentProgram = program;
    // Columns that do not read are logged there and leave everything allowed.
    if (permissions)
        permissions->SetPermissionsForProgram(program);
}

void TVOApplication::SaveAnchor()
{
    // Held until the function returns, so the Flush() at the end is covered as well.
    CatalogLoaderHold hold(m_catalogIndexLoader);
    // Used without a null check: the store must have been set by InitializeMainView() or by the
    // caller.
    TVeltrinObjectManager *manager = objectStore->ObjectManager();
    if (TVOSettings *settings = FStartupObject->settingsObject)
        manager->SaveOrUpdate(settings);
    if (TIBF_UserExtension *anchor = FStartupObject->anchorObject)
        manager->SaveOrUpdate(anchor);
    // One flush after both objects, each of which may be absent.
    manager->Flush();
}

void TVOApplication::RefreshAnchor()
{
    // Reloads the anchor alone; the settings object is left as it is.
    if (TIBF_UserExtension *anchor = FStartupObject->anchorObject)
        objectStore->ObjectManager()->Refresh(anchor);
}

void TVOApplication::MarkCurrentFileAsChanged()
{
    // A thread that reads JSON (the setters it calls land here) leaves the main thread's current
    // file alone.
    if (isDeserializing())
        return;
    MarkFileAsEdited(FcurrentFile);
}

bool TVOApplication::IsCurrentFileReadOnly() const
{
    return IsFileMarkedAsDone(FcurrentFile);
}

QString TVOApplication::GetUserID() const
{
    // An empty text means either no settings or a user ID without a value; callers cannot tell the
    // two apart.
    const TVOSettings *settings = Settings();
    return settings ? settings->UserID().valueOrDefault() : QString();
}

QString TVOApplication::GetUserFullname() const
{
    const TVOSettings *settings = Settings();
    return settings ? settings->FullName().valueOrDefault() : QString();
}

bool TVOApplication::SendSignableDocumentReceived()
{
    const QCoreApplication *application = QCoreApplication::instance();
    // A blocking wait for the main thread from elsewhere could never end while the main thread
    // itself waits for the caller (a stop of the report server).
    if (application && QThread::currentThread() != application->thread())
        throw Error(QStringLiteral("A signable document can only be delivered on the main thread."));
    return DoOnSignableDocumentReceived();
}

bool TVOApplication::DoOnSignableDocumentReceived()
{
    // True when no handler is set, so false can come just from a handler that refuses the
    // document.
    return !FOnSignableDocumentReceived || FOnSignableDocumentReceived(this);
}

} // namespace kirn
