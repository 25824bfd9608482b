// The operating schedules list screen's frame: tool bar, navigation bar, side bar with add and
// remove, title box, search header, the list and the text shown when it is empty. The frame makes
// its controller and registers it under OperatingSchedules.
#pragma once

#include <QWidget>

#include <memory>

class QLabel;

namespace kirn {

class TControllerOperatingSchedules;
class TNavigationHeader;
class TPlainDetail;
class TPresentationController;
class TSearchHeader;
class TSideBarAddRemove;
class TToolHeader;
class TVOApplication;
class TVOListView;

class TOperatingSchedules : public QWidget {
    Q_OBJECT
public:
    TOperatingSchedules(QWidget *parent, TPresentationController &presentation, TVOApplication &application);
    ~TOperatingSchedules() override;

    TControllerOperatingSchedules &Controller() { return *m_controller; }

    TToolHeader *ToolHeader1;
    TNavigationHeader *NavigationHeader1;
    TSideBarAddRemove *SideBarAddRemove1;
    TPlainDetail *PlainDetail1;
    TSearchHeader *TSearchHeader1;
    TVOListView *VOListView1;
    QLabel *lblNoSchedules;

private:
    std::unique_ptr<TControllerOperatingSchedules> m_controller;
};

} // namespace kirn
