// The screen that renames a schedule of the open file and changes its hours; leaving stores both
// and, for changed hours, offers to carry them over to the items that have the old hours.
// Registered under ViewEditOperatingSchedule by its frame.
#pragma once

#include "app/view_controller_base_impl.h"

#include <QWidget>

#include <memory>

class QLineEdit;

namespace kirn {

class TContentHeader;
class AsShownState;
class TControllerPartToolHeader;
class TIBF_OperatingSchedule;
class TControllerViewEditOperatingSchedule;
class TNavigationHeader;
class TPresentationController;
class TSidebar;
class TToolHeader;
class TVOApplication;

class TViewEditOperatingSchedule : public QWidget {
    Q_OBJECT
public:
    TViewEditOperatingSchedule(QWidget *parent, TPresentationController &presentation, TVOApplication &application);
    ~TViewEditOperatingSchedule() override;

    TControllerViewEditOperatingSchedule &Controller() { return *m_controller; }

    TToolHeader *ToolHeader1;
    TNavigationHeader *NavigationHeader1;
    TSidebar *Sidebar1;
    TContentHeader *ContentHeader1;
    QLineEdit *edtScheduleName;
    QLineEdit *edtHoursPerYear;

private:
    std::unique_ptr<TControllerViewEditOperatingSchedule> m_controller;
};

class TControllerViewEditOperatingSchedule : public TViewControllerBaseImpl {
public:
    TControllerViewEditOperatingSchedule(
        TViewEditOperatingSchedule &view, TPresentationController &presentation, TVOApplication &application);
    ~TControllerViewEditOperatingSchedule() override;

    void PrepareView() override;
    void BeforeEnterView() override;
    void AfterEnterView() override;
    bool CanLeaveView() override;

private:
    void DoBack();
    // Writes the boxes into the schedule; false when the hours are no number.
    bool WriteForm(TIBF_OperatingSchedule &schedule);

    TViewEditOperatingSchedule &view;
    TPresentationController &m_presentation;
    TVOApplication &m_application;
    std::unique_ptr<TControllerPartToolHeader> cpToolHeader;
    // What the screen showed of the schedule: a look stores nothing.
    std::unique_ptr<AsShownState> shown;
};

} // namespace kirn
