// The row models of the add-items view's search list: a measure item offered for adding or as a
// recommendation, the item picked for adding, and the view model that owns the measure rows and
// the lookup over them and the file's item groups.
#pragma once

#include "app/item_lookup.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <memory>
#include <vector>

namespace kirn {

class TIBF_AreaItem;
class TUniqueAreaItem;
class TransformationActionV1;

enum class TViewModelReplacementTableDataType {
    fromCatalog,
    fromExistingMeasureWithSameHash,
    fromExistingMeasureAutoItem,
    fromProgramMeasureAutoItem,
    fromUsedInOtherMeasure,
    fromFile
};

// One measure item (or catalog entry) offered as a recommendation or an additional measure.
class TViewModelReplacementTableData {
public:
    QString title;
    bool isUsed = false;
    bool isSame = false;
    bool isMatch = false;
    double UnitCost = 0;
    double InstallationCost = 0;
    double UnitPrice = 0;
    double InstallationPrice = 0;
    double MaintananceItemCost = 0;
    double MaintananceInstalationCost = 0;
    double MaintananceOtherCost = 0;
    double LifetimeYears = 0;
    double taxMaterial = 0;
    double taxInstallation = 0;
    TViewModelReplacementTableDataType itemType = TViewModelReplacementTableDataType::fromCatalog;
    QString measureID;
    QString transformationID;
    QUuid catalogID;
    QString classIdentifier;
    qint32 autoItemIndex = 0;
    bool needsManualDelete = false;
    TIBF_AreaItem *reference = nullptr;
    QString hash;
    qint32 useCount = 0;
    bool mustBeChanged = false;
    QStringList occurenceAreas;
    QList<qint32> occurenceCount;
};

enum class TViewModelNewItemOriginalType {
    newItemOriginalFromCatalog,
    newItemOriginalFromFile,
    newItemOriginalFromRecentlyUsed
};

// The item picked for adding: a catalog entry or a file item to copy.
struct TViewModelNewItemOriginal {
    bool needsManualDelete = false;
    TViewModelNewItemOriginalType itemType = TViewModelNewItemOriginalType::newItemOriginalFromCatalog;
    TIBF_AreaItem *reference = nullptr;
    QString id;
    QString name;
    QString _className;
};

// One row of the view's own lookup: a file-item group or a measure row (exactly one is set).
struct TAddSearchRow {
    TUniqueAreaItem *group = nullptr;
    TViewModelReplacementTableData *measure = nullptr;
};

// The search state of the open add-items page. The lookup owns nothing: groups belong to the
// controller's file items, measure rows to this view model.
class TViewModelAddItems {
public:
    TViewModelAddItems();

    static QString DoItemLookupObjectToStringAddItemSearchExisting(const TAddSearchRow *row);
    static QString DoItemLookupObjectToStringAddItemSearchRecommendation(const TAddSearchRow *row);

    // Rows merged by title (letter case counts): a title met before adds its use count to the
    // earlier row and gives none. Either way the action's targets join the row's occurrences.
    TViewModelReplacementTableData *AddViewModelData(const QString &title, bool isUsed, bool isSame, bool isMatch,
        qint32 useCount, const QString &hash, bool mustBeChanged, const TransformationActionV1 *action,
        const QString &classIdentifier);
    void AddGroup(TUniqueAreaItem *group);
    // Hands the collected rows to the lookup with the text of adding or recommending.
    void Publish(bool recommending);
    // Empties the lookup, then frees the rows.
    void Clear();

    QString originalItemHash;
    TItemLookup<TAddSearchRow> addItemSearchLookup;

private:
    std::vector<std::unique_ptr<TViewModelReplacementTableData>> m_measureRows;
    std::vector<std::unique_ptr<TAddSearchRow>> m_rows;
};

// The sum of the counts of the action's targets.
qint32 GetTargetUseCount(const TransformationActionV1 *action);

} // namespace kirn
