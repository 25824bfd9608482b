// The new-file screen's frame: the program to choose with its note, the default operating schedule
// (12 or 24 hours a day, or typed hours per year), the allocations to limit the items to, and
// Create File and Cancel. The frame makes its controller and registers it under NewFileWithProgram.
#pragma once

#include <QWidget>

#include <memory>

class QComboBox;
class QLabel;
class QListWidget;
class QRadioButton;

namespace kirn {

class TControllerNewFileWithProgram;
class TPresentationController;
class TToolHeaderSimple;
class TVOApplication;
class TVeltrinButton;
class TVeltrinEdit;

class TNewFileWithProgram : public QWidget {
    Q_OBJECT
public:
    TNewFileWithProgram(QWidget *parent, TPresentationController &presentation, TVOApplication &application);
    ~TNewFileWithProgram() override;

    TControllerNewFileWithProgram &Controller() { return *m_controller; }

    TToolHeaderSimple *ToolHeaderSimple1;
    QComboBox *cbProgram;
    QLabel *lblDescription;
    QRadioButton *rb12;
    QRadioButton *rb24;
    QRadioButton *rbCustom;
    TVeltrinEdit *edtHoursPerYear;
    QListWidget *lbFundingSources;
    TVeltrinButton *btnContinue;
    TVeltrinButton *btnCancel;

private:
    std::unique_ptr<TControllerNewFileWithProgram> m_controller;
};

} // namespace kirn
