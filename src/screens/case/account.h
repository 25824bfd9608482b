// The account screen's frame: the user line, the navigation bar, the company, the account edits
// (user, password, external system user and password, days of a site assessment), the log of the
// last synchronisation with its copy button, Logout with its two check boxes and the server line.
// The frame makes its controller and registers it with the presentation controller under Account.
#pragma once

#include <QWidget>

#include <memory>

class QCheckBox;
class QLabel;
class QPlainTextEdit;

namespace kirn {

class Rectangle;
class TControllerAccount;
class TNavigationHeader;
class TPresentationController;
class TToolHeaderSimple;
class TVOApplication;
class TVeltrinButton;
class TVeltrinEdit;

class TAccount : public QWidget {
    Q_OBJECT
public:
    TAccount(QWidget *parent, TPresentationController &presentation, TVOApplication &application);
    ~TAccount() override;

    TControllerAccount &Controller() { return *m_controller; }

    TToolHeaderSimple *ToolHeaderSimple1;
    TNavigationHeader *NavigationHeader1;
    QLabel *lblCompany;
    Rectangle *rectCredentials;
    TVeltrinEdit *edtUsername;
    TVeltrinEdit *edtPassword;
    TVeltrinEdit *edtExternalUserID;
    TVeltrinEdit *edtExternalUserPassword;
    TVeltrinEdit *edtSiteAssessmentDaysFromNow;
    QPlainTextEdit *memStatus;
    TVeltrinButton *btnCopyToClipboard;
    TVeltrinButton *btnLogout;
    QCheckBox *chbSyncBeforeLogout;
    QCheckBox *chbEnableOnScreenKeyboard;
    QLabel *lblVersion;

private:
    std::unique_ptr<TControllerAccount> m_controller;
};

} // namespace kirn
