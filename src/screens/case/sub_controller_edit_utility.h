// The dialog in which the user adds a utility account (picking a vendor, which decides the fuel
// type) or edits one: vendor, account, annual and unit costs, unit, date and twelve months of
// costs and usages. It changes only the working copy it is given and reports its end once.
#pragma once

#include "app/controls/sub_dialog.h"

#include <QDateEdit>
#include <QFrame>
#include <QHash>
#include <QList>
#include <QStringList>

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;

namespace kirn {

class TControllerUtilityDTO;
class TVeltrinButton;

// A date edit that can show an empty box while still holding a date; it shows its date again
// as soon as the user works with it.
class TEmptyableDateEdit : public QDateEdit {
    Q_OBJECT
public:
    explicit TEmptyableDateEdit(QWidget *parent = nullptr);
    void SetShownEmpty(bool empty);
    bool IsShownEmpty() const { return m_shownEmpty; }

protected:
    void focusInEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool m_shownEmpty = false;
    QDate m_lowest;
};

class TSubViewFrmEditUtility : public QFrame {
    Q_OBJECT
public:
    explicit TSubViewFrmEditUtility(QWidget *parent);

    // A row of two halves (tag 1) or of four quarters (tag 2); its columns are the grid's.
    static constexpr int kHalvesTag = 1;
    static constexpr int kQuartersTag = 2;

    QLabel *lblTitle;
    // What the opener has to say about the utility shown; hidden when it says nothing.
    QLabel *lblNotice;
    QWidget *layData;
    QWidget *lay1;
    QWidget *Lay2;
    QWidget *Lay3;
    QWidget *Lay4;
    QList<QWidget *> monthRows;
    QLineEdit *edtVendor;
    QComboBox *cbVendor;
    QComboBox *ceVendor;
    QLineEdit *EdtAccount;
    QLineEdit *EdtUnitCost;
    QLineEdit *EdtPeakUnitCost;
    QLineEdit *EdtAnnualCost;
    QLineEdit *edtAnnualUsage;
    QLineEdit *edtFuelUnit;
    TEmptyableDateEdit *edtDate;
    // January first.
    QList<QLineEdit *> monthCosts;
    QList<QLineEdit *> monthUsages;
    QLabel *Text44;
    TVeltrinButton *btnCancel;
    TVeltrinButton *btnDone;
};

class TSubControllerEditUtility : public TSubDialog {
    Q_OBJECT
public:
    explicit TSubControllerEditUtility(QObject *parent = nullptr);

    // The working copy to edit; the opener keeps it.
    TControllerUtilityDTO *dto = nullptr;
    // "vendor=value-list name" lines offered in the add mode; the opener keeps them.
    const QStringList *possibleNewVendors = nullptr;
    // Shown under the title; none when empty.
    QString notice;

    void DoOk() override;
    void DoCancel() override;
    // Leaving keeps what is typed as Done does; a new utility of whose form nothing was changed is
    // not added (opening the form and leaving it is a look).
    void DoLeave() override;
    // The opener's screen is left while the dialog is open: what is typed is kept as Done keeps it,
    // and a form Done refuses (saying why, once) closes keeping nothing, as the refused Done kept
    // nothing. The dialog is closed afterwards, so that nothing leaves it again.
    void CloseForOpenerLeaving();
    TSubViewFrmEditUtility *View() const { return view; }

    // Sizes the columns of a row layout to equal shares of its width.
    static void ScaleUX(QWidget *row);

protected:
    QWidget *CreateFrame(QWidget *overlay) override;

private:
    enum class VendorControl { Edit, Combo, ComboEdit };

    void PresentAddMode();
    void PresentEditMode();
    void DoOnVendorChange();
    void DoOnChangeCost();
    QString VendorText() const;

    TSubViewFrmEditUtility *view = nullptr;
    VendorControl vendorControl = VendorControl::Edit;
    // What the date box showed when the dialog opened.
    QDate dateShown;
    bool dateShownEmpty = false;
    // What the boxes showed when the dialog opened: a new utility's form left so is a look.
    QStringList formShown;
    // What the boxes showed when Done last refused them.
    QStringList refusedInputs;
    // What each number box showed when the dialog opened: a box left so keeps the copy's number,
    // which its text may show rounded.
    QHash<const QLineEdit *, QString> numbersShown;
};

} // namespace kirn
