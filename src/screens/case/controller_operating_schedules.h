// The operating schedules of the open file: a filterable list with the default schedule marked,
// removal of ticked schedules, Make Default (which offers to carry the new hours over to every
// item that still has the old default), and the ways to the new and view/edit screens.
#pragma once

#include "app/item_lookup.h"
#include "app/view_controller_base_impl.h"
#include "helpers/nullable.h"

#include <QString>

#include <memory>

class QTimer;

namespace kirn {

class TControllerPartToolHeader;
class TIBF_File;
class TIBF_OperatingSchedule;
class TOperatingSchedules;
class TPresentationController;
class TVOApplication;
class TVOListItemSimpleControl;
class TVOListViewItem;

// Gives every area item of the file whose hours per year (0 when none) equal oldHours the new
// hours; the hours in peak are left alone. Nothing is committed.
void ApplyOperatingScheduleToItems(TIBF_File *file, double oldHours, const Nullable<double> &newHours);
// The question asked when a file's default or a schedule's hours change.
QString OperatingScheduleChangeQuestion(double oldHours, double newHours);

class TControllerOperatingSchedules : public TViewControllerBaseImpl {
public:
    TControllerOperatingSchedules(
        TOperatingSchedules &view, TPresentationController &presentation, TVOApplication &application);
    ~TControllerOperatingSchedules() override;

    void PrepareView() override;
    void BeforeEnterView() override;
    void AfterEnterView() override;
    void AfterLeaveView() override;
    bool CanLeaveView() override { return true; }

    void DoOnButtonClick(TVOListViewItem *item, TVOListItemSimpleControl *object);
    void DoAddItem();
    void DoRemoveItem();
    void FillListview();
    void DisplayOperatingScheduleCount();

    TItemLookup<TIBF_OperatingSchedule> itemLookup;

private:
    void DoBack();
    void DoChange();
    void DoDeferredFilleListview();
    void InitializeItemLookup();
    void UpdateDeleteButton();
    void MakeDefault(TIBF_OperatingSchedule *schedule);

    TOperatingSchedules &view;
    TPresentationController &m_presentation;
    TVOApplication &m_application;
    std::unique_ptr<TControllerPartToolHeader> cpToolHeader;
    QTimer *deferTimer = nullptr;
};

} // namespace kirn
