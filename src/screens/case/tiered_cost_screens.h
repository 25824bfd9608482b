// The two screens of a utility's price tiers: NewTieredCost adds a tier to the application's
// current utility and commits; ViewEditTieredCost writes the current tier when it is left (the
// next commit stores it). Without a current utility or tier they change nothing and log why.
#pragma once

#include "app/view_controller_base_impl.h"

#include <QWidget>

#include <memory>

class QLabel;
class QLineEdit;

namespace kirn {

class TContentHeader;
class TControllerNewTieredCost;
class TControllerPartToolHeader;
class TControllerViewEditTieredCost;
class TNavigationHeader;
class TPresentationController;
class TSidebar;
class TToolHeader;
class TVOApplication;
class TVeltrinButton;

// The frame owns its controller through a unique_ptr to a type that is only declared here, so the
// destructor has to be defined where TControllerNewTieredCost is complete.
class TNewTieredCost : public QWidget {
    Q_OBJECT
public:
    TNewTieredCost(QWidget *parent, TPresentationController &presentation, TVOApplication &application);
    ~TNewTieredCost() override;

    // Dereferences without a null check, so it may be called only once the controller has been
    // made.
    TControllerNewTieredCost &Controller() { return *m_controller; }

    // These pointers have no initialisers, so the constructor must set each one before the
    // controller or a caller reads it.
    TToolHeader *ToolHeader1;
    QLineEdit *edtName;
    QLineEdit *edtMaxUnits;
    QLineEdit *edtCostPerUnit;
    TVeltrinButton *btnContinue;
    TVeltrinButton *btnCancel;
    QLabel *lblBuildNumber;

private:
    // Members are destroyed before the QWidget base deletes its children, so the child widgets
    // still exist while the controller is being destroyed.
    std::unique_ptr<TControllerNewTieredCost> m_controller;
};

class TControllerNewTieredCost : public TViewControllerBaseImpl {
public:
    TControllerNewTieredCost(TNewTieredCost &view, TPresentationController &presentation, TVOApplication &application);
    ~TControllerNewTieredCost() override;

    void PrepareView() override;
    void BeforeEnterView() override;
    bool CanLeaveView() override { return true; }

    void DoOk();
    void DoBack();

private:
    // The view, the presentation controller and the application are held by reference and not
    // owned: all three must outlive this controller.
    TNewTieredCost &view;
    TPresentationController &m_presentation;
    TVOApplication &m_application;
    std::unique_ptr<TControllerPartToolHeader> cpToolHeader;
};

class TViewEditTieredCost : public QWidget {
    Q_OBJECT
public:
    TViewEditTieredCost(QWidget *parent, TPresentationController &presentation, TVOApplication &application);
    ~TViewEditTieredCost() override;

    TControllerViewEditTieredCost &Controller() { return *m_controller; }

    TToolHeader *ToolHeader1;
    TNavigationHeader *NavigationHeader1;
    TSidebar *Sidebar1;
    TContentHeader *ContentHeader1;
    QLineEdit *edtName;
    QLineEdit *edtCostPerUnit;
    QLineEdit *edtMaxUnits;

private:
    std::unique_ptr<TControllerViewEditTieredCost> m_controller;
};

class TControllerViewEditTieredCost : public TViewControllerBaseImpl {
public:
    TControllerViewEditTieredCost(
        TViewEditTieredCost &view, TPresentationController &presentation, TVOApplication &application);
    ~TControllerViewEditTieredCost() override;

    void PrepareView() override;
    void BeforeEnterView() override;
    // It returns nothing and CanLeaveView agrees unconditionally, so a bad entry cannot keep the
    // user on this screen; whatever cannot be stored has to be dealt with inside this call.
    void BeforeLeaveView() override;
    bool CanLeaveView() override { return true; }

    void DoBack();

private:
    TViewEditTieredCost &view;
    TPresentationController &m_presentation;
    TVOApplication &m_application;
    std::unique_ptr<TControllerPartToolHeader> cpToolHeader;
};

} // namespace kirn
