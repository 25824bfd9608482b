/*
 * Loads the search index on a worker thread and narrows its entries in steps: all entries, copies
 * of those that fit the program, class and funding criteria, then one level per typed text. The
 * later steps hold plain pointers to the copies, so they have to be cleared together with them.
 * Initialize starts the load, and Filter and GetFilteredList throw until the list is available.
 * Requests to the running loader are flags, and DoDone settles what becomes of the list once the
 * job has ended.
 */
#include "app/area_item_lookup.h"

#include "app/data_folders.h"
#include "app/item_lookup.h"
#include "app/search_index_file.h"
#include "app/worker_thread.h"
#include "helpers/error.h"
#include "helpers/log.h"
#include "model/ibf_building_info.h"
#include "model/ibf_client_info.h"
#include "model/ibf_file.h"
#include "model/ibf_program.h"

#include <QSet>
#include <QThread>

namespace kirn {

namespace {

Error notAvailableError()
{
    return Error(QStringLiteral("AreaItem lookup list is not yet available. PLease try again later."));
}

// Lower case on both sides makes the lookups case-insensitive, so callers must lower the text they
// look for as well.
QSet<QString> lowerSet(const QStringList &texts)
{
    QSet<QString> set;
    set.reserve(texts.size());
    for (const QString &text : texts)
        set.insert(text.toLower());
    return set;
}

} // namespace

// The shared pointer holds the address of this object. The end report keeps a weak reference to
// it, which expires when the destructor resets it.
TAreaItemLookup::TAreaItemLookup()
    : m_self(std::make_shared<TAreaItemLookup *>(this))
{
}

TAreaItemLookup::~TAreaItemLookup()
{
    // The loader's job uses this object until it has returned; its end report, which may come
    // later, finds the object gone and does nothing.
    if (threadReference != nullptr) {
        // This releases a paused loader but does not cut a running read short, so the wait can
        // last as long as the rest of the load.
        wantTerminate = true;
        while (!FIsTerminate.load())
            QThread::msleep(10);
    }
    m_self.reset();
}

// Returns before anything is loaded. While a loader is running, the request is noted and DoDone
// starts a fresh load after the old one has ended.
bool TAreaItemLookup::Initialize()
{
    Reset();
    if (threadReference == nullptr)
        StartLoader();
    else
        wantInitialize = true;
    return true;
}

// The loader writes to the lists, so they are not touched while it exists; DoDone carries out the
// postponed reset.
void TAreaItemLookup::Reset()
{
    if (threadReference == nullptr)
        ResetLists();
    else
        wantReset = true;
}

void TAreaItemLookup::ResetLists()
{
    isInFindStage = true;
    currentItem = 0;
    totalItems = 1;
    FIsListAvailable = false;
    unfilteredItems.clear();
    programFilteredItems.clear();
    programFilteredList.clear();
    filteredItems.clear();
    currentFilter.clear();
    wantReset = false;
    currentProgram = nullptr;
    // With both flags off no entry passes the filter, so the emptied list is the right answer to a
    // call with these criteria. A call with either flag on differs from them and forces a rebuild.
    currentUseExistingItems = false;
    currentUseRecommendationItems = false;
}

void TAreaItemLookup::StartLoader()
{
    filename
        = m_services.searchIndexPath ? m_services.searchIndexPath() : GetCSVFileName(QStringLiteral("searchIndex"));
    // Cleared here, before the thread exists, so that a terminate request made right after the
    // start is not lost.
    wantPause = false;
    wantResume = false;
    wantTerminate = false;
    FIsPaused = false;
    FIsTerminate = false;
    m_loadSucceeded = false;
    // The job may capture this object directly because the destructor waits for it. The end report
    // can come later than that, so it gets the weak reference instead.
    const std::weak_ptr<TAreaItemLookup *> self = m_self;
    threadReference = TWorkerThreads::ScheduleThread([this](TWorkerThread *thread) { DoExecute(thread); },
        [self](TWorkerThread *sender) {
            if (const auto lookup = self.lock())
                (*lookup)->DoDone(sender);
        });
}

void TAreaItemLookup::DoExecute(TWorkerThread *)
{
    // Whatever happens, the last act of the job is to say that it has returned.
    struct MarkTerminated {
        // Being a destructor, it also runs when the read throws. Without the mark, the destructor
        // and TerminateThread would wait for ever.
        std::atomic<bool> &flag;
        ~MarkTerminated() { flag = true; }
    } markTerminated { FIsTerminate };

    isInFindStage = true;
    currentItem = 0;
    totalItems = 1;
    Log(ltInfo, QStringLiteral("TAreaItemLookup.Initialize: start"));
    filteredItems.clear();
    programFilteredItems.clear();
    programFilteredList.clear();
    unfilteredItems.clear();
    // A pause takes effect where the reader calls back, not at once. If the read throws, the
    // success flag below stays false and DoDone marks the list unavailable.
    unfilteredItems = ReadSearchIndex(filename, [this] { HonourPause(); });
    m_loadSucceeded = true;
    // Set after the list is complete, because other methods take it as leave to read the list.
    // DoDone takes it back if a terminate or reset was requested meanwhile.
    FIsListAvailable = true;
    FIsPaused = false;
    Log(ltInfo, QStringLiteral("TAreaItemLookup.Initialize: end"));
}

void TAreaItemLookup::HonourPause()
{
    if (!wantPause.load())
        return;
    FIsPaused = true;
    // Runs on the loader's thread and holds it here. A terminate request ends the pause too,
    // otherwise the destructor would wait for a loader that nobody resumes.
    while (!wantResume.load() && !wantTerminate.load())
        QThread::msleep(1);
    // The requests are cleared before the mark, so that a writer that saw the mark go finds no
    // stale request when it pauses the loader again.
    wantPause = false;
    wantResume = false;
    FIsPaused = false;
}

void TAreaItemLookup::DoDone(TWorkerThread *)
{
    FIsPaused = false;
    // Termination wins over a reset, and a reset over the normal end. A reset request left
    // standing here is cleared by ResetLists at the next Reset.
    if (wantTerminate) {
        FIsListAvailable = false;
        threadReference = nullptr;
    } else if (wantReset) {
        // Calls ResetLists directly, since Reset would just postpone again while the thread
        // reference is set.
        ResetLists();
        // Must be cleared before StartLoader, which stores the new thread in it.
        threadReference = nullptr;
        if (wantInitialize) {
            wantInitialize = false;
            StartLoader();
        }
    } else {
        // A load that failed leaves the list unavailable rather than half read.
        FIsListAvailable = m_loadSucceeded.load();
        threadReference = nullptr;
    }
}

// Blocks until the job has returned. The thread reference stays set until DoDone has run, so the
// lookup still counts as loading just after this call.
void TAreaItemLookup::TerminateThread()
{
    if (threadReference == nullptr)
        return;
    wantTerminate = true;
    wantResume = true;
    wantReset = true;
    while (!FIsTerminate.load())
        QThread::msleep(100);
}

// The parameters hide the members of the same names, hence the explicit object. The values are
// read one by one while the loader may be working, so they need not belong to the same moment.
void TAreaItemLookup::GetThreadProgressInfo(bool &isInFindStage, int &currentItem, int &totalItems) const
{
    isInFindStage = this->isInFindStage;
    currentItem = this->currentItem;
    totalItems = this->totalItems;
}

// The reference leads into the lookup's own lists, and the entries belong to it too. A later
// Filter or reset can change or destroy them, so callers must not keep either across such a call.
const QList<TBOSearchItem *> &TAreaItemLookup::GetFilteredList() const
{
    if (!FIsListAvailable)
        throw notAvailableError();
    return LastLevelItems();
}

int TAreaItemLookup::GetFilterCount() const
{
    return static_cast<int>(GetFilteredList().size());
}

// Does not throw while the list is unavailable but answers with the progress total, which is 1
// after a reset.
int TAreaItemLookup::GetTotalCount() const
{
    return FIsListAvailable ? static_cast<int>(unfilteredItems.size()) : totalItems.load();
}

int TAreaItemLookup::GetTotalTagAndProgramFilteredCount() const
{
    return FIsListAvailable ? static_cast<int>(programFilteredList.size()) : totalItems.load();
}

// No level means that no text is applied. A text without matches still has a level, with an empty
// list, so it does not fall back to the program's entries.
const QList<TBOSearchItem *> &TAreaItemLookup::LastLevelItems() const
{
    return filteredItems.empty() ? programFilteredList : filteredItems.back().items;
}

void TAreaItemLookup::Filter(const QString &text, TIBF_Program *selectedProgram, const QString &classModuleName,
    bool useExistingItems, bool useRecommendationItems, const QString &classIdentifier,
    const QStringList &excludedHashes, const FundingSourceItems *fundingSourceHelper,
    const QString &selectedFundingSources, bool isStrictClassIdentifierSelection, bool isExcludeClassIdentifier)
{
    if (!FIsListAvailable)
        throw notAvailableError();
    // The criteria are lowered before they are compared and stored, so a change of case alone does
    // not cause a rebuild.
    const QString lowerClassIdentifier = classIdentifier.toLower();
    const QString lowerModuleName = classModuleName.toLower();
    if (!KeepsProgramFilter(selectedProgram, lowerModuleName, useExistingItems, useRecommendationItems,
            lowerClassIdentifier, excludedHashes, fundingSourceHelper, selectedFundingSources,
            isStrictClassIdentifierSelection, isExcludeClassIdentifier)) {
        programFilteredItems.clear();
        programFilteredList.clear();
        filteredItems.clear();
        // Forgetting the text makes ApplyText filter again even if the same text comes in;
        // otherwise it would return early and leave the new entries unfiltered.
        currentFilter.clear();
        currentProgram = selectedProgram;
        currentClassIdentifier = lowerClassIdentifier;
        currentClassModuleName = lowerModuleName;
        currentIsStrictClassIdentifierSelection = isStrictClassIdentifierSelection;
        currentIsExcludeClassIdentifier = isExcludeClassIdentifier;
        currentUseExistingItems = useExistingItems;
        currentUseRecommendationItems = useRecommendationItems;
        currentExcludedHashes = excludedHashes;
        currentFundingSourceHelper = fundingSourceHelper;
        currentSelectedFundingSources = selectedFundingSources;
        BuildProgramFilter();
    }
    ApplyText(text);
    rebuildFilter = false;
}

bool TAreaItemLookup::KeepsProgramFilter(TIBF_Program *program, const QString &classModuleName, bool useExistingItems,
    bool useRecommendationItems, const QString &classIdentifier, const QStringList &excluded,
    const FundingSourceItems *fundingSourceHelper, const QString &selectedFundingSources, bool isStrict,
    bool isExclude) const
{
    // The program and the funding helper are compared by address, so a change inside either goes
    // unnoticed unless rebuildFilter is set. The excluded hashes are compared in order, so the
    // same ones in another order cause a rebuild.
    return !rebuildFilter && program == currentProgram && useExistingItems == currentUseExistingItems
        && useRecommendationItems == currentUseRecommendationItems
        && isStrict == currentIsStrictClassIdentifierSelection && isExclude == currentIsExcludeClassIdentifier
        && classIdentifier == currentClassIdentifier && classModuleName == currentClassModuleName
        && excluded == currentExcludedHashes && fundingSourceHelper == currentFundingSourceHelper
        && selectedFundingSources == currentSelectedFundingSources;
}

void TAreaItemLookup::BuildProgramFilter()
{
    // The classes the screen asks for: one class, its whole module, or a named module.
    if (!currentClassIdentifier.isEmpty()) {
        if (currentIsStrictClassIdentifierSelection)
            currentAllowedClassIdentifiers = QStringList { currentClassIdentifier };
        else if (m_services.classIdentifiersInSameModule)
            currentAllowedClassIdentifiers = m_services.classIdentifiersInSameModule(currentClassIdentifier);
        else
            currentAllowedClassIdentifiers.clear();
    } else if (!currentClassModuleName.isEmpty() && m_services.classIdentifiersInModule) {
        currentAllowedClassIdentifiers = m_services.classIdentifiersInModule(currentClassModuleName);
    } else {
        currentAllowedClassIdentifiers.clear();
    }
    // Takes the class itself out of the list, which leaves the other classes of its module.
    if (currentIsExcludeClassIdentifier) {
        currentAllowedClassIdentifiers.removeIf(
            [this](const QString &name) { return name.compare(currentClassIdentifier, Qt::CaseInsensitive) == 0; });
    }
    const QSet<QString> allowedClasses = lowerSet(currentAllowedClassIdentifiers);
    // An empty class list means any class in the plain case. For a strict or excluding selection
    // it means none: excluding the one class of a module must not let every class through.
    const bool anyClassWhenNoneListed = !currentIsStrictClassIdentifierSelection && !currentIsExcludeClassIdentifier;
    const QSet<QString> excludedCaptions = lowerSet(currentExcludedHashes);

    // Funding sources limit the entries when both the helper and a selection are given. Entries
    // marked for all funding sources pass regardless.
    const bool limitedByFundingSources
        = currentFundingSourceHelper != nullptr && !currentSelectedFundingSources.isEmpty();
    QSet<QString> fundedItems;
    if (limitedByFundingSources) {
        fundedItems = lowerSet(currentFundingSourceHelper->GetListOfContainedItems(
            currentFundingSourceHelper->GetIndexesFromIDs(currentSelectedFundingSources)));
    }
    programFilerColumnValue = FilterColumnValue();

    for (const TBOSearchItem &entry : unfilteredItems) {
        if (m_services.isAllowedAreaItemClass && !m_services.isAllowedAreaItemClass(entry._classIdentifier))
            continue;
        if (allowedClasses.isEmpty() ? !anyClassWhenNoneListed : !allowedClasses.contains(entry.lowerClassIdentifier))
            continue;
        // An entry that is both recommended and existing passes if either kind is wanted.
        if (!((entry.isRecommendedItem && currentUseRecommendationItems)
                || (entry.isExistingItem && currentUseExistingItems)))
            continue;
        if (!excludedCaptions.isEmpty() && excludedCaptions.contains(entry.objectCaption.toLower()))
            continue;
        if (limitedByFundingSources && !entry.isAllFundingSources
            && !fundedItems.contains(entry.objectCaption.toLower()))
            continue;
        // A value missing on either side does not restrict: an entry without a filter property
        // fits every program.
        if (!programFilerColumnValue.isEmpty() && !entry.FilterProperty.isEmpty()
            && programFilerColumnValue.compare(entry.FilterProperty, Qt::CaseInsensitive) != 0)
            continue;
        // Each copy has its own place on the heap, so the plain pointers in the list and in the
        // text levels stay valid as the vector grows.
        programFilteredItems.push_back(std::make_unique<TBOSearchItem>(TBOSearchItem::Clone(entry)));
        programFilteredList.append(programFilteredItems.back().get());
    }
}

// An empty result means no restriction. That is the answer without a program, a file or the
// building or client record, and for a column other than the two known here.
QString TAreaItemLookup::FilterColumnValue() const
{
    if (currentProgram == nullptr)
        return {};
    const QString column = currentProgram->FilterColumn().valueOrDefault();
    TIBF_File *file = m_services.currentFile ? m_services.currentFile() : nullptr;
    if (file == nullptr || column.isEmpty())
        return {};
    if (column.compare(QLatin1String("BuildingInfo.BuildingType"), Qt::CaseInsensitive) == 0)
        return file->BuildingInfo() != nullptr ? file->BuildingInfo()->BuildingType() : QString();
    if (column.compare(QLatin1String("ClientInfo.Zip"), Qt::CaseInsensitive) == 0)
        return file->ClientInfo() != nullptr ? file->ClientInfo()->Zip() : QString();
    return {};
}

void TAreaItemLookup::ApplyText(const QString &text)
{
    const QString typed = item_lookup::LowerAZ(text);
    if (item_lookup::IsTrimmedEqual(typed, currentFilter))
        return;
    // Falls back to the last level whose text starts the new one, else to the program's entries.
    const auto narrowFromStoredLevel = [this, &typed] {
        // Searches from the longest stored text down. After "la", "lam" and "lamp", typing "last"
        // goes back to the level of "la" and drops the other two. This relies on a longer text
        // matching nothing that its beginning had rejected.
        for (int i = static_cast<int>(filteredItems.size()) - 1; i >= 0; --i) {
            if (typed.startsWith(filteredItems[i].filter)) {
                filteredItems.resize(i + 1);
                const QList<TBOSearchItem *> source = filteredItems.back().items;
                AddCascadeItem(typed, source);
                return;
            }
        }
        filteredItems.clear();
        AddCascadeItem(typed, programFilteredList);
    };
    if (typed.isEmpty()) {
        filteredItems.clear();
    } else if (!currentFilter.isEmpty() && typed.startsWith(currentFilter)) {
        // The last level belongs to the current text, so going from "la" to "lam" searches the
        // matches of "la" alone. Copying the list is cheap, as QList shares its data until one
        // side changes.
        const QList<TBOSearchItem *> source = LastLevelItems();
        AddCascadeItem(typed, source);
    } else if (currentFilter.startsWith(typed)) {
        // Deleted at the end: a stored level may already hold the answer.
        int found = -1;
        // Going back from "lam" to "la" finds the stored level and needs no search. If "lamp" was
        // pasted in one go, "lam" has no level and is searched afresh from the program's entries.
        for (int i = 0; i < static_cast<int>(filteredItems.size()) && found < 0; ++i) {
            if (filteredItems[i].filter == typed)
                found = i;
        }
        if (found >= 0)
            filteredItems.resize(found + 1);
        else
            narrowFromStoredLevel();
    } else if (!currentFilter.isEmpty()) {
        narrowFromStoredLevel();
    } else {
        filteredItems.clear();
        AddCascadeItem(typed, programFilteredList);
    }
    currentFilter = typed;
}

// Every word must occur somewhere in the entry's text, in any order and also inside longer words:
// "lamp" and "led" match "led tube lamps". Without words every entry matches.
void TAreaItemLookup::AddCascadeItem(const QString &filter, const QList<TBOSearchItem *> &source)
{
    const QStringList words = item_lookup::Words(filter);
    TItemLookupFilterItem level;
    level.filter = filter;
    for (TBOSearchItem *entry : source) {
        bool matches = true;
        for (const QString &word : words) {
            if (!entry->lowerFilterString.contains(word)) {
                matches = false;
                break;
            }
        }
        if (matches)
            level.items.append(entry);
    }
    // The level is stored even when nothing matched, so that the last level keeps belonging to the
    // current text.
    filteredItems.push_back(std::move(level));
}

} // namespace kirn
