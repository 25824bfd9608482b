/*
 * Lets the user view and edit the time records of one item, kept as hours, minutes and a date per
 * installer. Prepare chooses where the records live, in the opener's target or in the item's
 * parsed history, and the other methods work on that list through timeRecords. CreateFrame adds an
 * empty record for each installer without one and fills the grid, whose row n shows record n. A
 * click on a row or on Add Record loads the edit fields and opens the editor panel; DoEditOk puts
 * the result into the list and refills the grid. DoOk reads the grid back into the records and
 * then commits them to the file.
 */
#include "screens/editors/sub_controller_installer_times.h"

#include "app/controls/palette.h"
#include "app/controls/rectangle.h"
#include "app/controls/veltrin_button.h"
#include "app/dialog_service.h"
#include "app/guarded_call.h"
#include "app/vo_application.h"
#include "helpers/error.h"
#include "helpers/guid_text.h"
#include "helpers/log.h"
#include "helpers/number_text.h"
#include "model/ibf_area_item.h"
#include "model/ibf_client_info.h"
#include "model/ibf_file.h"
#include "model/json/installation_models.h"
#include "model/json/stage_models.h"
#include "model/json/transformation.h"
#include "model/vo_settings.h"
#include "proposal/measures_engine.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>
#include <optional>

namespace kirn {

namespace {

using Col = TSubViewInstallerTimes::Column;

// Hours are decimal fractions and not clock times: 0.20 is 0.20 * 60 = 12 minutes.
const QString kTimeMessage = QStringLiteral(
    "The value %1 does not contain a valid time.\r\nValid times look like 1.5 (one hour and 30 minutes) or 0.20 (12 "
    "minutes).");
const QString kMinutesMessage
    = QStringLiteral("The value %1 does not contain valid minutes.\r\nValid minutes look like 30 (30 minutes).");

// Rounded half away from zero as the decimal text reads: 1.255 becomes 1.26 although the binary
// value lies a little below.
double roundTo(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    // For 1.255 and two decimals the product is just under 125.5 and would round to 125. The tiny
    // factor lifts it over the half, so it rounds to 126 and gives 1.26. Being a factor, it pushes
    // negative values away from zero as well.
    return std::round(value * scale * (1 + 1e-12)) / scale;
}

QString hoursText(double hours)
{
    return QLocale::c().toString(roundTo(hours, 2), 'f', 2);
}

// Whole minutes: 12.5 becomes "13".
QString minutesText(double minutes)
{
    return QLocale::c().toString(roundTo(minutes, 0), 'f', 0);
}

// The empty text is 0; a text that is not a number gives none.
std::optional<double> editNumber(const QString &text)
{
    if (text.trimmed().isEmpty())
        return 0.0;
    bool ok = false;
    const double value = TextToFloat(text, &ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

TVeltrinButton *barButton(QWidget *parent, const char *name, const QString &text)
{
    auto *button = new TVeltrinButton(parent);
    button->setObjectName(QString::fromUtf8(name));
    button->setText(text);
    button->SetBackgroundColor(kLightGrey);
    button->SetShowFill(true);
    // At least 64 wide, otherwise the text's width plus 24 pixels: a text 90 wide gives 114.
    button->setFixedSize(qMax(64, button->fontMetrics().horizontalAdvance(text) + 24), 40);
    return button;
}

// Empty when there is no application, no settings or no stored ID. Callers that compare against it
// have to allow for that, as ShowEditor does.
QString userID()
{
    const TVOSettings *settings = GApplication ? GApplication->Settings() : nullptr;
    return settings ? settings->UserID().valueOrDefault() : QString();
}

} // namespace

TSubViewInstallerTimes::TSubViewInstallerTimes(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("TSubViewInstallerTimes"));
    // The selector names this one frame because labels and tables are QFrames too and would
    // otherwise take the white background as well.
    setStyleSheet(QStringLiteral("QFrame#TSubViewInstallerTimes { background: white; }"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 10, 16, 10);
    lblTitle = new QLabel(this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblTitle->setWordWrap(true);
    QFont titleFont = lblTitle->font();
    titleFont.setPixelSize(18);
    lblTitle->setFont(titleFont);
    column->addWidget(lblTitle);

    // The columns stand in the order of the Column enum; the header labels here and the texts in
    // FillGrid have to keep that order.
    sgItems = new QTableWidget(0, 4, this);
    sgItems->setObjectName(QStringLiteral("sgItems"));
    sgItems->setHorizontalHeaderLabels({ QStringLiteral("Name"), QStringLiteral("Duration [hours]"),
        QStringLiteral("Duration [minutes]"), QStringLiteral("Date") });
    QFont gridFont = sgItems->font();
    gridFont.setPixelSize(18);
    sgItems->setFont(gridFont);
    sgItems->verticalHeader()->hide();
    sgItems->verticalHeader()->setDefaultSectionSize(40);
    sgItems->setAlternatingRowColors(true);
    sgItems->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Cells cannot be typed into; values change through the editor panel, which checks them first.
    sgItems->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgItems->horizontalHeader()->setSectionResizeMode(Col::scName, QHeaderView::Stretch);
    for (int c : { Col::scDuration, Col::scDurationMinutes, Col::scDate })
        sgItems->setColumnWidth(c, 110);
    sgItems->horizontalHeader()->setMinimumSectionSize(50);
    column->addWidget(sgItems, 1);

    auto *bottom = new QHBoxLayout;
    btnAddTime = barButton(this, "btnAddTime", QStringLiteral("Add Record"));
    bottom->addWidget(btnAddTime);
    bottom->addStretch(1);
    btnDone = barButton(this, "btnDone", QStringLiteral("Done"));
    bottom->addWidget(btnDone);
    column->addLayout(bottom);

    // The editor is a child of the view but in none of its layouts, so that it can cover the grid
    // and buttons. resizeEvent gives it its size.
    rectEditor = new QWidget(this);
    rectEditor->setObjectName(QStringLiteral("rectEditor"));
    rectEditor->setAttribute(Qt::WA_StyledBackground, true);
    rectEditor->setStyleSheet(
        QStringLiteral("QWidget#rectEditor { background: %1; }").arg(StyleSheetColor(0x80E0E0E0)));
    auto *outer = new QVBoxLayout(rectEditor);
    outer->setContentsMargins(20, 20, 20, 20);
    auto *panel = new Rectangle(rectEditor);
    panel->SetFill(kWhite);
    outer->addWidget(panel);
    // The stretch keeps the white panel at the top of the covered area.
    outer->addStretch(1);
    auto *inner = new QVBoxLayout(panel);
    inner->setContentsMargins(20, 20, 20, 20);
    auto *form = new QFormLayout;
    cbEditName = new QComboBox(panel);
    cbEditName->setObjectName(QStringLiteral("cbEditName"));
    form->addRow(QStringLiteral("Name"), cbEditName);
    deEditDate = new QDateEdit(panel);
    deEditDate->setObjectName(QStringLiteral("deEditDate"));
    deEditDate->setCalendarPopup(true);
    form->addRow(QStringLiteral("Date"), deEditDate);
    edtEditMinutes = new QLineEdit(panel);
    edtEditMinutes->setObjectName(QStringLiteral("edtEditMinutes"));
    form->addRow(QStringLiteral("Duration (minutes)"), edtEditMinutes);
    edtEditHours = new QLineEdit(panel);
    edtEditHours->setObjectName(QStringLiteral("edtEditHours"));
    form->addRow(QStringLiteral("Duration (hours)"), edtEditHours);
    // The pattern lets through digits and points, and also an empty field, but no sign or comma.
    // It does not ensure a number, since 1.2.3 matches too, so DoEditOk still checks the parsed
    // result. Each validator belongs to its field and is deleted with it.
    for (QLineEdit *edit : { edtEditMinutes, edtEditHours }) {
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), edit));
        edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    }
    inner->addLayout(form);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnEditCancel = barButton(panel, "btnEditCancel", QStringLiteral("Cancel"));
    buttons->addWidget(btnEditCancel);
    btnEditOk = barButton(panel, "btnEditOk", QStringLiteral("Done"));
    buttons->addWidget(btnEditOk);
    inner->addLayout(buttons);
    rectEditor->hide();
}

// No layout manages the editor panel, so it is fitted to the full view here on each resize, also
// while hidden.
void TSubViewInstallerTimes::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    rectEditor->setGeometry(rect());
}

TSubControllerInstallerTimes::TSubControllerInstallerTimes(QObject *parent)
    : TSubDialog(parent)
{
}

// Defined here, where the model types held by the unique_ptr members are complete; the header only
// declares them.
TSubControllerInstallerTimes::~TSubControllerInstallerTimes() = default;

// Runs before CreateFrame, which relies on timeRecords and installerIDs being set. File and item
// must both be given.
void TSubControllerInstallerTimes::Prepare()
{
    TIBF_File *file = dto.currentFile;
    TIBF_AreaItem *item = dto.currentAreaItem;
    if (file == nullptr || item == nullptr)
        throw Error(QStringLiteral("Installer times: no file or item"));
    const TEnumFileType type = file->FileType();
    isCallbackFileNoTransformations = type == TEnumFileType::CallbackNoTransformations;
    isTransformationFile = type == TEnumFileType::SiteAssessmentData || type == TEnumFileType::ProposalData
        || type == TEnumFileType::InstallationData || type == TEnumFileType::VerificationData;
    // Unreadable texts raise here, before anything could be written over them.
    fileConfigItems = JSONModel_FileConfigItems::FromString(file->Configuration().valueOrDefault());
    // The reference points into fileConfigItems, which is a member so that the installer list
    // taken from it below stays valid while the dialog lives.
    const JSONModel_FileConfigItem &configItem = fileConfigItems->GetEnsuredStage(fileConfigItems->GetLastStageID());
    // The records belong to the target only if four things hold together: the item is a
    // recommended one, the file is of one of the types above, its stage forces installer mode and
    // a target was given. If one fails, the item's history is used.
    recordsInTarget
        = dto.isTransformation && isTransformationFile && configItem.isForceInstallerMode && dto.target != nullptr;
    if (recordsInTarget) {
        // Points straight into the opener's object, which therefore has to outlive the dialog;
        // edits show there before Done.
        timeRecords = &dto.target->timeRecords;
    } else {
        // The history is parsed into a copy of the dialog's own, and DoOk turns it back into text
        // for the item.
        aiHistory = JSONModel_AreaItemHistoryItems::FromString(item->History().valueOrDefault());
        timeRecords = &aiHistory->GetEnsuredStage(GApplication->GetLastFileStageID()).timeRecords;
    }
    if (configItem.installerIDs) {
        installerIDs = configItem.installerIDs.get();
    } else {
        // An empty list takes the place of a missing one, so that the loops over installerIDs need
        // no null check.
        ownInstallerIDs = std::make_unique<JSONModel_InstallerIDs>();
        installerIDs = ownInstallerIDs.get();
    }
}

QWidget *TSubControllerInstallerTimes::CreateFrame(QWidget *overlay)
{
    view = new TSubViewInstallerTimes(overlay);
    TIBF_File *file = dto.currentFile;
    TIBF_AreaItem *item = dto.currentAreaItem;

    const TIBF_ClientInfo *client = file->ClientInfo();
    // A file without client information has no company to name.
    const QString company = client ? client->Company() : QString();
    const QString itemName = dto.isTransformation ? dto.name : item->Name();
    // Both values go into a single arg call, so an item name that itself contains "%2" is not
    // mistaken for a placeholder.
    view->lblTitle->setText((isCallbackFileNoTransformations ? QStringLiteral("Callback Installer Times for %1 @ %2")
                                                             : QStringLiteral("Installer Times for %1 @ %2"))
                                .arg(itemName, company));

    // Every installer has a record to fill in: the signed-in user first.
    QStringList ids { userID() };
    for (const auto &installer : installerIDs->items)
        ids.append(installer->id);
    for (const QString &id : std::as_const(ids)) {
        bool found = false;
        for (const auto &record : *timeRecords)
            found = found || record->userID == id;
        if (found)
            continue;
        JSONModel_TimeRecord &record = timeRecords->appendNew();
        // Leaves out the first character and keeps the next 36, the length of a GUID with its
        // hyphens but without braces.
        record.id = GuidToText(NewGuid()).mid(1, 36);
        record.userID = id;
        record.duration = 0;
        record.durationMinutes = 0;
        record.date = DateTime::currentLocal();
    }
    FillGrid();

    connect(view->btnDone, &QAbstractButton::clicked, this,
        [this] { GuardedCall(QStringLiteral("TSubControllerInstallerTimes.DoOk"), [this] { DoOk(); }); });
    connect(view->btnAddTime, &QAbstractButton::clicked, this,
        [this] { GuardedCall(QStringLiteral("TSubControllerInstallerTimes.DoAddTime"), [this] { DoAddTime(); }); });
    connect(view->btnEditOk, &QAbstractButton::clicked, this,
        [this] { GuardedCall(QStringLiteral("TSubControllerInstallerTimes.DoEditOk"), [this] { DoEditOk(); }); });
    connect(view->btnEditCancel, &QAbstractButton::clicked, this, [this] { DoEditCancel(); });
    // Qt reports the row first, while the handler takes the column first, hence the swapped
    // arguments.
    connect(view->sgItems, &QTableWidget::cellClicked, this, [this](int row, int column) {
        GuardedCall(QStringLiteral("TSubControllerInstallerTimes.DoOnSGItemCellClick"),
            [&] { DoOnSGItemCellClick(column, row); });
    });
    return view;
}

// The signed-in user's name comes from the settings, even if the installer list has an entry with
// the same ID. Other IDs are looked up in the list. A full name is shown with the login name in
// brackets, and without a full name the login name stands alone.
QString TSubControllerInstallerTimes::GetNameForID(const QString &installerID) const
{
    const TVOSettings *settings = GApplication ? GApplication->Settings() : nullptr;
    if (settings && installerID == settings->UserID().valueOrDefault()) {
        const QString fullName = settings->FullName().valueOrDefault();
        return fullName.isEmpty() ? settings->Username()
                                  : QStringLiteral("%1 (%2)").arg(fullName, settings->Username());
    }
    // The method is public and the pointer is null until Prepare has run.
    if (installerIDs) {
        for (const auto &installer : installerIDs->items) {
            if (installer->id == installerID)
                return installer->fullName.isEmpty()
                    ? installer->name
                    : QStringLiteral("%1 (%2)").arg(installer->fullName, installer->name);
        }
    }
    return QStringLiteral("Unknown Installer");
}

// Rebuilds the grid from the records so that row n shows record n. The cell click, editRow and
// DoOk all use the row as an index into timeRecords, so sorting or filtering the grid would attach
// values to the wrong record.
void TSubControllerInstallerTimes::FillGrid()
{
    QTableWidget *grid = view->sgItems;
    grid->setRowCount(static_cast<int>(timeRecords->size()));
    int row = 0;
    for (const auto &record : *timeRecords) {
        const QString texts[] = { GetNameForID(record->userID), hoursText(record->duration),
            minutesText(record->durationMinutes), QLocale().toString(record->date.date(), QLocale::ShortFormat) };
        // The grid takes ownership of the new item and deletes the one it replaces.
        for (int c = 0; c < 4; ++c)
            grid->setItem(row, c, new QTableWidgetItem(texts[c]));
        ++row;
    }
    // At least 110 wide, and wide enough for the header and the texts in the grid's large font.
    for (int c : { Col::scDuration, Col::scDurationMinutes, Col::scDate }) {
        // A text 120 wide needs 136 with its margin and widens the column to that; a text 50 wide
        // leaves it at 110 unless the header needs more.
        int width = qMax(110, grid->horizontalHeader()->sectionSizeHint(c));
        for (int r = 0; r < grid->rowCount(); ++r)
            width = qMax(width, grid->fontMetrics().horizontalAdvance(grid->item(r, c)->text()) + 16);
        grid->setColumnWidth(c, width);
    }
}

// Loads the edit fields for a new record. The cleared installer ID makes ShowEditor select no
// name, so the user has to pick one before DoEditOk accepts the entry.
void TSubControllerInstallerTimes::DoAddTime()
{
    editInstallerID.clear();
    editHours = 0;
    editMinutes = 0;
    editDate = DateTime::currentLocal();
    editAddItem = true;
    editRow = -1;
    ShowEditor();
}

void TSubControllerInstallerTimes::DoOnSGItemCellClick(int column, int row)
{
    Q_UNUSED(column);
    if (row < 0 || row >= timeRecords->size())
        return;
    const JSONModel_TimeRecord &record = *timeRecords->at(row);
    editRow = row;
    editInstallerID = record.userID;
    // The editor starts from the numbers as the grid shows them: a stored 0.333 hours is offered
    // as 0.33. A text that does not parse counts as 0.
    const auto cellNumber = [this, row](int c) {
        bool ok = false;
        const double value = TextToFloat(view->sgItems->item(row, c)->text(), &ok);
        return ok ? value : 0.0;
    };
    editHours = cellNumber(Col::scDuration);
    editMinutes = cellNumber(Col::scDurationMinutes);
    // The record's own date: the short date text of the grid may drop the century.
    editDate = record.date;
    editAddItem = false;
    ShowEditor();
}

// Fills the panel from the edit fields, so these must be set first. Entry 0 of the combo box is
// the signed-in user and entry i + 1 is installer i; DoEditOk reverses this mapping and has to
// match it.
void TSubControllerInstallerTimes::ShowEditor()
{
    QComboBox *names = view->cbEditName;
    names->clear();
    names->addItem(GetNameForID(userID()));
    for (const auto &installer : installerIDs->items)
        names->addItem(GetNameForID(installer->id));
    // -1 leaves the combo box without a selection, for a new record or an installer no longer
    // listed. The check for an empty ID matters when nobody is signed in: both IDs are then empty
    // and would match.
    int selected = -1;
    if (!editInstallerID.isEmpty() && editInstallerID == userID())
        selected = 0;
    // Skipped when entry 0 already fits, so a user who is also in the list is shown as entry 0.
    // The second installer, i = 1, gives entry 2.
    for (qsizetype i = 0; selected != 0 && i < installerIDs->items.size(); ++i) {
        if (installerIDs->items.at(i)->id == editInstallerID)
            selected = static_cast<int>(i) + 1;
    }
    names->setCurrentIndex(selected);
    view->edtEditHours->setText(hoursText(editHours));
    view->edtEditMinutes->setText(minutesText(editMinutes));
    view->deEditDate->setDate(editDate.date());
    view->rectEditor->show();
    // Puts the panel in front of the grid and buttons it covers.
    view->rectEditor->raise();
}

// Checks the input before any record is touched; after a message the panel stays open with the
// text as typed. Hours and minutes are stored as two separate values, and neither is calculated
// from the other.
void TSubControllerInstallerTimes::DoEditOk()
{
    const QString hoursInput = view->edtEditHours->text();
    const QString minutesInput = view->edtEditMinutes->text();
    const std::optional<double> hours = editNumber(hoursInput);
    if (!hours) {
        GDialogService().ShowMessage(kTimeMessage.arg(hoursInput));
        return;
    }
    const std::optional<double> minutes = editNumber(minutesInput);
    if (!minutes) {
        GDialogService().ShowMessage(kMinutesMessage.arg(minutesInput));
        return;
    }
    // Stored as the grid shows them, so that Done finds them unchanged and keeps the picked date.
    editHours = roundTo(*hours, 2);
    editMinutes = roundTo(*minutes, 0);
    const QDate picked = view->deEditDate->date();
    // Only a different day changes the date, and the time of day is kept: a record of 14:30 moved
    // to the day before still reads 14:30.
    if (picked != editDate.date())
        editDate = DateTime::fromDateAndTime(picked, editDate.toQDateTime().time());
    if (editAddItem) {
        // A name is needed for new records only, since an existing record keeps its installer.
        const int index = view->cbEditName->currentIndex();
        if (index < 0) {
            GDialogService().ShowMessage(QStringLiteral("Please select an installer."));
            return;
        }
        JSONModel_TimeRecord &record = timeRecords->appendNew();
        record.id = GuidToText(NewGuid()).mid(1, 36);
        // Entry 0 is the signed-in user; entry 3 is the installer at position 2 of the list.
        record.userID = index == 0 ? userID() : installerIDs->items.at(index - 1)->id;
        record.duration = editHours;
        record.durationMinutes = editMinutes;
        record.date = editDate;
    } else if (editRow >= 0 && editRow < timeRecords->size()) {
        // The installer of a record stays whatever the combo box shows.
        JSONModel_TimeRecord &record = *timeRecords->at(editRow);
        record.duration = editHours;
        record.durationMinutes = editMinutes;
        record.date = editDate;
    }
    // The grid has to follow the records at once, because DoOk reads its texts back and would
    // otherwise overwrite the edit with the old values.
    FillGrid();
    view->rectEditor->hide();
}

// The records are untouched, and the leftover edit fields do no harm: DoAddTime and the cell click
// set them anew before the panel opens again.
void TSubControllerInstallerTimes::DoEditCancel()
{
    view->rectEditor->hide();
}

// Takes the grid's texts over into the records, then writes them to where Prepare found them.
// Nothing reaches the file until each row has been read as numbers.
void TSubControllerInstallerTimes::DoOk()
{
    if (IsClosed())
        return;
    // Blocks a second press while the records are saved; the error exits below enable the button
    // again so that the user can retry.
    view->btnDone->setEnabled(false);
    QTableWidget *grid = view->sgItems;
    for (int row = 0; row < grid->rowCount() && row < timeRecords->size(); ++row) {
        JSONModel_TimeRecord &record = *timeRecords->at(row);
        bool ok = false;
        const QString hoursInput = grid->item(row, Col::scDuration)->text();
        const double hours = TextToFloat(hoursInput, &ok);
        if (!ok) {
            GDialogService().ShowMessage(kTimeMessage.arg(hoursInput));
            view->btnDone->setEnabled(true);
            return;
        }
        // A changed duration dates the record to now. A value entered in the editor was rounded
        // the way the grid shows it, so 1.26 meets 1.26 here and the record keeps its date.
        if (hours != record.duration)
            record.date = DateTime::currentLocal();
        record.duration = hours;
        const QString minutesInput = grid->item(row, Col::scDurationMinutes)->text();
        const double minutes = TextToFloat(minutesInput, &ok);
        if (!ok) {
            GDialogService().ShowMessage(kMinutesMessage.arg(minutesInput));
            view->btnDone->setEnabled(true);
            return;
        }
        if (minutes != record.durationMinutes)
            record.date = DateTime::currentLocal();
        record.durationMinutes = minutes;
    }
    if (recordsInTarget) {
        // The target lives in the opener's engine: written into the file before the commit.
        if (dto.measureEngine != nullptr)
            dto.measureEngine->UpdateFile();
        else
            Log(ltExcept,
                QStringLiteral("Installer times: no engine was given; the records of %1 wait for the "
                               "opener's next commit")
                    .arg(dto.name));
    } else {
        // The complete history goes back as one text, including the stages this dialog did not
        // edit.
        dto.currentAreaItem->SetHistory(aiHistory->ToString());
    }
    // Common to both branches: the records must be in the file before it is marked as changed and
    // saved.
    GApplication->MarkCurrentFileAsChanged();
    GApplication->SaveAnchor();
    Close();
}

} // namespace kirn
