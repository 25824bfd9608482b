// The attachments screen's frame (titled "Documents"): navigation bar, search header, the list of
// the file's documents, the text shown when it is empty and Send Multiple. The frame makes its
// controller and registers it under Attachments.
#pragma once

#include <QWidget>

#include <memory>

class QLabel;

namespace kirn {

class TControllerAttachments;
class TNavigationHeader;
class TPresentationController;
class TSearchHeader;
class TVOApplication;
class TVOListView;
class TVeltrinButton;

class TAttachments : public QWidget {
    Q_OBJECT
public:
    TAttachments(QWidget *parent, TPresentationController &presentation, TVOApplication &application);
    ~TAttachments() override;

    TControllerAttachments &Controller() { return *m_controller; }

    TNavigationHeader *NavigationHeader1;
    TSearchHeader *TSearchHeader1;
    QLabel *lblNoSchedules;
    TVOListView *VOListView1;
    TVeltrinButton *btnSendMultiple;

private:
    std::unique_ptr<TControllerAttachments> m_controller;
};

} // namespace kirn
