/*
 * Shows the materials planned in the last stage of a file's configuration, with the lost and used
 * quantities from the file's history and a tick per material kept in the device's file state.
 * CreateFrame parses these sources and fills the grid, whose cells then hold the working values.
 * Clicking a cell outside the tick column opens a detail panel that edits the same row and copies
 * its texts back to the grid when closed. DoOk sends the grid through WriteGrid into the parsed
 * models and from there into the file and the file state. The pointer to the lost materials leads
 * into the parsed history, so that history must outlive its use.
 */
#include "screens/editors/sub_controller_material_list.h"

#include "app/controls/palette.h"
#include "app/controls/rectangle.h"
#include "app/controls/veltrin_button.h"
#include "app/dialog_service.h"
#include "app/file_state_marks.h"
#include "app/guarded_call.h"
#include "app/vo_application.h"
#include "helpers/error.h"
#include "helpers/log.h"
#include "helpers/number_text.h"
#include "model/ibf_client_info.h"
#include "model/ibf_file.h"
#include "model/json/installation_models.h"
#include "model/json/json_marshaller.h"
#include "model/json/stage_models.h"
#include "model/vo_settings.h"
#include "screens/editors/dialog_frame_rows.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <optional>

namespace kirn {

namespace {

using Col = TSubViewMaterialList::Column;

const QString kUnreadable = QStringLiteral("The material list of this file could not be read.");

QLineEdit *detailEdit(QWidget *parent, QFormLayout *form, const char *name, const char *label, bool readOnly)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromUtf8(name));
    edit->setReadOnly(readOnly);
    form->addRow(QString::fromUtf8(label), edit);
    return edit;
}

// A decimal written with "."; none for the empty text, and also for a text that is not a number
// (ok is then false).
std::optional<double> optionalNumber(const QString &text, bool *ok = nullptr)
{
    // Set before the empty test, so that an empty text counts as valid: "" gives none with ok
    // true, while "1.7" gives 1.7 with ok true.
    if (ok)
        *ok = true;
    if (text.trimmed().isEmpty())
        return std::nullopt;
    bool read = false;
    const double value = TextToFloat(text, &read);
    if (ok)
        *ok = read;
    return read ? std::optional<double>(value) : std::nullopt;
}

} // namespace

// Builds the title row, the grid and the detail panel. The panel is not added to the column
// layout, because it has to lie over the grid; resizeEvent gives it its place.
TSubViewMaterialList::TSubViewMaterialList(QWidget *parent)
    : QFrame(parent)
{
    QVBoxLayout *column = SetUpDialogFrame(this, QStringLiteral("TSubViewMaterialList"), kWhite);
    AddTitleAndDoneRow(this, column, QString(), lblTitle, btnDone);

    sgItems = new QTableWidget(0, 10, this);
    sgItems->setObjectName(QStringLiteral("sgItems"));
    // The labels follow the order of the Column values, by which the cells are addressed; a new
    // column has to be added in both places and in the count above.
    sgItems->setHorizontalHeaderLabels({ QString(), QStringLiteral("Qty"), QStringLiteral("Unit"),
        QStringLiteral("Name"), QStringLiteral("Bin Loc."), QStringLiteral("SKU"), QStringLiteral("Location"),
        QStringLiteral("Lost Qty"), QStringLiteral("Reason"), QStringLiteral("Used Qty") });
    // The reason has no visible column, but its cell still carries the text between the detail
    // panel, the grid and WriteGrid.
    sgItems->setColumnHidden(scLostReason, true);
    sgItems->setAlternatingRowColors(true);
    sgItems->verticalHeader()->hide();
    sgItems->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    sgItems->setEditTriggers(QAbstractItemView::AllEditTriggers);
    column->addWidget(sgItems, 1);

    rectDetail = new QWidget(this);
    rectDetail->setObjectName(QStringLiteral("rectDetail"));
    rectDetail->setAttribute(Qt::WA_StyledBackground, true);
    // The selector names this one widget, so the background does not spread to the fields inside
    // the panel.
    rectDetail->setStyleSheet(
        QStringLiteral("QWidget#rectDetail { background: %1; }").arg(StyleSheetColor(0x80E0E0E0)));
    auto *outer = new QVBoxLayout(rectDetail);
    outer->setContentsMargins(20, 20, 20, 20);
    rectDetailBackground = new Rectangle(rectDetail);
    rectDetailBackground->SetFill(kPaleYellow);
    rectDetailBackground->SetStroke(kGrey, Qt::TopEdge | Qt::LeftEdge | Qt::BottomEdge | Qt::RightEdge);
    rectDetailBackground->SetStrokeThickness(3);
    outer->addWidget(rectDetailBackground);
    auto *inner = new QVBoxLayout(rectDetailBackground);
    inner->setContentsMargins(20, 20, 20, 20);
    auto *form = new QFormLayout;
    edtDetailName = detailEdit(rectDetailBackground, form, "edtDetailName", "Name", true);
    EdtDetailBinLocation = detailEdit(rectDetailBackground, form, "EdtDetailBinLocation", "Bin Location", true);
    EdtDetailLocation = detailEdit(rectDetailBackground, form, "EdtDetailLocation", "Location", true);
    EdtDetailSKU = detailEdit(rectDetailBackground, form, "EdtDetailSKU", "SKU", true);
    EdtDetailUnit = detailEdit(rectDetailBackground, form, "EdtDetailUnit", "Unit", true);
    edtDetailQuantity = detailEdit(rectDetailBackground, form, "edtDetailQuantity", "Quantity", true);
    EdtDetailQuantityUsed = detailEdit(rectDetailBackground, form, "EdtDetailQuantityUsed", "Quantity Used*", false);
    EdtDetailReason = detailEdit(rectDetailBackground, form, "EdtDetailReason", "Reason*", false);
    EdtDetailLostQuantity = detailEdit(rectDetailBackground, form, "EdtDetailLostQuantity", "Quantity Lost*", false);
    for (QLineEdit *quantity : { EdtDetailQuantityUsed, EdtDetailLostQuantity }) {
        // This keeps out letters and signs, so the -1 that stands for "no quantity" cannot be
        // typed here. It still lets through texts such as "1.2.3" or a lone ".", which is why the
        // texts are parsed again later.
        quantity->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), quantity));
        quantity->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    }
    inner->addLayout(form);
    auto *foot = new QHBoxLayout;
    lblEditable = new QLabel(QStringLiteral("*could be edited"), rectDetailBackground);
    foot->addWidget(lblEditable, 1);
    btnCloseDetail = new TVeltrinButton(rectDetailBackground);
    btnCloseDetail->setObjectName(QStringLiteral("btnCloseDetail"));
    btnCloseDetail->setText(QStringLiteral("Ok"));
    btnCloseDetail->SetBackgroundColor(kLightGrey);
    btnCloseDetail->SetShowFill(true);
    btnCloseDetail->setFixedSize(64, 40);
    foot->addWidget(btnCloseDetail);
    inner->addLayout(foot);
    inner->addStretch(1);
    // The panel stays hidden until ItemsCellClick has filled it for a row.
    rectDetail->hide();
}

void TSubViewMaterialList::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    // The detail panel covers the whole frame.
    rectDetail->setGeometry(rect());
}

TSubControllerMaterialList::TSubControllerMaterialList(QObject *parent)
    : TSubDialog(parent)
{
}

// Defined here, where the included model headers make the held types complete, as destroying them
// needs.
TSubControllerMaterialList::~TSubControllerMaterialList() = default;

// A cell that was never set has no item and reads as an empty text, so callers need no null check.
QString TSubControllerMaterialList::Cell(int row, int column) const
{
    const QTableWidgetItem *cell = view->sgItems->item(row, column);
    return cell ? cell->text() : QString();
}

void TSubControllerMaterialList::SetCell(int row, int column, const QString &text)
{
    auto *cell = new QTableWidgetItem(text);
    // Only the lost and used quantities are edited in the grid.
    if (column != Col::scLostQty && column != Col::scUsedQty)
        cell->setFlags(cell->flags() & ~Qt::ItemIsEditable);
    // The table takes ownership of the new item and deletes the one it replaces, so a pointer to
    // the earlier item of this cell must not be kept across the call.
    view->sgItems->setItem(row, column, cell);
}

QWidget *TSubControllerMaterialList::CreateFrame(QWidget *overlay)
{
    view = new TSubViewMaterialList(overlay);
    TIBF_File *file = dto.currentFile;
    const TIBF_ClientInfo *client = file ? file->ClientInfo() : nullptr;
    // A file without client information has no company to name.
    view->lblTitle->setText(QStringLiteral("Material List for %1").arg(client ? client->Company() : QString()));
    connect(view->btnDone, &QAbstractButton::clicked, this,
        [this] { GuardedCall(QStringLiteral("TSubControllerMaterialList.DoOk"), [this] { DoOk(); }); });
    connect(view->btnCloseDetail, &QAbstractButton::clicked, this, [this] {
        GuardedCall(QStringLiteral("TSubControllerMaterialList.DoDetailCloseClick"), [this] { DoDetailCloseClick(); });
    });
    connect(view->sgItems, &QTableWidget::cellClicked, this, [this](int row, int column) {
        // The table's signal gives the row first, while the handler takes the column first; both
        // are ints, so the compiler would not notice a swap.
        GuardedCall(QStringLiteral("TSubControllerMaterialList.ItemsCellClick"), [&] { ItemsCellClick(column, row); });
    });
    // Without a file the frame appears with an empty grid, and DoOk merely closes it.
    if (file == nullptr)
        return view;
    shown.Watch(file);

    try {
        fileHistoryItems = JSONModel_FileHistoryItems::FromString(file->History().valueOrDefault());
        fileConfigItems = JSONModel_FileConfigItems::FromString(file->Configuration().valueOrDefault());
    } catch (const Error &error) {
        // Writing on Done would replace what could not be read: nothing is offered.
        Log(ltExcept,
            QStringLiteral("Material list: the file's history or configuration is not readable: %1")
                .arg(error.message()));
        // Both are dropped even if just the second failed to parse, because DoOk takes the missing
        // history as the sign that nothing may be written.
        fileHistoryItems.reset();
        fileConfigItems.reset();
        GDialogService().ShowMessage(kUnreadable);
        // The view has still to be returned to the caller, so the closing waits for the next pass
        // of the event loop.
        QTimer::singleShot(0, this, [this] { Close(); });
        return view;
    }
    // The history entry is that of the application's last file stage, whereas the materials below
    // come from the last stage of the configuration itself. The two stage ids are looked up
    // separately.
    JSONModel_FileHistoryItem &history = fileHistoryItems->GetEnsuredStage(GApplication->GetLastFileStageID());
    if (!history.lostMaterial)
        history.lostMaterial = std::make_unique<JSONModel_LostMaterials>();
    // A plain pointer into fileHistoryItems, which owns the object: what WriteGrid sets through it
    // is included when the history is turned back into text.
    lostMaterials = history.lostMaterial.get();
    const JSONModel_FileConfigItem &configItem = fileConfigItems->GetEnsuredStage(fileConfigItems->GetLastStageID());

    checkStates = std::make_unique<TMaterialCheckStates>();
    if (const TVOFileState *fso = FindFileStateObjectForFile(file)) {
        try {
            JsonStringToObject(fso->InstallationCheckListState().valueOrDefault(), *checkStates);
        } catch (const Error &error) {
            Log(ltExcept,
                QStringLiteral("Material list: the ticks of this device are not readable: %1").arg(error.message()));
            // Parsing may have filled the object in part before it failed, so a fresh one replaces
            // it. Unlike an unreadable history, this does not stop the dialog: the list opens
            // without the stored ticks.
            checkStates = std::make_unique<TMaterialCheckStates>();
        }
    }

    QTableWidget *grid = view->sgItems;
    grid->setRowCount(0);
    if (configItem.additionalMaterials) {
        const auto &materials = configItem.additionalMaterials->items;
        grid->setRowCount(static_cast<int>(materials.size()));
        int row = 0;
        for (const auto &material : materials) {
            const bool checked = checkStates->GetOrAddState(material->name);
            auto *check = new QTableWidgetItem;
            // Enabled but not user-checkable, so Qt does not toggle the box itself. ItemsCellClick
            // does it for a click anywhere in the cell; with both at work, a click on the box
            // would toggle it twice.
            check->setFlags(Qt::ItemIsEnabled);
            check->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
            grid->setItem(row, Col::scCheck, check);
            SetCell(row, Col::scQty, FloatToText(material->quantity));
            SetCell(row, Col::scUnit, material->funit);
            SetCell(row, Col::scName, material->name);
            SetCell(row, Col::scLoc, material->binLocation);
            SetCell(row, Col::scSKU, material->sku);
            SetCell(row, Col::scLocation, material->location);
            const JSONModel_LostMaterial *lost = lostMaterials->GetLostMaterial(material->name);
            // In the model -1 means that no quantity was entered, and it is shown as an empty
            // cell. A stored 0 is a real value and stays visible.
            auto quantityText = [](double value) { return value == -1 ? QString() : FloatToText(value); };
            SetCell(row, Col::scLostQty, lost ? quantityText(lost->quantity) : QString());
            SetCell(row, Col::scLostReason, lost ? lost->reason : QString());
            SetCell(row, Col::scUsedQty, lost ? quantityText(lost->usedQuantity) : QString());
            ++row;
        }
    }
    grid->setColumnWidth(Col::scCheck, 24);
    grid->setColumnWidth(Col::scQty, 40);
    grid->setColumnWidth(Col::scUnit, 50);
    for (int column : { Col::scLoc, Col::scLocation, Col::scSKU })
        grid->setColumnWidth(column, 70);
    // Wide enough for their headers in the platform's font.
    for (int column : { Col::scLostQty, Col::scUsedQty })
        grid->setColumnWidth(column,
            qMax(70,
                grid->horizontalHeader()->fontMetrics().horizontalAdvance(grid->horizontalHeaderItem(column)->text())
                    + 16));
    grid->horizontalHeader()->setSectionResizeMode(Col::scName, QHeaderView::Stretch);
    // Runs the same writing as Done, but silently, over the untouched grid. Differences that come
    // merely from reading and rewriting the data thus belong to the state as shown, not to what
    // the user typed. It has to come after all the rows are filled.
    shown.TakeAsShownFrom([this] { WriteGrid(true); });
    return view;
}

void TSubControllerMaterialList::ItemsCellClick(int column, int row)
{
    if (row < 0 || row >= view->sgItems->rowCount())
        return;
    // A click in the tick column toggles the tick and does not open the panel.
    if (column == Col::scCheck) {
        QTableWidgetItem *check = view->sgItems->item(row, Col::scCheck);
        check->setCheckState(check->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        return;
    }
    // Remembered for DoDetailCloseClick, which writes the panel's texts back to this row.
    currentRow = row;
    view->edtDetailName->setText(Cell(row, Col::scName));
    view->EdtDetailBinLocation->setText(Cell(row, Col::scLoc));
    view->EdtDetailLocation->setText(Cell(row, Col::scLocation));
    view->EdtDetailSKU->setText(Cell(row, Col::scSKU));
    view->EdtDetailUnit->setText(Cell(row, Col::scUnit));
    view->edtDetailQuantity->setText(Cell(row, Col::scQty));
    view->EdtDetailQuantityUsed->setText(Cell(row, Col::scUsedQty));
    view->EdtDetailReason->setText(Cell(row, Col::scLostReason));
    view->EdtDetailLostQuantity->setText(Cell(row, Col::scLostQty));
    view->rectDetail->show();
    view->rectDetail->raise();
}

void TSubControllerMaterialList::DoDetailCloseClick()
{
    // With no valid row to write to, the panel is just closed.
    if (currentRow < 0 || currentRow >= view->sgItems->rowCount()) {
        view->rectDetail->hide();
        return;
    }
    // The name and the planned values are read-only: only the three editable texts go back.
    SetCell(currentRow, Col::scUsedQty, view->EdtDetailQuantityUsed->text());
    SetCell(currentRow, Col::scLostReason, view->EdtDetailReason->text());
    SetCell(currentRow, Col::scLostQty, view->EdtDetailLostQuantity->text());
    // Decimals on both sides, so that 1.5 planned and 1.7 lost compare as they read.
    const std::optional<double> quantity = optionalNumber(Cell(currentRow, Col::scQty));
    // An empty or unreadable text gives none here and skips its comparison below; WriteGrid
    // reports unreadable numbers on Done.
    const std::optional<double> used = optionalNumber(view->EdtDetailQuantityUsed->text());
    const std::optional<double> lost = optionalNumber(view->EdtDetailLostQuantity->text());
    // Equal amounts pass: with 3 planned, 3 used is accepted and 3.5 is refused. Used and lost are
    // each compared with the plan on their own, not as a sum. After a refusal the panel stays open
    // for correction.
    if (quantity && used && *quantity < *used) {
        GDialogService().ShowMessage(QStringLiteral("Quantity Used could not be higher than Quantity"));
        return;
    }
    if (quantity && lost && *quantity < *lost) {
        GDialogService().ShowMessage(QStringLiteral("Quantity Lost could not be higher than Quantity"));
        return;
    }
    view->rectDetail->hide();
}

// Carries the grid into the parsed models, then into the file state and the file. With showing set
// it takes the state as first displayed: it shows no message, remembers the ticks and adds no file
// state entry. Returns false at the first row with an unreadable number.
bool TSubControllerMaterialList::WriteGrid(bool showing)
{
    TIBF_File *file = dto.currentFile;
    QTableWidget *grid = view->sgItems;
    for (int row = 0; row < grid->rowCount(); ++row) {
        const QString name = Cell(row, Col::scName);
        // The tick is taken before the row can be skipped, since a material without any quantities
        // can still be ticked.
        checkStates->SetOrAddState(name, grid->item(row, Col::scCheck)->checkState() == Qt::Checked);
        const QString lostText = Cell(row, Col::scLostQty);
        const QString reason = Cell(row, Col::scLostReason);
        const QString usedText = Cell(row, Col::scUsedQty);
        if (lostText.isEmpty() && reason.isEmpty() && usedText.isEmpty()) {
            // A material nothing was lost or used of gets no entry; one it had is emptied.
            if (lostMaterials->GetLostMaterial(name))
                lostMaterials->SetOrAddMaterial(name, -1, QString(), -1);
            continue;
        }
        bool lostOk = true;
        bool usedOk = true;
        const std::optional<double> lost = optionalNumber(lostText, &lostOk);
        const std::optional<double> used = optionalNumber(usedText, &usedOk);
        if (!lostOk || !usedOk) {
            if (!showing) {
                // If both numbers are unreadable, the message names Lost Qty; the other is
                // reported on the next attempt.
                const QString which = lostOk ? QStringLiteral("Used Qty") : QStringLiteral("Lost Qty");
                GDialogService().ShowMessage(
                    QStringLiteral("The value for %1 is not a valid number. Valid numbers are "
                                   "for example \"1\", \"1.7\". Please correct the number for %2")
                        .arg(which, name));
            }
            // Earlier rows may already be in the parsed models, but the file and its state are set
            // after the loop and so remain untouched. The next Done goes through all rows again.
            return false;
        }
        // An empty quantity is stored as -1. With Lost Qty empty and Used Qty "1.5", the entry
        // gets -1 lost and 1.5 used, and the lost cell shows empty again when the list is
        // reopened.
        lostMaterials->SetOrAddMaterial(name, lost.value_or(-1), reason, used.value_or(-1));
    }
    const QString ticks = ObjectToJsonString(*checkStates);
    if (showing)
        ticksAsShown = ticks;
    // The ticks are the device's own: a file without an entry gets one when a tick changed.
    TVOFileState *fso = FindFileStateObjectForFile(file);
    // Opening the list and pressing Done without changing a tick therefore adds no entry for the
    // file.
    if (fso == nullptr && !showing && ticks != ticksAsShown)
        fso = AddFileToFileStateList(file);
    if (fso != nullptr)
        fso->SetInstallationCheckListState(ticks);
    // The whole history is written, not just the stage edited here, so the entries of the other
    // stages come from the text parsed in CreateFrame.
    file->SetHistory(fileHistoryItems->ToString());
    return true;
}

void TSubControllerMaterialList::DoOk()
{
    // A second call, after the dialog has closed, must not write again.
    if (IsClosed())
        return;
    TIBF_File *file = dto.currentFile;
    if (file == nullptr || !fileHistoryItems) {
        Close();
        return;
    }
    // Disabled while writing, so that a further click cannot start a second Done; enabled again if
    // a number is refused, so that the user can correct it and retry.
    view->btnDone->setEnabled(false);
    if (!WriteGrid(false)) {
        view->btnDone->setEnabled(true);
        return;
    }
    // Only what was typed or ticked stays. The lost and used quantities are the file's and go to
    // the server; the ticks are this device's.
    shown.WriteBack();
    // Comes after WriteBack, so the comparison sees the file's final content and a file in which
    // nothing was changed is not marked.
    if (shown.IsChanged(file))
        MarkFileAsChanged(file);
    GApplication->SaveAnchor();
    Close();
}

} // namespace kirn
