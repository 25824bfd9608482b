// The application-wide object every screen, engine and synchronisation stage reaches through
// GApplication: the current selection the screens hand to each other, the start-up object with the
// settings row, the per-program libraries, and the one commit of the local store (SaveAnchor).
// The change bookkeeping, removal and recovery of areas and items are further operations of it.
#pragma once

#include "app/changed_properties.h"
#include "app/main_view_application.h"
#include "app/startup_object.h"
#include "app/unsent_files_rescue.h"
#include "model/application_link.h"

#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QPointF>
#include <QScopedValueRollback>
#include <QSet>
#include <QString>
#include <QUuid>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

class QWidget;

namespace kirn {

class CaseMeasuresEngine;
class CatalogIndexLoader;
class DeferredTimeStamps;
class StoreGraphPreload;
class TAreaItemClassMappingHelper;
class TAreaItemLookup;
class TControllerMain;
class TLocalDatabase;
class TPresentationController;
class TAreaItemPermissions;
class TBOBaseObject;
class TIBF_Area;
class TIBF_AreaItem;
class TIBF_ControlAreaItem;
class TIBF_File;
class TIBF_OperatingSchedule;
class TIBF_Program;
class TIBF_TieredCost;
class TFundingSources;
class TMeasures;
class ProgramReports;
class TIBF_Utility;
class TRESTServiceModel;
class TVOFileState;

// What the notes screen shows notes of.
enum class TNoteTarget { FileTarget, AreaTarget, AreaItemTarget, AllInFileTarget };

enum class TListViewStartupMode { Default, Area };
// How the inventory screen opens next.
struct TListViewStartup {
    TListViewStartupMode mode = TListViewStartupMode::Default;
    QString areaName;
};

enum class TProposalViewStartupMode { pvsDefault, pvsReport, pvsSpecificReport };

// A lookup table of one program: key -> value; the keys are lower case.
using LookupTable = QHash<QString, QString>;
// All lookup tables of one program by lower-case table name.
using ProgramLookupTables = QHash<QString, LookupTable>;

// "Processing..." and "This may take a few moments." on two lines: the wait message of a back change.
extern const QString CWaitMessage;

class TVOApplication : public ApplicationLink, public MainViewApplication {
public:
    TVOApplication();
    ~TVOApplication() override;
    TVOApplication(const TVOApplication &) = delete;
    TVOApplication &operator=(const TVOApplication &) = delete;

    // While the main window is made: keeps the window and its controller, opens (or creates) the
    // local store as the global objectStore and makes the photo folder.
    void InitializeMainView(QWidget *view, TControllerMain *controllerMain) override;
    void SetPopover(QWidget *panel) override { popover = panel; }
    void SetIdleTickTime(const QDateTime &time) override { IdleTickTime = time; }
    TPresentationController &PresentationController() override { return *presentationController; }
    // When the window is first shown: a signed-in device's files are read on a thread of their own
    // meanwhile; Startup takes them over.
    void PrepareStartup() override;
    // Once the window is shown: prepares the screens, loads or creates the settings and presents
    // the first screen, starts loading the catalog index, installs the programs' libraries and the
    // built-in custom measures.
    void Startup() override;
    // After a change of account: the settings and anchor are loaded anew, then the catalog index
    // and the programs' libraries.
    void StartupForAccountChange();
    // Reloads the catalog index and the programs' libraries.
    void UpdateAreaItemLookup();
    // Rebuilds the per-program dictionaries from the stored programs. A program whose library does
    // not read is logged and left without it; the others are installed all the same.
    void InstallPrograms();
    // The installed libraries of a program; none when it has none. They live until the programs
    // are installed again.
    TMeasures *ProgramMeasures(const QUuid &programID) const;
    const TFundingSources *ProgramFundingSources(const QUuid &programID) const;
    const ProgramReports *ProgramReportList(const QUuid &programID) const;

    // The start-up object and the settings row it holds.
    TStartupObject &StartupObject() { return *FStartupObject; }
    TVOSettings *Settings() const { return FStartupObject->settingsObject; }

    // The current selection.
    TIBF_File *CurrentFile() const override { return FcurrentFile; }
    void SetCurrentFile(TIBF_File *file);
    TIBF_Program *CurrentProgram() const { return FCurrentProgram; }
    void SetCurrentProgram(TIBF_Program *program);
    // Drops every current selection that points into the loaded object graph (file, program, area,
    // item, schedule, utility, control item, tiered cost): done before the object manager is
    // replaced, which frees all of them.
    void ForgetCurrentObjects();

    // The commit: holds the catalog loader, saves the settings row and the anchor object, flushes.
    void SaveAnchor();
    // The object manager reads the anchor object's columns again.
    void RefreshAnchor();

    // Stamps UTC modification dates and the current stage's history up the chain item, area, file
    // and lets the object recompute its derived values (an item its hash). Without forceChanged an
    // object the store reports unchanged costs one check and nothing else.
    void UpdateHash(TBOBaseObject *object, bool forceChanged, bool updateFileState);
    // Stamps the file's history for its current stage (a first stage is made when it has none).
    void UpdateFileTimeStamp(TIBF_File *file);
    // Stamps the area's history for its file's current stage.
    void UpdateAreaTimeStamp(TIBF_Area *area);
    // The item's columns that differ from the values the store holds for it since it was loaded or
    // last saved (so none after the commit).
    TChangedPropertiesList GetAreaItemChanges(TIBF_AreaItem *item);
    // Records those changes, column by column, in the item's history for the current file's last
    // stage: a repeated change keeps its first old value and takes the latest new value.
    void UpdateAreaItemHistoryPropertyChanges(TIBF_AreaItem *item);

    // Removal and recovery. What came from the server stays in the file, marked deleted in its
    // history for the current stage; what was created on this device and never uploaded is deleted.
    // Control links to what is removed are cut; each operation commits.
    void RemoveAreaItem(TIBF_File *file, TIBF_AreaItem *item);
    // Also removes the area's links from the file's drawings. Reads everything it needs before it
    // changes anything and writes in one transaction: a column that does not read raises and
    // leaves the file as it was.
    void RemoveArea(TIBF_File *file, TIBF_Area *area);
    // Brings a deleted area back, without its former items.
    void RecoverDeletedArea(TIBF_File *file, TIBF_Area *area);
    // Deletes a file with everything it owns from the device.
    void RemoveFile(TIBF_File *file);
    // Start-up maintenance of every stored file: recomputes the hashes of items, areas and files,
    // carrying a changed item hash into measure filters and notes. Every utility stays, also a
    // second one of a fuel type (two meters).
    void RehashFiles();
    // The same for one file whose copy was put together anew (a merge of two devices' copies),
    // whose items may hold the hashes of either copy. Saves nothing.
    void RehashFile(TIBF_File *file);

    void MarkCurrentFileAsChanged() override;
    bool IsCurrentFileReadOnly() const;

    // Visible areas weighted by their count (missing, zero or negative counts weigh 1).
    qint32 GetAreaCount(const TIBF_File *file) const;
    // Visible items of visible areas, weighted by area count times item count, for the file's stage.
    qint32 GetAreaItemCount(const TIBF_File *file) const;
    qint32 GetAreaItemExistingCount(const TIBF_File *file) const;
    // The live occurrences (targets not deleted) of the transformations of the file's collector
    // measures; 0 without measures or without a measures engine, and 0, logged, when the engine
    // cannot read the file's measures, proposals or configuration.
    qint32 GetAreaItemRecommendationCount(TIBF_File *file) const;

    QString GetUserID() const override;
    QString GetUserFullname() const override;
    qint32 GetLastFileStageID() const { return FLastStageID; }

    // A synchronisation run is active (the synchronisation screen sets it): no change marks
    // meanwhile. Read from the synchronisation worker too.
    bool isSynchronizing() const override { return m_synchronizing.load(); }
    void SetSynchronizing(bool value) { m_synchronizing.store(value); }
    // Files are being read from JSON on this thread (the object-graph reader sets it): no change
    // marks meanwhile. Per thread, so that a read elsewhere (the synchronisation, the read-ahead of
    // recommended items) does not hide a change made here.
    bool isDeserializing() const;
    void SetDeserializing(bool value) override;
    // The hashes of stored files are being worked out again on this thread (RehashFiles): the
    // items and files it stamps are not marked changed, since no person changed them.
    bool isRehashing() const;
    class RehashingMark {
    public:
        RehashingMark();

    private:
        QScopedValueRollback<bool> m_flag;
    };

    // State is being worked out from a file on this thread (the dashboard runs the audit steps'
    // state routines): what they store is no person's change, so nothing is marked meanwhile.
    bool isWorkingOutState() const;
    class WorkingOutStateMark {
    public:
        WorkingOutStateMark();

    private:
        QScopedValueRollback<bool> m_flag;
    };

    // What commits hold while they write: the catalog search index's loader unless a test puts
    // another in its place.
    void SetCatalogIndexLoader(CatalogIndexLoader *loader) { m_catalogIndexLoader = loader; }
    CatalogIndexLoader *GetCatalogIndexLoader() const { return m_catalogIndexLoader; }

    // A signable document arrived at the report server and is in currentSignableDocument: runs the
    // handler, on the main thread only (the report server brings its documents there through a
    // hand-over that its stop can cancel). Whether the screen took the document: false while it
    // is busy with another; true when no handler is set.
    bool SendSignableDocumentReceived();
    bool DoOnSignableDocumentReceived();
    // The handler answers whether it took the document.
    void SetOnSignableDocumentReceived(std::function<bool(TVOApplication *)> handler)
    {
        FOnSignableDocumentReceived = std::move(handler);
    }

    // Screen navigation and the catalog search index.
    std::unique_ptr<TPresentationController> presentationController;
    std::unique_ptr<TAreaItemLookup> areaItemlookup;

    // The main window and its pop-over panel, set by the main window; never owned.
    QWidget *MainView = nullptr;
    QWidget *popover = nullptr;
    QPointF popoverTargetPosition;

    TIBF_Area *currentArea = nullptr;
    bool currentAreaSingleArea = false;
    TIBF_AreaItem *currentAreaItem = nullptr;
    bool currentAreaItemEditMultipleItem = false;
    TIBF_OperatingSchedule *currentOperatingSchedule = nullptr;
    TIBF_Utility *currentUtility = nullptr;
    TNoteTarget currentNoteTarget = TNoteTarget::FileTarget;
    QImage currentPhoto;
    TIBF_ControlAreaItem *currentControlAreaItem = nullptr;
    TIBF_TieredCost *currentTieredCost = nullptr;
    TListViewStartup currentListViewStartup;
    TProposalViewStartupMode currentProposalViewStartupMode = TProposalViewStartupMode::pvsDefault;
    QString currentProposalViewStartupReport;
    bool jsonModeForAddItem = false;
    QString jsonTAG;
    QString jsonItem;
    QString jsonItemHashID;
    QString jsonItemClass;
    bool jsonItemOperationAdd = false;
    bool jsonItemOperationRevert = false;
    qint32 currentProposalIndex = -1;
    QString currentProposalID;
    QString currentProposalItemID;
    bool currentProposalDescriptionDialogModeNew = false;
    QString currentProposalAreaItemClassName;
    QString currentMeasureJSON;
    bool currentMeasureJSONIsTemplate = false;
    QString currentMeasureID;
    QString currentProposalAdditionalItemID;
    bool currentIsIncentiveForProposal = false;
    bool jsonModeForAddLocalControl = false;
    bool jsonModeForAddNetworkControl = false;
    bool currentInventoryIsTabular = true;
    // The report server's data; empty at start, never created or freed here.
    TRESTServiceModel *currentRESTData = nullptr;
    QString currentSignableDocument;

    // The libraries of the stored programs per program identifier (InstallPrograms): measure
    // templates (each measure's programID set to the program), funding sources, reports with their
    // pages unpacked, and lookup tables.
    std::map<QUuid, std::unique_ptr<TMeasures>> programsMeasures;
    std::map<QUuid, std::unique_ptr<TFundingSources>> programsFundingSources;
    std::map<QUuid, std::unique_ptr<ProgramReports>> programsReports;
    std::map<QUuid, ProgramLookupTables> programsLookupTables;
    // The item permissions of the current program, rebuilt whenever the current program changes.
    // The application's own; a test may point it at others (none: everything is allowed).
    TAreaItemPermissions *permissions = nullptr;
    // Answers class-mapping questions, e.g. whether an item is a control.
    std::unique_ptr<TAreaItemClassMappingHelper> ClassMappingHelper;

    double DefaultInstallationCostMargin = 10.0;
    double DefaultItemCostMargin = 10.0;
    double DefaultLifetimeYears = 5.0;
    // The last idle moment of the event loop (local time), set by the main window.
    QDateTime IdleTickTime;

    // The case screens show the project record.
    bool useProjectInfo = false;

    // Runs at the end of Startup, once the first screen is shown (the program's start options).
    std::function<void()> onStarted;
    // Runs instead when the start could not be made (it is said, and the program ends once the
    // message is closed): what the start options wait for must not wait for ever.
    std::function<void()> onStartFailed;
    // The file the damaged store was set aside as at this start; empty when the store was whole.
    QString DamagedStoreCopy() const;

private:
    // The start-up object's start; a store found damaged on the way is set aside for a new one and
    // the start made again. False when it could not be made: then it is said and the program ends.
    bool StartOnAWholeStore();
    void ReportFailedStart(const std::exception &error);
    // Says once on screen that the store did not read and was kept aside for a new one, and what
    // became of the changes it held for the server.
    void ReportDamagedStore(const RescuedUnsentFiles &rescued);
    // Says once where an earlier version's store lies that this start does not use.
    void ReportStoreInWorkingFolder();

    // Control items of the file with their entries whose controlled item is a target; reads only.
    using ControlLinks = std::vector<std::pair<TIBF_AreaItem *, TIBF_ControlAreaItem *>>;
    static ControlLinks FindControlLinks(TIBF_File *file, const std::function<bool(const TIBF_AreaItem *)> &isTarget);
    // Cuts those links, committing before each deletion.
    void CutControlLinks(const ControlLinks &links);
    // Rehashes one file; true when something of it changed. The engine is made on first need.
    bool RehashOneFile(
        TIBF_File *file, std::unique_ptr<CaseMeasuresEngine> &engine, QSet<QString> &classesWithoutMapping);

    std::unique_ptr<TAreaItemPermissions> m_permissions;
    std::unique_ptr<TStartupObject> FStartupObject;
    std::unique_ptr<TLocalDatabase> m_localDatabase;
    std::unique_ptr<CatalogIndexLoader> m_lookupLoader;
    // Reads the files while the splash shows; it reads the store above, so it goes first.
    std::unique_ptr<StoreGraphPreload> m_storePreload;
    TIBF_Program *FCurrentProgram = nullptr;
    TIBF_File *FcurrentFile = nullptr;
    qint32 FLastStageID = 0;
    std::function<bool(TVOApplication *)> FOnSignableDocumentReceived;
    CatalogIndexLoader *m_catalogIndexLoader = nullptr;
    // While the rehash goes through a file: the area and file stamps it asks for, taken at the end.
    DeferredTimeStamps *m_deferredStamps = nullptr;
    std::atomic<bool> m_synchronizing { false };
};

// The program's one application object; none before it is made. Making one installs it here and
// as the model's application link; destroying it removes it.
extern TVOApplication *GApplication;

} // namespace kirn
