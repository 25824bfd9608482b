// The search over the area-item catalog that the add-item views and the item dialogs use. The
// catalog's index "searchIndex.csv" is loaded on a worker thread; then screens ask for the entries
// of one program, narrowed by item class, usage, funding sources and the program's filter column,
// and then by the text typed into a search box. Typing on narrows the previous result instead of
// searching all entries again.
#pragma once

#include "app/bo_search_item.h"
#include "app/funding_source_items.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace kirn {

class TIBF_File;
class TIBF_Program;
class TWorkerThread;

// What the lookup needs of the application: where the index is, the current program's item
// permissions, the class mappings and the file the user works on. The application object fills
// these in; a missing one answers nothing (all classes allowed, no module classes, no file).
struct TAreaItemLookupServices {
    std::function<QString()> searchIndexPath;
    std::function<bool(const QString &classIdentifier)> isAllowedAreaItemClass;
    std::function<QStringList(const QString &classIdentifier)> classIdentifiersInSameModule;
    std::function<QStringList(const QString &classModuleName)> classIdentifiersInModule;
    std::function<TIBF_File *()> currentFile;
};

class TAreaItemLookup {
public:
    TAreaItemLookup();
    TAreaItemLookup(const TAreaItemLookup &) = delete;
    TAreaItemLookup &operator=(const TAreaItemLookup &) = delete;
    // Waits for a running loader's job to end first.
    ~TAreaItemLookup();

    void SetServices(TAreaItemLookupServices services) { m_services = std::move(services); }

    // Empties the lookup and starts loading the index; while a load runs, the restart is recorded
    // and carried out when that load has ended. Always true.
    bool Initialize();
    void Reset();
    // Narrows the loaded entries to one program's (kept while the arguments stay the same), then
    // by the typed text. Raises while the list is not available.
    void Filter(const QString &text, TIBF_Program *selectedProgram, const QString &classModuleName,
        bool useExistingItems, bool useRecommendationItems, const QString &classIdentifier,
        const QStringList &excludedHashes, const FundingSourceItems *fundingSourceHelper,
        const QString &selectedFundingSources, bool isStrictClassIdentifierSelection, bool isExcludeClassIdentifier);
    // The next Filter rebuilds the program's entries even with unchanged arguments.
    void ClearFilter() { rebuildFilter = true; }

    // The last text level's entries, else the program's entries. Raises while not available.
    const QList<TBOSearchItem *> &GetFilteredList() const;
    int GetFilterCount() const;
    int GetTotalCount() const;
    int GetTotalTagAndProgramFilteredCount() const;
    bool GetIsListAvailable() const { return FIsListAvailable.load(); }
    bool GetIsInitializing() const { return threadReference != nullptr; }
    bool GetIsThreadRunning() const { return threadReference != nullptr; }
    bool GetIsPaused() const { return FIsPaused.load(); }
    // The loader's job has returned (its end report may still be due on the main thread).
    bool GetIsLoaderFinished() const { return threadReference == nullptr || FIsTerminate.load(); }
    void GetThreadProgressInfo(bool &isInFindStage, int &currentItem, int &totalItems) const;

    // A paused loader stops between two lines of the index until it is resumed (or terminated),
    // so that the main thread can write to the store without waiting for the whole load.
    void Pause() { wantPause = true; }
    void Resume() { wantResume = true; }
    // Blocks until a running loader's job has returned; its end report then leaves the list not
    // available. Callers replace the index files afterwards.
    void TerminateThread();

    // The entries read, existing-only first (tests and diagnostics).
    const std::vector<TBOSearchItem> &UnfilteredItems() const { return unfilteredItems; }
    int CascadeDepth() const { return static_cast<int>(filteredItems.size()); }

private:
    // One level of the text cascade: the lower-case text and the program's entries matching it.
    struct TItemLookupFilterItem {
        QString filter;
        QList<TBOSearchItem *> items;
    };

    void StartLoader();
    void DoExecute(TWorkerThread *thread);
    void DoDone(TWorkerThread *sender);
    void HonourPause();
    void ResetLists();
    bool KeepsProgramFilter(TIBF_Program *program, const QString &classModuleName, bool useExistingItems,
        bool useRecommendationItems, const QString &classIdentifier, const QStringList &excluded,
        const FundingSourceItems *fundingSourceHelper, const QString &selectedFundingSources, bool isStrict,
        bool isExclude) const;
    void BuildProgramFilter();
    QString FilterColumnValue() const;
    void ApplyText(const QString &text);
    void AddCascadeItem(const QString &filter, const QList<TBOSearchItem *> &source);
    const QList<TBOSearchItem *> &LastLevelItems() const;

    TAreaItemLookupServices m_services;

    std::vector<TBOSearchItem> unfilteredItems;
    std::vector<std::unique_ptr<TBOSearchItem>> programFilteredItems;
    QList<TBOSearchItem *> programFilteredList; // the same entries, as the lists hand them out
    std::vector<TItemLookupFilterItem> filteredItems;
    std::atomic<bool> FIsListAvailable { false };
    TWorkerThread *threadReference = nullptr;
    std::atomic<bool> isInFindStage { true };
    std::atomic<int> currentItem { 0 };
    std::atomic<int> totalItems { 1 };
    TIBF_Program *currentProgram = nullptr;
    QString currentClassIdentifier;
    bool currentUseExistingItems = false;
    bool currentUseRecommendationItems = false;
    QStringList currentExcludedHashes;
    const FundingSourceItems *currentFundingSourceHelper = nullptr;
    QString currentSelectedFundingSources;
    QStringList currentAllowedClassIdentifiers;
    QString currentClassModuleName;
    bool currentIsStrictClassIdentifierSelection = false;
    bool currentIsExcludeClassIdentifier = false;
    std::atomic<bool> wantReset { false };
    std::atomic<bool> wantInitialize { false };
    std::atomic<bool> wantPause { false };
    std::atomic<bool> wantResume { false };
    std::atomic<bool> wantTerminate { false };
    std::atomic<bool> FIsPaused { false };
    std::atomic<bool> FIsTerminate { false };
    // Set by the loader when it read the index (or found none); a failed load stays unavailable.
    std::atomic<bool> m_loadSucceeded { false };
    QString filename;
    bool rebuildFilter = false;
    QString programFilerColumnValue;
    QString currentFilter;
    // Lets an end report that arrives after the lookup is gone do nothing.
    std::shared_ptr<TAreaItemLookup *> m_self;
};

} // namespace kirn
