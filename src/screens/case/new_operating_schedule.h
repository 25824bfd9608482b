// The screen that adds a named operating schedule to the open file: the name must be new
// (compared with letter case) and not empty, the hours a number. Registered under
// NewOperatingSchedule by its frame.
#pragma once

#include "app/view_controller_base_impl.h"

#include <QWidget>

#include <memory>

class QLabel;
class QLineEdit;

namespace kirn {

class TControllerNewOperatingSchedule;
class TControllerPartToolHeader;
class TPresentationController;
class TToolHeader;
class TVOApplication;
class TVeltrinButton;

class TNewOperatingSchedule : public QWidget {
    Q_OBJECT
public:
    TNewOperatingSchedule(QWidget *parent, TPresentationController &presentation, TVOApplication &application);
    ~TNewOperatingSchedule() override;

    TControllerNewOperatingSchedule &Controller() { return *m_controller; }

    TToolHeader *ToolHeader1;
    QLineEdit *edtScheduleName;
    QLineEdit *edtHoursPerYear;
    QWidget *layoutError;
    QLabel *lblError;
    TVeltrinButton *btnContinue;
    TVeltrinButton *btnCancel;
    QLabel *lblBuildNumber;

private:
    std::unique_ptr<TControllerNewOperatingSchedule> m_controller;
};

class TControllerNewOperatingSchedule : public TViewControllerBaseImpl {
public:
    TControllerNewOperatingSchedule(
        TNewOperatingSchedule &view, TPresentationController &presentation, TVOApplication &application);
    ~TControllerNewOperatingSchedule() override;

    void PrepareView() override;
    void BeforeEnterView() override;
    // Every way out but Cancel keeps what is typed as Create does: a form that Create refuses keeps
    // the screen (saying why); one nobody typed into is left as a look.
    bool CanLeaveView() override;
    void BeforeLeaveView() override;

    void DoOk();
    void DoBack();

    bool cancel = false;

private:
    bool NameExists(const QString &name) const;
    void AddOperatingSchedule(const QString &name, double hoursPerYear);
    // Checks the form as Create does and says what is wrong; false when it cannot be created.
    bool CheckForm(double &hours);
    bool IsFormEmpty() const;
    // Creates the schedule and commits.
    void Create(double hours);

    // The schedule of this visit was created.
    bool created = false;

    TNewOperatingSchedule &view;
    TPresentationController &m_presentation;
    TVOApplication &m_application;
    std::unique_ptr<TControllerPartToolHeader> cpToolHeader;
};

// The number typed as hours; false for an empty text or one that is not a number.
bool ReadHoursPerYear(const QLineEdit *edit, double &hours);
// A line edit for numbers: digits and "." only.
QLineEdit *NewNumberEdit(QWidget *parent, const QString &name, const QString &prompt);

} // namespace kirn
