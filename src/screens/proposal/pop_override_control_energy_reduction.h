// The control energy-reduction override pop-up, shown in the shared pop-over: the calculated
// reduction of each control tag of the current proposal and a custom value that overrides it,
// stored in the file's transformation group of that proposal on "Update & Continue".
#pragma once

#include "app/view_controller_base_impl.h"

#include <QWidget>

#include <memory>

class QLabel;

namespace kirn {

class TEnergyReductionEditorHelper;
class TPopOverrideControlEnergyReduction;
class TPresentationController;
class TVOApplication;
class TVeltrinButton;

class TControllerPopOverrideControlEnergyReduction : public TViewControllerBaseImpl {
public:
    TControllerPopOverrideControlEnergyReduction(
        TPopOverrideControlEnergyReduction &view, TPresentationController &presentation, TVOApplication &application);
    ~TControllerPopOverrideControlEnergyReduction() override;

    void PrepareView() override;
    void BeforeEnterView() override;
    void AfterLeaveView() override;
    bool CanLeaveView() override { return true; }

    void DoOk();
    void DoCancel();

    TEnergyReductionEditorHelper *EnergyReductionEditor() const { return m_editor.get(); }

private:
    TPopOverrideControlEnergyReduction &view;
    TPresentationController &m_presentation;
    TVOApplication &m_application;
    std::unique_ptr<TEnergyReductionEditorHelper> m_editor;
};

class TPopOverrideControlEnergyReduction : public QWidget {
    Q_OBJECT
public:
    TPopOverrideControlEnergyReduction(QWidget *parent, TPresentationController &presentation, TVOApplication &application);
    ~TPopOverrideControlEnergyReduction() override;

    TControllerPopOverrideControlEnergyReduction &Controller() { return *m_controller; }

    QLabel *lblTitle;
    QLabel *Text2;
    QWidget *layEnergyReductionEntries;
    TVeltrinButton *btnCancel;
    TVeltrinButton *btnUpdateAndContinue;

private:
    std::unique_ptr<TControllerPopOverrideControlEnergyReduction> m_controller;
};

} // namespace kirn
