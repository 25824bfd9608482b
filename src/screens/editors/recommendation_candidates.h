// The search candidates of the recommendations dialog of an existing item: the replacement items
// that the file's measures and the measure templates already offer for the item or use elsewhere,
// collected in four passes and merged by title, and the lookup the dialog's search box filters.
// The inventory's add-items view and the item dialog keep classes of the same names for their own
// rows; these belong to the dialog alone.
#pragma once

#include "app/item_lookup.h"

#include <QString>
#include <QUuid>

#include <memory>
#include <vector>

namespace kirn {

class TIBF_File;
class TMeasuresEngine;

namespace all_items_recommend {

// Where a candidate comes from.
enum class TViewModelReplacementTableDataType {
    fromCatalog,
    fromExistingMeasureWithSameHash,
    fromExistingMeasureAutoItem,
    fromProgramMeasureAutoItem,
    fromUsedInOtherMeasure
};

// One measure-derived candidate.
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
    TViewModelReplacementTableDataType itemType = TViewModelReplacementTableDataType::fromCatalog;
    QString measureID;
    QString transformationID;
    QUuid catalogID;
    QString catalogClassName;
    qint32 autoItemIndex = 0;
    qint32 useCount = 0;
};

using TReplacementCandidates = std::vector<std::unique_ptr<TViewModelReplacementTableData>>;

// The candidates for the item of that hash, in pass order: the item's own recommendations, the
// automatic items of the file's measures, those of the measure templates, and items the file's
// measures use for other items of the item's class. A title met again adds its use count to the
// first candidate of that title. Without the item in the file only the first pass finds anything.
TReplacementCandidates CollectReplacementCandidates(
    const TMeasuresEngine &engine, TIBF_File *file, const QString &itemHash);

// The title followed by " used", " same" and " match" for each flag set, so that typing those
// words finds candidates by their flags.
QString ReplacementCandidateSearchText(const TViewModelReplacementTableData &candidate);

// The dialog's view model: owns the candidates and the lookup over them.
class TViewModelAddItems {
public:
    TViewModelAddItems();

    TItemLookup<TViewModelReplacementTableData> addItemSearchLookup;

    // Replaces the candidates; the previous ones are freed.
    void SetCandidates(TReplacementCandidates candidates);
    void Clear();

private:
    TReplacementCandidates m_candidates;
};

} // namespace all_items_recommend
} // namespace kirn
