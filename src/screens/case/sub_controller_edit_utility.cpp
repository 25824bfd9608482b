#include "screens/case/sub_controller_edit_utility.h"

#include "app/controls/alpha_color.h"
#include "app/controls/palette.h"
#include "app/controls/veltrin_button.h"
#include "app/dialog_service.h"
#include "app/guarded_call.h"
#include "app/value_lists.h"
#include "app/vo_application.h"
#include "components/ui_font.h"
#include "helpers/number_text.h"
#include "screens/case/controller_utility_dto.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <array>
#include <cmath>

namespace kirn {

namespace {
const QString kFuelProviderPrefix = QStringLiteral("ZAZ_VL_FuelProvider_");
const std::array<const char *, 12> kMonthNames
    = { "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" };

QLineEdit *numberEdit(QWidget *parent, const QString &name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    // The number pad is asked for, but no key is dropped: a filter would turn the typo "12x00" into
    // 1200 and "-5" into 5. The text stays as typed and Done refuses what is not a number.
    edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    return edit;
}

// A row whose columns share its width equally (see ScaleUX).
QWidget *rowLayout(QWidget *parent, const QString &name, int tag)
{
    auto *row = new QWidget(parent);
    row->setObjectName(name);
    row->setProperty("tag", tag);
    auto *grid = new QGridLayout(row);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(2);
    return row;
}

// A caption over its control in the next column of the row; columns of quarter rows carry tag 4.
void addColumn(QWidget *row, const QString &caption, QWidget *control)
{
    auto *grid = static_cast<QGridLayout *>(row->layout());
    const int column = row->property("columns").toInt();
    row->setProperty("columns", column + 1);
    auto *label = new QLabel(caption, row);
    label->setFont(UiFont(14));
    grid->addWidget(label, 0, column);
    grid->addWidget(control, 1, column);
    control->setProperty("tag", row->property("tag").toInt() == TSubViewFrmEditUtility::kQuartersTag ? 4 : 0);
}

// A number of the edit; false for an empty text or one that is not a finite number.
bool readNumber(const QLineEdit *edit, double &value)
{
    bool ok = false;
    value = TextToFloat(edit->text(), &ok);
    return ok && !edit->text().trimmed().isEmpty() && std::isfinite(value);
}

// Empty or exactly "0" counts as not given for the computation.
bool isNotGiven(const QLineEdit *edit)
{
    return edit->text().isEmpty() || edit->text() == QLatin1String("0");
}

} // namespace

TEmptyableDateEdit::TEmptyableDateEdit(QWidget *parent)
    : QDateEdit(parent)
{
    setCalendarPopup(true);
    setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_lowest = minimumDate();
}

void TEmptyableDateEdit::SetShownEmpty(bool empty)
{
    if (m_shownEmpty == empty)
        return;
    m_shownEmpty = empty;
    // While shown empty the held date is the box's lowest date, which shows the blank special
    // text; the first touch of the user gives the box its full range and its date back.
    const QDate held = date();
    setSpecialValueText(empty ? QStringLiteral(" ") : QString());
    setMinimumDate(empty ? held : m_lowest);
    setDate(held);
}

void TEmptyableDateEdit::focusInEvent(QFocusEvent *event)
{
    if (event->reason() == Qt::MouseFocusReason || event->reason() == Qt::TabFocusReason
        || event->reason() == Qt::BacktabFocusReason)
        SetShownEmpty(false);
    QDateEdit::focusInEvent(event);
}

void TEmptyableDateEdit::mousePressEvent(QMouseEvent *event)
{
    SetShownEmpty(false);
    QDateEdit::mousePressEvent(event);
}

void TEmptyableDateEdit::keyPressEvent(QKeyEvent *event)
{
    SetShownEmpty(false);
    QDateEdit::keyPressEvent(event);
}

TSubViewFrmEditUtility::TSubViewFrmEditUtility(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("TSubViewFrmEditUtility"));
    setStyleSheet(QStringLiteral("QFrame#TSubViewFrmEditUtility { background: white; }"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(6);

    lblTitle = new QLabel(this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblTitle->setFont(UiFont(22));
    column->addWidget(lblTitle);
    lblNotice = new QLabel(this);
    lblNotice->setObjectName(QStringLiteral("lblNotice"));
    lblNotice->setFont(UiFont(13));
    lblNotice->setWordWrap(true);
    lblNotice->hide();
    column->addWidget(lblNotice);

    layData = new QWidget(this);
    layData->setObjectName(QStringLiteral("layData"));
    auto *data = new QVBoxLayout(layData);
    data->setContentsMargins(0, 0, 0, 0);
    data->setSpacing(6);
    column->addWidget(layData, 1);

    lay1 = rowLayout(layData, QStringLiteral("lay1"), kHalvesTag);
    edtVendor = new QLineEdit(lay1);
    edtVendor->setObjectName(QStringLiteral("edtVendor"));
    cbVendor = new QComboBox(lay1);
    cbVendor->setObjectName(QStringLiteral("cbVendor"));
    ceVendor = new QComboBox(lay1);
    ceVendor->setObjectName(QStringLiteral("ceVendor"));
    ceVendor->setEditable(true);
    ceVendor->setInsertPolicy(QComboBox::NoInsert);
    auto *vendorCell = new QWidget(lay1);
    auto *vendorStack = new QHBoxLayout(vendorCell);
    vendorStack->setContentsMargins(0, 0, 0, 0);
    for (QWidget *vendor :
        { static_cast<QWidget *>(edtVendor), static_cast<QWidget *>(cbVendor), static_cast<QWidget *>(ceVendor) })
        vendorStack->addWidget(vendor);
    addColumn(lay1, QStringLiteral("Vendor*"), vendorCell);
    EdtAccount = new QLineEdit(lay1);
    EdtAccount->setObjectName(QStringLiteral("EdtAccount"));
    addColumn(lay1, QStringLiteral("Account Number"), EdtAccount);

    Lay2 = rowLayout(layData, QStringLiteral("Lay2"), kHalvesTag);
    EdtUnitCost = numberEdit(Lay2, QStringLiteral("EdtUnitCost"));
    addColumn(Lay2, QStringLiteral("Unit Cost*"), EdtUnitCost);
    EdtPeakUnitCost = numberEdit(Lay2, QStringLiteral("EdtPeakUnitCost"));
    addColumn(Lay2, QStringLiteral("Peak Unit Cost"), EdtPeakUnitCost);

    Lay3 = rowLayout(layData, QStringLiteral("Lay3"), kHalvesTag);
    EdtAnnualCost = numberEdit(Lay3, QStringLiteral("EdtAnnualCost"));
    addColumn(Lay3, QStringLiteral("Annual Cost"), EdtAnnualCost);
    edtAnnualUsage = numberEdit(Lay3, QStringLiteral("edtAnnualUsage"));
    addColumn(Lay3, QStringLiteral("Annual Usage"), edtAnnualUsage);

    Lay4 = rowLayout(layData, QStringLiteral("Lay4"), kHalvesTag);
    edtFuelUnit = new QLineEdit(Lay4);
    edtFuelUnit->setObjectName(QStringLiteral("edtFuelUnit"));
    edtFuelUnit->setEnabled(false);
    addColumn(Lay4, QStringLiteral("Unit"), edtFuelUnit);
    edtDate = new TEmptyableDateEdit(Lay4);
    edtDate->setObjectName(QStringLiteral("edtDate"));
    addColumn(Lay4, QStringLiteral("Date"), edtDate);

    for (QWidget *row : { lay1, Lay2, Lay3, Lay4 })
        data->addWidget(row);
    data->addSpacing(12);

    // Two months a row: cost and usage of the first, then of the second.
    static const std::array<const char *, 12> kCostNames
        = { "EdtJanCost", "edtFebCost", "EdtMarCost", "EdtAprCost", "EdtMayCost", "EdtJunCost", "EdtJulCost",
              "EdtAugCost", "EdtSepCost", "EdtOctCost", "EdtNovCost", "EdtDecCost" };
    for (int pair = 0; pair < 6; ++pair) {
        QWidget *row = rowLayout(layData, QStringLiteral("Lay%1").arg(pair + 5), kQuartersTag);
        for (int month = pair * 2; month < pair * 2 + 2; ++month) {
            const QString name = QString::fromLatin1(kMonthNames[size_t(month)]);
            QLineEdit *cost = numberEdit(row, QString::fromLatin1(kCostNames[size_t(month)]));
            addColumn(row, name + QStringLiteral(" Cost"), cost);
            QLineEdit *usage = numberEdit(row, QStringLiteral("Edt%1Usage").arg(name));
            addColumn(row, name + QStringLiteral(" Usage"), usage);
            monthCosts.append(cost);
            monthUsages.append(usage);
        }
        monthRows.append(row);
        data->addWidget(row);
    }
    data->addStretch(1);

    auto *bottom = new QHBoxLayout;
    Text44 = new QLabel(QStringLiteral("* Vendor and Unit Cost are required fields"), this);
    Text44->setObjectName(QStringLiteral("Text44"));
    Text44->setFont(UiFont(13));
    bottom->addWidget(Text44, 1);
    btnCancel = new TVeltrinButton(this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setText(QStringLiteral("Cancel"));
    btnCancel->SetTextColor(kRed);
    btnCancel->setFixedSize(110, 40);
    btnDone = new TVeltrinButton(this);
    btnDone->setObjectName(QStringLiteral("btnDone"));
    btnDone->setText(QStringLiteral("Done"));
    btnDone->setFixedSize(110, 40);
    bottom->addWidget(btnCancel);
    bottom->addWidget(btnDone);
    column->addLayout(bottom);
}

TSubControllerEditUtility::TSubControllerEditUtility(QObject *parent)
    : TSubDialog(parent)
{
}

void TSubControllerEditUtility::ScaleUX(QWidget *row)
{
    auto *grid = qobject_cast<QGridLayout *>(row->layout());
    if (!grid)
        return;
    const int tag = row->property("tag").toInt();
    if (tag != TSubViewFrmEditUtility::kHalvesTag && tag != TSubViewFrmEditUtility::kQuartersTag)
        return;
    // The grid hands every column the same share of the row's width, however wide it becomes.
    for (int column = 0; column < grid->columnCount(); ++column) {
        grid->setColumnStretch(column, 1);
        grid->setColumnMinimumWidth(column, 0);
    }
}

QWidget *TSubControllerEditUtility::CreateFrame(QWidget *overlay)
{
    view = new TSubViewFrmEditUtility(overlay);
    view->lblNotice->setText(notice);
    view->lblNotice->setVisible(!notice.isEmpty());
    if (dto->isAddNewUtility)
        PresentAddMode();
    else
        PresentEditMode();
    // On a finished entry (Return or leaving the field), not per keystroke: the "0." on the way to
    // "0.15" must not compute from a half-typed number.
    for (QLineEdit *edit : { view->EdtAnnualCost, view->edtAnnualUsage, view->EdtUnitCost }) {
        connect(edit, &QLineEdit::editingFinished, this, [this] {
            GuardedCall(QStringLiteral("TSubControllerEditUtility.DoOnChangeCost"), [this] { DoOnChangeCost(); });
        });
    }
    dateShown = view->edtDate->date();
    dateShownEmpty = view->edtDate->IsShownEmpty();
    for (QLineEdit *edit : view->findChildren<QLineEdit *>())
        numbersShown.insert(edit, edit->text());
    for (QWidget *row : { view->lay1, view->Lay2, view->Lay3, view->Lay4 })
        ScaleUX(row);
    for (QWidget *row : view->monthRows)
        ScaleUX(row);
    connect(view->btnDone, &QAbstractButton::clicked, this,
        [this] { GuardedCall(QStringLiteral("TSubControllerEditUtility.DoOk"), [this] { DoOk(); }); });
    connect(view->btnCancel, &QAbstractButton::clicked, this,
        [this] { GuardedCall(QStringLiteral("TSubControllerEditUtility.DoCancel"), [this] { DoCancel(); }); });
    formShown = InputsShownIn(view);
    return view;
}

void TSubControllerEditUtility::DoLeave()
{
    if (dto->isAddNewUtility && InputsShownIn(view) == formShown)
        DoCancel();
    else
        DoOk();
}

void TSubControllerEditUtility::PresentAddMode()
{
    view->lblTitle->setText(QStringLiteral("Add New Vendor"));
    vendorControl = VendorControl::Combo;
    if (possibleNewVendors) {
        for (const QString &line : *possibleNewVendors)
            view->cbVendor->addItem(line.section(QLatin1Char('='), 0, 0));
    }
    // No vendor is chosen yet, so no fuel type is derived: the box shows none.
    view->cbVendor->setCurrentIndex(-1);
    view->edtVendor->hide();
    view->ceVendor->hide();
    connect(view->cbVendor, &QComboBox::currentIndexChanged, this, [this] {
        GuardedCall(QStringLiteral("TSubControllerEditUtility.DoOnVendorChange"), [this] { DoOnVendorChange(); });
    });
    view->edtDate->setDate(QDate::currentDate());
    view->edtDate->SetShownEmpty(true);
    for (int month = 0; month < 12; ++month) {
        view->monthCosts[month]->setText(QStringLiteral("0"));
        view->monthUsages[month]->setText(QStringLiteral("0"));
    }
    view->EdtPeakUnitCost->setText(QStringLiteral("0"));
    view->edtFuelUnit->setEnabled(true);
}

void TSubControllerEditUtility::PresentEditMode()
{
    view->lblTitle->setText(QStringLiteral("Edit %1 Vendor").arg(dto->fuelType));
    bool isManualEntries = false;
    const QStringList vendors = GetValueListStrings(
        GApplication ? GApplication->CurrentProgram() : nullptr, kFuelProviderPrefix + dto->fuelType, isManualEntries);
    view->cbVendor->addItems(vendors);
    view->ceVendor->addItems(vendors);
    if (!vendors.isEmpty() && isManualEntries) {
        vendorControl = VendorControl::ComboEdit;
        view->ceVendor->setCurrentText(dto->providerName);
    } else if (!vendors.isEmpty()) {
        vendorControl = VendorControl::Combo;
        view->cbVendor->setCurrentIndex(vendors.indexOf(dto->providerName));
    } else {
        vendorControl = VendorControl::Edit;
        view->edtVendor->setText(dto->providerName);
    }
    view->edtVendor->setVisible(vendorControl == VendorControl::Edit);
    view->cbVendor->setVisible(vendorControl == VendorControl::Combo);
    view->ceVendor->setVisible(vendorControl == VendorControl::ComboEdit);

    view->EdtAccount->setText(dto->accountNumber);
    // A date the box cannot hold (a server's year 1) is no date to the person, as 0 is.
    if (dto->jsonData->date.isZero() || dto->jsonData->date.date() < view->edtDate->minimumDate()) {
        view->edtDate->setDate(QDate::currentDate());
        view->edtDate->SetShownEmpty(true);
    } else {
        view->edtDate->setDate(dto->jsonData->date.date());
    }
    view->EdtAnnualCost->setText(FloatToText(dto->annualCost));
    view->edtAnnualUsage->setText(FloatToText(dto->annualUsage));
    view->EdtUnitCost->setText(FloatToText(dto->unitCost));
    view->EdtPeakUnitCost->setText(FloatToText(dto->unitCostPeak));
    view->edtFuelUnit->setText(dto->fuelUnit);
    // Months that did not read are no zeros: their boxes stay empty and the stored text is kept
    // unless the person types months.
    if (!dto->monthlyDataRead) {
        const QString why = QStringLiteral("The monthly data of this utility do not read: the months are shown empty "
                                           "and kept as stored unless you type them.");
        view->lblNotice->setText(notice.isEmpty() ? why : notice + QLatin1Char('\n') + why);
        view->lblNotice->setVisible(true);
        return;
    }
    for (int month = 0; month < 12; ++month) {
        view->monthCosts[month]->setText(FloatToText(dto->jsonData->monthlyCosts.at(month)));
        view->monthUsages[month]->setText(FloatToText(dto->jsonData->monthlyUsages.at(month)));
    }
}

void TSubControllerEditUtility::DoOnVendorChange()
{
    const int index = view->cbVendor->currentIndex();
    if (!possibleNewVendors || index < 0 || index >= possibleNewVendors->size())
        return;
    const QString valueListName = possibleNewVendors->at(index).section(QLatin1Char('='), 1);
    dto->fuelType = valueListName;
    dto->fuelType.remove(kFuelProviderPrefix);
    view->lblTitle->setText(QStringLiteral("Add %1 Vendor").arg(dto->fuelType));
}

void TSubControllerEditUtility::DoOnChangeCost()
{
    QLineEdit *cost = view->EdtAnnualCost;
    QLineEdit *usage = view->edtAnnualUsage;
    QLineEdit *unitCost = view->EdtUnitCost;
    const int notGiven = int(isNotGiven(cost)) + int(isNotGiven(usage)) + int(isNotGiven(unitCost));
    if (notGiven != 1)
        return;
    // The missing one from the other two; a divisor of zero, in any spelling, or a text that is
    // no number computes nothing, so no field ever shows "inf" or "nan".
    auto compute = [](QLineEdit *target, const QLineEdit *a, const QLineEdit *b, bool divide) {
        double x = 0;
        double y = 0;
        if (!readNumber(a, x) || !readNumber(b, y) || x < 0 || y < 0)
            return;
        if (divide && y == 0)
            return;
        const double result = divide ? x / y : x * y;
        if (std::isfinite(result))
            target->setText(FloatToText(result));
    };
    if (isNotGiven(cost))
        compute(cost, unitCost, usage, false);
    else if (isNotGiven(usage))
        compute(usage, cost, unitCost, true);
    else
        compute(unitCost, cost, usage, true);
}

QString TSubControllerEditUtility::VendorText() const
{
    switch (vendorControl) {
    case VendorControl::Edit:
        return view->edtVendor->text();
    case VendorControl::Combo:
        // Nothing selected (a vendor missing from a closed list): the copy keeps its vendor.
        return view->cbVendor->currentIndex() < 0 ? dto->providerName : view->cbVendor->currentText();
    case VendorControl::ComboEdit:
        return view->ceVendor->currentText();
    }
    return dto->providerName;
}

void TSubControllerEditUtility::DoOk()
{
    if (IsClosed())
        return;
    struct Field {
        QString label;
        const QLineEdit *edit;
        double *target;
        bool required = false;
        double value = 0;
    };
    dto->jsonData->EnsureTwelveMonths();
    // The required Unit Cost is read first, so that Done with it empty names it and not a field
    // that was never touched.
    QList<Field> fields = { { QStringLiteral("Unit Cost"), view->EdtUnitCost, &dto->unitCost, true },
        { QStringLiteral("Annual Cost"), view->EdtAnnualCost, &dto->annualCost },
        { QStringLiteral("Annual Usage"), view->edtAnnualUsage, &dto->annualUsage },
        { QStringLiteral("Unit Cost Peak"), view->EdtPeakUnitCost, &dto->unitCostPeak } };
    for (int month = 0; month < 12; ++month) {
        const QString name = QString::fromLatin1(kMonthNames[size_t(month)]);
        fields.append({ name + QStringLiteral(" Cost"), view->monthCosts[month],
            &dto->jsonData->monthlyCosts.values()[month] });
        fields.append({ name + QStringLiteral(" Usage"), view->monthUsages[month],
            &dto->jsonData->monthlyUsages.values()[month] });
    }
    // A refused Done says why and leaves the dialog open; the inputs it refused are remembered.
    const auto refuse = [this](const QString &why) {
        refusedInputs = InputsShownIn(view);
        GDialogService().ShowMessage(why);
    };
    // Every number is read before anything is written, so a failed Done leaves the copy as it was.
    // Costs and usages are never negative. A box left as it was shown keeps the copy's number,
    // which the box may show rounded ("0.3" for 0.30000000000000004).
    for (Field &field : fields) {
        if (!field.edit->text().isEmpty() && numbersShown.value(field.edit) == field.edit->text()) {
            field.value = *field.target;
            continue;
        }
        // An optional field left empty holds no number, which the record keeps as 0.
        if (!field.required && field.edit->text().trimmed().isEmpty())
            continue;
        if (!readNumber(field.edit, field.value)) {
            refuse(QStringLiteral("Number conversion has failed in \"%1\". Please check numbers and punctuation.")
                       .arg(field.label));
            return;
        }
        if (field.value < 0) {
            refuse(QStringLiteral("\"%1\" cannot be negative.").arg(field.label));
            return;
        }
    }
    // A utility not stored yet is stored only with a vendor: Done refuses one without, rather than
    // listing a utility that leaving the screen would drop.
    const QString vendor = VendorText();
    if (dto->sourceUtility == nullptr && vendor.isEmpty()) {
        refuse(QStringLiteral("\"Vendor\" is a required field. Please choose a vendor."));
        return;
    }
    dto->isOkNewUtility = true;
    dto->accountNumber = view->EdtAccount->text();
    dto->fuelUnit = view->edtFuelUnit->text();
    // A date box left as it was shown keeps the copy's date: one shown empty is no date of today,
    // one shown with its date keeps the time the date was stored with.
    if (view->edtDate->IsShownEmpty() != dateShownEmpty || view->edtDate->date() != dateShown)
        dto->jsonData->date = DateTime::fromDateAndTime(view->edtDate->date());
    for (const Field &field : fields)
        *field.target = field.value;
    dto->providerName = vendor;
    view->btnDone->setEnabled(false);
    Close();
}

void TSubControllerEditUtility::CloseForOpenerLeaving()
{
    if (IsClosed())
        return;
    // Inputs whose Done was refused a moment ago (by the window's close) are not refused twice.
    if (InputsShownIn(view) != refusedInputs)
        DoLeave();
    if (!IsClosed())
        DoCancel();
}

void TSubControllerEditUtility::DoCancel()
{
    if (IsClosed())
        return;
    dto->isOkNewUtility = false;
    Close();
}

} // namespace kirn
