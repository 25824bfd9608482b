// Per file, the flags and button and tab texts by which a program's scripts switch parts of the
// screens on and off; kept as JSON in the file's device state.
#pragma once

#include "model/json/json_members.h"

namespace kirn {

// clang-format off
#define KIRN_JSON_MEMBERS_JSONDynamicUIConfiguration(E) \
    E(bool, isFileUploadButtonEnabled) \
    E(bool, isNotesAndMeasuresDisabled) \
    E(bool, isDrawingsDisabled) \
    E(bool, isBuildingInfoDisabled) \
    E(bool, isClientInfoDisabled) \
    E(bool, isAssessmentDateDisabled) \
    E(bool, isProposalsDisabled) \
    E(bool, isReadNotesDisabled) \
    E(bool, isDirectionsDisabled) \
    E(bool, isAllocationListDisabled) \
    E(bool, isProgramListDisabled) \
    E(bool, isClientAddressDisabled) \
    E(bool, isAddToDoButtonEnabled) \
    E(bool, isProjectInfoButtonEnabled) \
    E(bool, isFileUploadButtonDisabled) \
    E(bool, isEnabledPhotoButton) \
    E(bool, isAdvancedRegionCollapsed) \
    E(bool, isShowExistingOnly) \
    E(bool, isHideAlreadyUsedItems) \
    E(bool, isAddAreaNameToAreaItemNameDisabled) \
    E(bool, isAddItemRecommendButtonDisabled) \
    E(bool, isMenuItemRecommendedInfoHidden) \
    E(bool, isMenuItemRecommendedChangeOperatingScheduleHidden) \
    E(bool, isMenuItemRecommendedRemoveHidden) \
    E(bool, isItemInfoRecommendButtonDisabled) \
    E(QString, recommendationMeasureButtonText) \
    E(bool, isItemInfoAdditionalRecommendationButtonDisabled) \
    E(QString, additionalMeasureButtonText) \
    E(bool, isAddItemCountButtonBypassed) \
    E(bool, isProposalEditUtilitiesHidden) \
    E(bool, isProposalCostSavingTabHidden) \
    E(bool, isProposalOtherTabHidden) \
    E(bool, isProposalItemCostTabHidden) \
    E(QString, proposalCostSavingTabText) \
    E(QString, proposalOtherTabText) \
    E(QString, proposalItemCostTabText) \
    E(bool, isAddDeleteProposalHeaderHidden) \
    E(bool, isAddItemBackButtonHidden) \
    E(bool, isExistingItemCountButtonHidden) \
    E(bool, isAddItemAreaBurgerButtonHidden) \
    E(bool, isAddItemAreaComboDisabled) \
    E(bool, isHideAddItemSearch) \
    E(bool, isBtnAddUtilityVisible) \
    E(bool, isEnabledPhotoButtonAreaItem)
// clang-format on

class JSONDynamicUIConfiguration : public ReflectedObject {
    KIRN_JSON_MODEL(JSONDynamicUIConfiguration)

public:
    // A new configuration: for the empty text or exactly "null" the photo button is enabled and
    // everything else off; otherwise what the text holds (missing keys stay off). Raises
    // JsonReadError for text that is not the model's JSON.
    static std::unique_ptr<JSONDynamicUIConfiguration> FromJSONString(const QString &json);
    QString ToJSONString() const;
};

} // namespace kirn
