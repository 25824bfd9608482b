// The building information screen's frame: the navigation bar, the notes panel, and a scroll box
// with the utility bills (header, add button, list) above the generated form of the building
// record; the saved-notes overlay lies over everything. The frame makes its controller and
// registers it with the presentation controller under BuildingInfo.
#pragma once

#include <QWidget>

#include <memory>

class QLabel;
class QScrollArea;

namespace kirn {

class TControllerBuildinginfo;
class TNavigationHeader;
class TRecordNotesPanel;
class TPresentationController;
class TRecordSavedNotes;
class TVOApplication;
class TVOListView;
class TVeltrinImageButton;

class TBuildingInfo : public QWidget {
    Q_OBJECT
public:
    TBuildingInfo(QWidget *parent, TPresentationController &presentation, TVOApplication &application);
    ~TBuildingInfo() override;

    TControllerBuildinginfo &Controller() { return *m_controller; }

    TNavigationHeader *NavigationHeader1;
    TRecordNotesPanel *notesPanel;
    QScrollArea *VertScrollBox1;
    QWidget *layUtilities;
    QWidget *layHeader;
    QLabel *lblUtilityBills;
    QWidget *layAddButton;
    TVeltrinImageButton *btnAddUtility;
    TVOListView *lvUtilities;
    QWidget *layGeneratedContent;
    TRecordSavedNotes *savedNotes;

private:
    std::unique_ptr<TControllerBuildinginfo> m_controller;
};

} // namespace kirn
