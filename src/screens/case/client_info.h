// The client information screen's frame: the navigation bar, the generated form of the client or
// project record in a scroll box, the notes panel and the saved-notes overlay. The frame makes its
// controller and registers it with the presentation controller under ClientInfo.
#pragma once

#include <QWidget>

#include <memory>

class QScrollArea;

namespace kirn {

class TControllerClientInfo;
class TNavigationHeader;
class TRecordNotesPanel;
class TPresentationController;
class TRecordSavedNotes;
class TVOApplication;

class TClientInfo : public QWidget {
    Q_OBJECT
public:
    TClientInfo(QWidget *parent, TPresentationController &presentation, TVOApplication &application);
    ~TClientInfo() override;

    TControllerClientInfo &Controller() { return *m_controller; }

    TNavigationHeader *NavigationHeader1;
    QScrollArea *VertScrollBox1;
    QWidget *layGeneratedContent;
    TRecordNotesPanel *notesPanel;
    TRecordSavedNotes *savedNotes;

private:
    std::unique_ptr<TControllerClientInfo> m_controller;
};

} // namespace kirn
