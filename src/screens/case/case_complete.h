// The case completion screen's frame: the question with the client block between its two lines,
// Cancel and "Mark Project as Done", the possible issues and the build number. The frame makes
// its controller and registers it under CaseComplete.
#pragma once

#include <QWidget>

#include <memory>

class QLabel;
class QPlainTextEdit;

namespace kirn {

class Rectangle;
class TControllerCaseComplete;
class TPresentationController;
class TToolHeaderSimple;
class TVOApplication;
class TVeltrinButton;

class TCaseComplete : public QWidget {
    Q_OBJECT
public:
    TCaseComplete(QWidget *parent, TPresentationController &presentation, TVOApplication &application);
    ~TCaseComplete() override;

    TControllerCaseComplete &Controller() { return *m_controller; }

    TToolHeaderSimple *ToolHeaderSimple1;
    QLabel *Label1;
    QLabel *lblTitle;
    QPlainTextEdit *memDetails;
    QLabel *Label2;
    TVeltrinButton *btnCancel;
    TVeltrinButton *btnContinue;
    Rectangle *layoutIssues;
    QLabel *lblIssuesHeading;
    QLabel *lblIssues;
    QLabel *lblBuildNumber;

private:
    std::unique_ptr<TControllerCaseComplete> m_controller;
};

} // namespace kirn
