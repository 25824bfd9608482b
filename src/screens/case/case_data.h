// The case dashboard's frame: the top and navigation bars, the side bar, the case header with its
// view buttons, the middle part with the items, schedules, proposals, notes and documents blocks,
// and the to-do list. The frame makes its controller and registers it under CaseData.
#pragma once

#include <QLabel>
#include <QWidget>

#include <memory>

namespace kirn {

class Rectangle;
class TControllerCaseData;
class TNavigationHeader;
class TPresentationController;
class TSideBarCaseData;
class TToolHeader;
class TVOApplication;
class TVOListView;
class TVeltrinButton;
class TVeltrinImageButton;

// A caption that opens what its button opens.
class TClickLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};

class TCaseData : public QWidget {
    Q_OBJECT
public:
    TCaseData(QWidget *parent, TPresentationController &presentation, TVOApplication &application);
    ~TCaseData() override;

    TControllerCaseData &Controller() { return *m_controller; }

    TToolHeader *ToolHeader1;
    TNavigationHeader *NavigationHeader1;
    TSideBarCaseData *SideBarCaseData1;
    QLabel *lblTitle;
    QLabel *lblSubTitle;
    QLabel *lblSubTitleAllocation;
    TVeltrinImageButton *btnCallClient;
    TVeltrinImageButton *btnClientInfo;
    TVeltrinImageButton *btnBuildingInfo;
    TVeltrinImageButton *btnProjectInfo;
    Rectangle *rectMiddlePart;
    TVeltrinImageButton *btnInventory;
    TClickLabel *lblItems;
    QWidget *layOperatingSchedules;
    TVeltrinImageButton *btnOperatingSchedules;
    TClickLabel *lblOperatingSchedules;
    QLabel *lblOperatingScheduleDefault;
    QWidget *layDirections;
    TVeltrinImageButton *btnDirections;
    TClickLabel *lblDirections;
    TVeltrinImageButton *btnProposals;
    TClickLabel *lblProposals;
    TVeltrinImageButton *btnReadNotes;
    TClickLabel *lblNotes;
    TVeltrinImageButton *btnDocuments;
    TClickLabel *lblDocuments;
    QLabel *lblToDoList;
    TVeltrinButton *btnAddToDoItem;
    TVOListView *lvAuditSteps;
    QLabel *lblNoAuditStepItems;

private:
    std::unique_ptr<TControllerCaseData> m_controller;
};

} // namespace kirn
