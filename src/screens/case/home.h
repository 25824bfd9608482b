// The home screen's frame: the user line, the navigation bar, the filter edit with its clear
// button and the count, the band that says why the list is empty, the list of files and the side
// bar. The frame makes its controller and registers it with the presentation controller under Home.
#pragma once

#include <QWidget>

#include <memory>

class QLabel;

namespace kirn {

class TControllerHome;
class TNavigationHeader;
class TPresentationController;
class TSearchInfoHeader;
class TSideBarHome;
class TToolHeaderSimple;
class TVOApplication;
class TVOListView;
class TVeltrinButton;
class TVeltrinEdit;

class THome : public QWidget {
    Q_OBJECT
public:
    THome(QWidget *parent, TPresentationController &presentation, TVOApplication &application);
    ~THome() override;

    TControllerHome &Controller() { return *m_controller; }

    TToolHeaderSimple *ToolHeaderSimple1;
    TNavigationHeader *NavigationHeader1;
    TSearchInfoHeader *SearchInfoHeader1;
    TVOListView *VOListView1;
    TVeltrinEdit *edtSearch;
    TVeltrinButton *btnClear;
    QLabel *lblFileCount;
    TSideBarHome *SideBarHome1;

    // The screen was entered and its list filled: its next paint is logged.
    void NoteEntered();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::unique_ptr<TControllerHome> m_controller;
    // The first paint after each entry is logged with the program's run time: it is when a worker
    // sees the list, the mark by which the start and the way from a synchronisation to this screen
    // are timed. A paint of the frame before any entry (the window's first, behind the splash)
    // shows no list and is not logged.
    bool m_paintAfterEntryPending = false;
};

} // namespace kirn
