// The building information screen: the building record's generated form and notes, and the file's
// utility accounts. Utilities are edited as working copies (one per utility, in the file's order,
// two meters of one fuel type included) through the edit-utility dialog and written back when the
// screen is left; a removal takes the one utility chosen at once. Leaving also runs the record's
// close rules and writes the notes; only what the person changed is stored and marks the file.
#pragma once

#include "app/view_controller_base_impl.h"
#include "model/json/utility_data.h"
#include "screens/case/controller_utility_dto.h"
#include "screens/case/record_editor.h"

#include <QStringList>

#include <memory>
#include <vector>

namespace kirn {

class AsShownState;
class TBuildingInfo;
class TDefaultViewController;
class TIBF_BuildingInfo;
class TIBF_Utility;
class TRecordNotesController;
class TPresentationController;
class TSubControllerEditUtility;
class TVOApplication;
class TVOListItemSimpleControl;
class TVOListViewItem;

class TControllerBuildinginfo : public TViewControllerBaseImpl {
public:
    TControllerBuildinginfo(TBuildingInfo &view, TPresentationController &presentation, TVOApplication &application);
    ~TControllerBuildinginfo() override;

    void PrepareView() override;
    void BeforeEnterView() override;
    void AfterEnterView() override;
    void BeforeLeaveView() override;
    void AfterLeaveView() override;
    bool CanLeaveView() override { return true; }

    // The utilities section.
    void LoadUtilityInfo();
    void FillUtilities();
    void CalcAndSetUtilitySpace();
    void DoOnAddUtility();
    void DoOnButtonClick(TVOListViewItem *item, TVOListItemSimpleControl *object);
    void DoEditUtilityClose();
    // Writes every copy into its record; a copy added on this visit makes the file's utility of its
    // fuel type once it has a vendor.
    void SaveUtilityInfo();
    TIBF_Utility *GetOrCreateUtility(const QString &fuelType);
    void RemoveUtility(const QString &fuelType);
    // Takes the record out of the file, deletes it with its tiers and commits.
    void RemoveUtility(TIBF_Utility *utility);

    TRecordNotesController &NotesPanel() { return *m_notesPanel; }
    TSubControllerEditUtility *EditUtilityDialog() const { return tempSubController.get(); }
    const std::vector<std::unique_ptr<TControllerUtilityDTO>> &UtilityDTOs() const { return utilityDTOs; }
    const QStringList &PossibleNewVendors() const { return possibleNewVendors; }
    const JSONBuildingInfoFlags *BuildingInfoFlags() const { return buildingInfoFlags.get(); }

private:
    void DoBack();
    void LoadBuildinginfo();
    void SaveBuildinginfo();
    TIBF_BuildingInfo *EnsuredBuildingInfo();
    bool EditsANewRecord() const;
    void PresentEditUtility(TControllerUtilityDTO *dto);
    void ReleaseEditUtility();

    TBuildingInfo &view;
    TPresentationController &m_presentation;
    TVOApplication &m_application;
    // The building record shown for a file that holds none yet; it outlives the form made for it.
    NewRecordDraft newBuildingInfo;
    std::unique_ptr<TDefaultViewController> generatedViewController;
    std::vector<std::unique_ptr<TControllerUtilityDTO>> utilityDTOs;
    std::unique_ptr<TSubControllerEditUtility> tempSubController;
    // The copy of a utility being added, until the dialog closes with Done.
    std::unique_ptr<TControllerUtilityDTO> newUtilityDTO;
    QStringList possibleNewVendors;
    std::unique_ptr<JSONBuildingInfoFlags> buildingInfoFlags;
    std::unique_ptr<TRecordNotesController> m_notesPanel;
    // What the visit showed of the file, its building record and its utilities.
    std::unique_ptr<AsShownState> shown;
};

} // namespace kirn
