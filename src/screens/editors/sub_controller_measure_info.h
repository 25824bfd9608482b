// The measure-qualification dialog: for one measure of the program, whether it qualifies for the
// open file before and after it is applied in a scratch engine, with its texts, conditions and
// scopes. It changes nothing.
#pragma once

#include "app/controls/sub_dialog.h"

#include <QFrame>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;

namespace kirn {

class TVeltrinButton;

struct TSubControllerMeasureInfoDTO {
    QString currentMeasureJSON;
};

class TSubViewFrmMeasureInfo : public QFrame {
    Q_OBJECT
public:
    explicit TSubViewFrmMeasureInfo(QWidget *parent);

    TVeltrinButton *btnDone;
    QLabel *lblTitle;
    QWidget *layTargetArea;
    QComboBox *cbTargetArea;
    QWidget *layMeasureScope;
    QListWidget *lbMeasureScope;
    QLineEdit *edtName;
    QPlainTextEdit *lblPreConditionExpression;
    QPlainTextEdit *lblPostConditionExpression;
    QLineEdit *lblPreConditionScope;
    QLineEdit *lblPostConditionScope;
    QPlainTextEdit *lblPreConditionResult;
    QPlainTextEdit *lblPostConditionResult;
    QPlainTextEdit *memDescription;
    QLineEdit *edtUniqueMeasureCode;
    QLineEdit *edtMeasureType;
    QPlainTextEdit *memPreCondition;
    QPlainTextEdit *memPostCondition;
    QLineEdit *edtExpectedUsefulLifeYears;
    QPlainTextEdit *memComment;
};

class TSubControllerMeasureInfo : public TSubDialog {
    Q_OBJECT
public:
    explicit TSubControllerMeasureInfo(QObject *parent = nullptr);

    TSubControllerMeasureInfoDTO dto;

    void DoOk() override { Close(); }
    void DoCancel() override { Close(); }
    TSubViewFrmMeasureInfo *View() const { return view; }

protected:
    QWidget *CreateFrame(QWidget *overlay) override;
    TOverlayTap OverlayTap() const override { return TOverlayTap::Done; }

private:
    TSubViewFrmMeasureInfo *view = nullptr;
};

} // namespace kirn
