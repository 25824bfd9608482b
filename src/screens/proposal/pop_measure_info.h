// The measure information pop-up, shown in the shared pop-over: one measure of the current file
// with whether the file's items satisfy its pre- and post-condition. Outside template mode its
// texts can be edited, and leaving writes them back into the file's measures.
#pragma once

#include "app/view_controller_base_impl.h"

#include <QWidget>

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;

namespace kirn {

class Measure;
class TPopMeasureInfo;
class TPresentationController;
class TVOApplication;
class TVeltrinButton;

class TControllerPopMeasureInfo : public TViewControllerBaseImpl {
public:
    TControllerPopMeasureInfo(TPopMeasureInfo &view, TPresentationController &presentation, TVOApplication &application);

    void PrepareView() override;
    void BeforeEnterView() override;
    void AfterEnterView() override;
    void BeforeLeaveView() override;
    bool CanLeaveView() override { return true; }

    void DoOk();

    // The id of the shown measure; empty when none was shown.
    const QString &MeasureID() const { return measureID; }

private:
    void ClearFields();
    void ShowQualification(const Measure &measure);
    void ShowTargetAreaAndScopes(const Measure &measure);
    void SetEditable(bool keyAspects, bool comment);

    TPopMeasureInfo &view;
    TPresentationController &m_presentation;
    TVOApplication &m_application;
    QString measureID;
    bool m_isTemplate = false;
};

class TPopMeasureInfo : public QWidget {
    Q_OBJECT
public:
    TPopMeasureInfo(QWidget *parent, TPresentationController &presentation, TVOApplication &application);
    ~TPopMeasureInfo() override;

    TControllerPopMeasureInfo &Controller() { return *m_controller; }

    QLabel *lblTitle;
    QLineEdit *edtName;
    QLineEdit *edtUniqueMeasureCode;
    QLineEdit *edtMeasureType;
    QPlainTextEdit *memDescription;
    QPlainTextEdit *memPreCondition;
    QPlainTextEdit *memPostCondition;
    QPlainTextEdit *memComment;
    QLineEdit *edtExpectedUsefulLifeYears;
    QWidget *layMeasureTargetArea;
    QComboBox *cbMeasureTargetArea;
    QWidget *layMultipleMeasureScopes;
    QListWidget *lbMeasureScopes;
    QLabel *lblPreConditionExpression;
    QLabel *lblPostConditionExpression;
    QLabel *lblPreConditionScope;
    QLabel *lblPostConditionScope;
    QLabel *lblPreConditionResult;
    QLabel *lblPostConditionResult;
    TVeltrinButton *btnOk;

private:
    std::unique_ptr<TControllerPopMeasureInfo> m_controller;
};

} // namespace kirn
