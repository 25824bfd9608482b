// The synchronisation screen's frame: the user line, the progress line with its glowing circle,
// the explanation and the completion view on two tabs, the step line with its circle, the run
// buttons, the run log with its copy button and the build number. The frame makes its controller
// and registers it with the presentation controller under Synchronize.
#pragma once

#include <QWidget>

#include <memory>

class QGraphicsDropShadowEffect;
class QLabel;
class QPlainTextEdit;
class QPropertyAnimation;
class QStackedWidget;

namespace kirn {

class Rectangle;
class TControllerSynchronize;
class TPresentationController;
class TToolHeaderSimple;
class TVOApplication;
class TVeltrinButton;

class TSynchronize : public QWidget {
    Q_OBJECT
public:
    TSynchronize(QWidget *parent, TPresentationController &presentation, TVOApplication &application);
    ~TSynchronize() override;

    TControllerSynchronize &Controller() { return *m_controller; }

    TToolHeaderSimple *ToolHeaderSimple1;
    Rectangle *Rectangle1;
    Rectangle *Rectangle2;
    QWidget *Layout3;
    QLabel *lblProgress;
    QLabel *lblCircle2;
    QGraphicsDropShadowEffect *effectStep2;
    QPropertyAnimation *FloatAnimation2;
    QStackedWidget *tcStep;
    QWidget *taStep1;
    QPlainTextEdit *Memo1;
    QWidget *taStep2;
    QLabel *Label1;
    QLabel *lblSuccess;
    TVeltrinButton *btnCloseThisWindow;
    QWidget *Layout5;
    QLabel *lblStep;
    QLabel *lblCircle1;
    QGraphicsDropShadowEffect *effectStep0;
    QPropertyAnimation *FloatAnimation0;
    QWidget *Layout1;
    QWidget *Layout2;
    TVeltrinButton *btnCancel;
    TVeltrinButton *btnOk;
    QWidget *Layout4;
    TVeltrinButton *btnSyncFiles;
    TVeltrinButton *btnUpdatePrograms;
    QPlainTextEdit *memStatus;
    TVeltrinButton *btnCopyToClipboard;
    QLabel *lblBuildNumber;

private:
    std::unique_ptr<TControllerSynchronize> m_controller;
};

} // namespace kirn
