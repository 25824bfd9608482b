// The row models of the inventory screen's all-items list and the rules its rows follow: which
// entries the file's items and options give, the row colours, the percentage texts, and the
// installation state and visibility of an item as the screen judges them.
#pragma once

#include "app/controls/alpha_color.h"
#include "model/ibf_file.h"
#include "screens/editors/existing_and_recommended_dto.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace kirn {

class TFileItemWithOptions;
class TIBF_AreaItem;
class TUniqueFileItems;
struct TFileItemsAndOptionsForProposal;

// The entries of the file's items with options (existing items, and with withOptions their
// options and associated items), then the file's item groups that have no entry yet.
// fileOptionItems may be none (the measures do not read).
std::unique_ptr<TExistingAndRecommendedDTOs> BuildExistingAndRecommended(
    const TFileItemsAndOptionsForProposal *fileOptionItems, const TUniqueFileItems &uniqueFileItems, bool withOptions);

// currentAmount / totalAmount × 100; 100 for a total of 0.
double GetSavePercentage(double currentAmount, double totalAmount);
// Two decimals with a point, as every percentage of the screen shows.
QString PercentText(double value);
// "%d / %d\r\n (%f%% complete)".
QString ProgressText(qint32 installed, qint32 total);

TAlphaColor GetBackgroundColorTinted(bool isRecommended, qint32 recommendationIndex, bool hasRecommendation);
TAlphaColor GetBackgroundColorInstalledItems(bool isRecommended, qint32 recommendationIndex, bool hasRecommendation,
    bool isAnyInstalled, bool isAllInstalled, bool isForceInstallationMode);

// 0 not done, 1 installed or inspected, 2 failed; an item history that does not read counts as 0
// and is logged.
int SafeAreaItemInstallationState(const TIBF_AreaItem *item);

struct TInstallationProgress {
    qint32 installed = 0;
    qint32 total = 0;
};
// Installed and total pieces per item hash over every area and item of the file (visibility
// ignored), each weighted by area count times item count; one pass over the file.
QHash<QString, TInstallationProgress> GetInstallationProgressByHashNoTransformations(const TIBF_File *file);

// The screen's own rule: a live item of a visible area that has a stage of the current file's type.
bool IsInventoryAreaItemVisible(const TIBF_AreaItem *item, TEnumFileType fileType, qint32 lastStageID);

} // namespace kirn
