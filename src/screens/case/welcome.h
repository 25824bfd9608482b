// The welcome screen's frame: the user line, the greeting with the company, the credentials with
// the button that finishes the account set-up, the progress panel with its two step rows, the run
// log with its copy button and the build number. The frame makes its controller and registers it
// with the presentation controller under Welcome.
#pragma once

#include "screens/case/glow_circle.h"

#include <QWidget>

#include <memory>

class QLabel;
class QPlainTextEdit;

namespace kirn {

class Rectangle;
class TControllerWelcome;
class TPresentationController;
class TToolHeaderSimple;
class TVOApplication;
class TVeltrinButton;
class TVeltrinEdit;

class TWelcome : public QWidget {
    Q_OBJECT
public:
    TWelcome(QWidget *parent, TPresentationController &presentation, TVOApplication &application);
    ~TWelcome() override;

    TControllerWelcome &Controller() { return *m_controller; }

    TToolHeaderSimple *ToolHeaderSimple1;
    QLabel *lblCompany;
    Rectangle *rectCredentials;
    TVeltrinEdit *edtUsername;
    TVeltrinEdit *edtPassword;
    TVeltrinEdit *edtURL;
    TVeltrinButton *btnFinalizeAccountSetup;
    Rectangle *rectProgressPanel;
    QLabel *textFinalizeAccountTitle;
    QWidget *layoutStep1;
    QLabel *lblStep1;
    GlowCircle step1Circle; // the glyph with effectStep1 and FloatAnimation1
    QWidget *layoutStep2;
    QLabel *lblStep2;
    GlowCircle step2Circle; // the glyph with effectStep2 and FloatAnimation2
    QPlainTextEdit *memStatus;
    TVeltrinButton *btnCopyToClipboard;
    QLabel *lblBuildNumber;

private:
    std::unique_ptr<TControllerWelcome> m_controller;
};

} // namespace kirn
