/*
 * Lets the user tick the items a control governs and set a quantity or savings percentage for
 * each, in a grid shared by two dialogs. The base class builds the frame and asks the derived
 * class for candidates, cell texts and edits; GridModel keeps no rows and reads them from the
 * dialog. LoadCandidates fills entries once, sorted, and hands plain pointers to itemLookup for
 * the search. Ticks and edits stay in these entries until DoOk compares them with the stored
 * links: the existing-control dialog changes link objects of the item, the recommended one edits a
 * target inside the measures engine.
 */
#include "screens/editors/sub_controller_controlled_items.h"

#include "app/case_finders.h"
#include "app/controls/palette.h"
#include "app/controls/veltrin_button.h"
#include "app/dialog_service.h"
#include "app/guarded_call.h"
#include "app/vo_application.h"
#include "helpers/error.h"
#include "helpers/log.h"
#include "helpers/number_text.h"
#include "model/area_item_class_mappings.h"
#include "model/ibf_area.h"
#include "model/ibf_area_item.h"
#include "model/ibf_control_area_item.h"
#include "model/ibf_file.h"
#include "model/json/measures.h"
#include "model/json/stage_models.h"
#include "model/local_database.h"
#include "model/veltrin_object_manager.h"
#include "orm/area_item_text.h"
#include "proposal/document_items.h"
#include "proposal/items_and_options.h"
#include "proposal/measures_engine.h"

#include <QCollator>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace kirn {

namespace {

constexpr int kRowHeight = 50;
const QString kCheckMark = QStringLiteral("\u2714");

// The classes a control of that class may control; empty: every class.
QStringList allowedClasses(const QString &controlClass)
{
    // A control class without a mapping yields an empty list and so restricts nothing.
    const std::shared_ptr<const TAreaItemClassMapping> mapping = areaItemClassMappings.GetMapping(controlClass);
    if (!mapping)
        return {};
    QStringList classes;
    // Names are trimmed and lowered because isAllowed looks them up in lower case: "Lamp, Fan"
    // becomes lamp and fan.
    for (const QString &name : mapping->ControllableClassIdentifiers.split(u',', Qt::SkipEmptyParts))
        classes.append(name.trimmed().toLower());
    // An entry of blanks passes SkipEmptyParts and turns empty by the trim. Left in, a mapping of
    // blanks alone would count as a restriction instead of none.
    classes.removeAll(QString());
    return classes;
}

bool isAllowed(const QStringList &allowed, const QString &classIdentifier)
{
    return allowed.isEmpty() || allowed.contains(classIdentifier.toLower());
}

// Controlled first, then those of the control's own area, then by text as the locale sorts.
template <typename Entry, typename OwnArea> void sortEntries(std::vector<std::unique_ptr<Entry>> &entries, OwnArea own)
{
    // own tells whether an entry lies in the control's area, which the two entry types record
    // differently. The sort moves only the unique_ptrs, so the addresses of the entries stay
    // valid, and being stable it leaves entries that compare equal in the order they were loaded.
    QCollator collator;
    std::stable_sort(entries.begin(), entries.end(), [&](const auto &a, const auto &b) {
        if (a->isControlled != b->isControlled)
            return a->isControlled;
        if (own(*a) != own(*b))
            return own(*a);
        return collator.compare(a->searchString, b->searchString) < 0;
    });
}

// The list only borrows the entries and must not be used once their vector is cleared or
// destroyed. It has the order the vector has at the time of the call, so callers sort first.
template <typename Entry> QList<Entry *> pointers(const std::vector<std::unique_ptr<Entry>> &entries)
{
    QList<Entry *> list;
    for (const auto &entry : entries)
        list.append(entry.get());
    return list;
}

} // namespace

// The grid's rows are the dialog's filtered candidates.
class TSubControllerControlledItemsBase::GridModel : public QAbstractTableModel {
public:
    explicit GridModel(TSubControllerControlledItemsBase *dialog)
        : QAbstractTableModel(dialog)
        , m_dialog(dialog)
    {
    }
    int rowCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : m_dialog->FilteredCount(); }
    int columnCount(const QModelIndex &parent) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_dialog->ColumnHeaders().size());
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return {};
        if (index.column() == 0) {
            // Column 0 gets its mark from IsControlledRow; CellText is not asked for it, which is
            // why both dialogs return an empty text there.
            if (role == Qt::DisplayRole)
                return m_dialog->IsControlledRow(index.row()) ? kCheckMark : QString();
            if (role == Qt::TextAlignmentRole)
                return int(Qt::AlignCenter);
            if (role == Qt::FontRole) {
                QFont mark;
                mark.setPixelSize(22);
                return mark;
            }
            return {};
        }
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return m_dialog->CellText(index.row(), index.column());
        return {};
    }
    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        // Column 1 holds the one editable value in both dialogs, Qty or Savings %. flags marks the
        // same column as editable, and the two have to agree.
        if (role != Qt::EditRole || index.column() != 1)
            return false;
        const bool set = m_dialog->SetQuantityText(index.row(), value.toString());
        // Sent also when the text was refused or limited, so that the view reads the cell again
        // and shows the value kept in the entry.
        emit dataChanged(index, index);
        return set;
    }
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags flags = QAbstractTableModel::flags(index);
        if (index.column() == 1)
            flags |= Qt::ItemIsEditable;
        return flags;
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return m_dialog->ColumnHeaders().value(section);
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    void Reset()
    {
        // An empty reset is enough: the model holds no rows, and the view asks for the count and
        // texts anew.
        beginResetModel();
        endResetModel();
    }
    void ToggledRow()
    {
        // Every row's mark may move with the toggle: column 0 is refreshed as a whole.
        if (rowCount({}) > 0)
            emit dataChanged(index(0, 0), index(rowCount({}) - 1, 0));
    }

private:
    TSubControllerControlledItemsBase *m_dialog;
};

TSubViewControlledItemsExisting::TSubViewControlledItemsExisting(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("TSubViewControlledItemsExisting"));
    setStyleSheet(QStringLiteral("QFrame#TSubViewControlledItemsExisting { background: white; }"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 10, 16, 10);
    lblTitle = new QLabel(QStringLiteral("Controlled Items for ..."), this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont titleFont = lblTitle->font();
    titleFont.setPixelSize(18);
    lblTitle->setFont(titleFont);
    column->addWidget(lblTitle);
    rectAddItemSearchCatalogHeader = new QWidget(this);
    auto *search = new QHBoxLayout(rectAddItemSearchCatalogHeader);
    search->setContentsMargins(0, 4, 0, 4);
    edtSearch = new QLineEdit(rectAddItemSearchCatalogHeader);
    edtSearch->setObjectName(QStringLiteral("edtSearch"));
    edtSearch->setPlaceholderText(QStringLiteral("Search the Items"));
    edtSearch->setClearButtonEnabled(true);
    QFont searchFont = edtSearch->font();
    searchFont.setPixelSize(14);
    edtSearch->setFont(searchFont);
    search->addWidget(edtSearch);
    column->addWidget(rectAddItemSearchCatalogHeader);
    sgControlledItems = new QTableView(this);
    sgControlledItems->setObjectName(QStringLiteral("sgControlledItems"));
    sgControlledItems->setAlternatingRowColors(true);
    sgControlledItems->verticalHeader()->hide();
    sgControlledItems->verticalHeader()->setDefaultSectionSize(kRowHeight);
    // With all triggers on, a single click or key press opens the editor in column 1; the cells of
    // other columns are not editable and ignore them.
    sgControlledItems->setEditTriggers(QAbstractItemView::AllEditTriggers);
    sgControlledItems->setSelectionMode(QAbstractItemView::SingleSelection);
    column->addWidget(sgControlledItems, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    btnDone = new TVeltrinButton(this);
    btnDone->setObjectName(QStringLiteral("btnDone"));
    btnDone->setText(QStringLiteral("Done"));
    btnDone->SetBackgroundColor(kLightGrey);
    btnDone->SetShowFill(true);
    btnDone->setFixedSize(64, 40);
    bottom->addWidget(btnDone);
    column->addLayout(bottom);
}

TSubControllerControlledItemsBase::TSubControllerControlledItemsBase(QObject *parent)
    : TSubDialog(parent)
{
}

TSubControllerControlledItemsBase::~TSubControllerControlledItemsBase() = default;

QWidget *TSubControllerControlledItemsBase::CreateFrame(QWidget *overlay)
{
    view = new TSubViewControlledItemsExisting(overlay);
    model = new GridModel(this);
    connect(view->btnDone, &QAbstractButton::clicked, this,
        [this] { GuardedCall(QStringLiteral("TSubControllerControlledItems.DoOk"), [this] { DoOk(); }); });
    if (!LoadCandidates()) {
        // The frame is still being built here, so the close waits for a later turn of the event
        // loop, after view has been returned. The grid gets no model, and the search box and grid
        // clicks stay unconnected.
        QTimer::singleShot(0, this, [this] { Close(); });
        return view;
    }
    view->sgControlledItems->setModel(model);
    QHeaderView *header = view->sgControlledItems->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setStretchLastSection(true);
    // The last column is left out because it stretches over the rest: with four columns the widths
    // are 50, 90, 90 and the remainder.
    for (int column = 0; column + 1 < ColumnHeaders().size(); ++column)
        view->sgControlledItems->setColumnWidth(column, column == 0 ? 50 : 90);
    connect(view->edtSearch, &QLineEdit::textChanged, this, [this](const QString &text) {
        GuardedCall(QStringLiteral("TSubControllerControlledItems.DoOnSearchChange"), [&] {
            // The filter goes first, as the reset in FillGrid makes the grid read the filtered
            // rows again. Entries that drop out of view keep their ticks and values.
            FilterCandidates(text);
            FillGrid();
        });
    });
    connect(view->sgControlledItems, &QTableView::clicked, this, [this](const QModelIndex &index) {
        if (index.column() != 0 || IsClosed())
            return;
        GuardedCall(QStringLiteral("TSubControllerControlledItems.GridCellClick"), [&] {
            ToggleRow(index.row());
            model->ToggledRow();
        });
    });
    FillGrid();
    return view;
}

void TSubControllerControlledItemsBase::FillGrid()
{
    model->Reset();
}

// ---- Existing control device ---------------------------------------------------------------------

TSubControllerControlledItemsExisting::TSubControllerControlledItemsExisting(QObject *parent)
    : TSubControllerControlledItemsBase(parent)
{
    itemLookup.SetOnItemLookupObjectToString(
        [](const TSubControllerControlledItemsExistingSearchEntry *entry) { return entry->searchString; });
}

TSubControllerControlledItemsExisting::~TSubControllerControlledItemsExisting()
{
    // The lookup holds plain pointers to the entries, so it is emptied while they still exist;
    // they are destroyed only after this body.
    itemLookup.Clear();
}

QStringList TSubControllerControlledItemsExisting::ColumnHeaders() const
{
    return { QStringLiteral("Ctl"), QStringLiteral("Qty"), QStringLiteral("Count"), QStringLiteral("[Area] - Name") };
}

QString TSubControllerControlledItemsExisting::CellText(int row, int column) const
{
    const TSubControllerControlledItemsExistingSearchEntry &candidate = entry(row);
    switch (column) {
    case 1:
        return IntToText(candidate.controlledQty);
    case 2:
        return IntToText(candidate.itemLink->ItemCount().valueOr(0));
    case 3:
        return candidate.searchString;
    default:
        return QString();
    }
}

bool TSubControllerControlledItemsExisting::SetQuantityText(int row, const QString &text)
{
    bool ok = false;
    // Parsed and limited as 64 bits, so a very large number is cut to the item's count before the
    // cast to 32 bits.
    qint64 quantity = TextToInt(text, &ok);
    if (!ok)
        return false;
    TSubControllerControlledItemsExistingSearchEntry &candidate = entry(row);
    const qint64 count = candidate.itemLink->ItemCount().valueOr(0);
    if (quantity > count)
        quantity = count;
    // Applied after the upper limit. With a count of 4, an entry of 9 becomes 4, and 0 or -2
    // becomes 1; an item is released by removing its tick, not by a quantity of 0.
    if (quantity <= 0)
        quantity = 1;
    candidate.controlledQty = static_cast<qint32>(quantity);
    return true;
}

void TSubControllerControlledItemsExisting::ToggleRow(int row)
{
    entry(row).isControlled = !entry(row).isControlled;
}

bool TSubControllerControlledItemsExisting::LoadCandidates()
{
    TIBF_AreaItem *control = dto.currentControlItem;
    // Without a control or a file there is nothing to list; CreateFrame then closes the dialog.
    if (control == nullptr || dto.currentFile == nullptr)
        return false;
    const TIBF_Area *controlArea = control->Area();
    view->lblTitle->setText(QStringLiteral("Controlled Items of [%1] - %2")
                                .arg(controlArea ? controlArea->Name() : QString(), control->Name()));
    const QStringList allowed = allowedClasses(control->ClassIdentifier());
    for (TIBF_Area *area : dto.currentFile->Areas()) {
        for (TIBF_AreaItem *item : area->AreaItems()) {
            // Items of all areas are offered, not just those of the control's own, but the control
            // is skipped so that it cannot control itself.
            if (item == control || !isAllowed(allowed, item->ClassIdentifier()))
                continue;
            auto candidate = std::make_unique<TSubControllerControlledItemsExistingSearchEntry>();
            candidate->itemLink = item;
            candidate->searchString = QStringLiteral("[%1] - %2").arg(area->Name(), item->Name());
            candidate->isInControlArea = area == controlArea;
            // An item not yet linked starts with its full count; a link replaces this with its
            // stored count. For an item of count 10 linked with 4, the row shows Qty 4 and Count
            // 10, ticked.
            candidate->controlledQty = item->ItemCount().valueOr(0);
            for (const TIBF_ControlAreaItem *link : control->ControlledItems()) {
                if (link->AreaItemLinkID() == item->ID()) {
                    candidate->isControlled = true;
                    candidate->controlledQty = link->ControlledCount().valueOr(0);
                    break;
                }
            }
            entries.push_back(std::move(candidate));
        }
    }
    // Sorted once, here; a later tick does not move the row. itemLookup gets its pointers after
    // the sort so that it receives them in this order.
    sortEntries(entries, [](const TSubControllerControlledItemsExistingSearchEntry &e) { return e.isInControlArea; });
    itemLookup.SetItems(pointers(entries), false);
    return true;
}

void TSubControllerControlledItemsExisting::DoOk()
{
    if (IsClosed())
        return;
    view->btnDone->setEnabled(false);
    TIBF_AreaItem *control = dto.currentControlItem;
    if (control == nullptr) {
        Close();
        return;
    }
    // Finds the ticked entry a link stands for by the item's ID, or null. It goes over entries
    // rather than the filtered rows, so a tick hidden by the search keeps its link.
    auto checkedEntryOf = [this](const TIBF_ControlAreaItem *link) {
        for (const auto &candidate : entries) {
            if (candidate->isControlled && candidate->itemLink->ID() == link->AreaItemLinkID())
                return candidate.get();
        }
        return static_cast<TSubControllerControlledItemsExistingSearchEntry *>(nullptr);
    };
    // Links to items no longer checked, gone or no longer controllable go.
    QList<TIBF_ControlAreaItem *> unmatched;
    // Collected first and removed in a second loop, since removing from ControlledItems while
    // iterating over it would upset the iteration.
    for (TIBF_ControlAreaItem *link : control->ControlledItems()) {
        if (checkedEntryOf(link) == nullptr)
            unmatched.append(link);
    }
    // Done on the links as shown changes nothing: no history stage, no mark.
    bool changed = !unmatched.isEmpty();
    TVeltrinObjectManager *manager = objectStore->ObjectManager();
    for (TIBF_ControlAreaItem *link : unmatched) {
        control->ControlledItems().remove(link);
        if (manager->IsManaged(link))
            manager->Remove(link);
        else
            delete link; // never stored: nobody else holds it
    }
    for (const auto &candidate : entries) {
        if (!candidate->isControlled)
            continue;
        // Links are matched by item ID. Those that lost their tick are already gone, so a match
        // found here is a link to keep.
        TIBF_ControlAreaItem *match = nullptr;
        for (TIBF_ControlAreaItem *link : control->ControlledItems()) {
            if (link->AreaItemLinkID() == candidate->itemLink->ID()) {
                match = link;
                break;
            }
        }
        if (match == nullptr) {
            match = new TIBF_ControlAreaItem;
            match->SetControl(control);
            match->SetAreaItemLinkID(candidate->itemLink->ID());
            control->ControlledItems().append(match);
            changed = true;
        } else if (match->ControlledCount().valueOr(0) == candidate->controlledQty) {
            // A link of 4 with an entry still at 4 is left untouched and does not count as a
            // change; an entry now at 3 goes on and is written.
            continue;
        }
        match->SetControlledCount(candidate->controlledQty);
        changed = true;
    }
    if (!changed) {
        Close();
        return;
    }
    try {
        // GetEnsuredStage is called for what it does to history, its result is not used; the
        // outcome is then written back as text. If reading the history fails, the link changes
        // above stand and the file is still marked and saved.
        auto history = JSONModel_AreaItemHistoryItems::FromString(control->History().valueOrDefault());
        history->GetEnsuredStage(GApplication->GetLastFileStageID());
        control->SetHistory(history->ToString());
    } catch (const Error &error) {
        // The unreadable history is left as it is.
        Log(ltExcept,
            QStringLiteral("Controlled items: the history of %1 is not readable: %2")
                .arg(control->Name(), error.message()));
    }
    // Removing links alone changes no column of the file: the upload must still send it.
    GApplication->MarkCurrentFileAsChanged();
    GApplication->SaveAnchor();
    Close();
}

// ---- Recommended control -------------------------------------------------------------------------

TSubControllerControlledItemsRecommended::TSubControllerControlledItemsRecommended(QObject *parent)
    : TSubControllerControlledItemsBase(parent)
{
    itemLookup.SetOnItemLookupObjectToString(
        [](const TSubControllerControlledItemsRecommendedSearchEntry *entry) { return entry->searchString; });
}

TSubControllerControlledItemsRecommended::~TSubControllerControlledItemsRecommended()
{
    itemLookup.Clear();
}

QStringList TSubControllerControlledItemsRecommended::ColumnHeaders() const
{
    return { QStringLiteral("Ctl"), QStringLiteral("Savings %"), QStringLiteral("[Area] - Name") };
}

QString TSubControllerControlledItemsRecommended::CellText(int row, int column) const
{
    const TSubControllerControlledItemsRecommendedSearchEntry &candidate = entry(row);
    switch (column) {
    case 1:
        return FloatToText(candidate.savingsPercentage);
    case 2:
        return candidate.searchString;
    default:
        return QString();
    }
}

bool TSubControllerControlledItemsRecommended::SetQuantityText(int row, const QString &text)
{
    bool ok = false;
    const double percentage = TextToFloat(text, &ok);
    if (!ok)
        return false;
    // Limits the percentage to the range 0 to 100: 140 becomes 100 and -5 becomes 0. Unlike a
    // quantity, 0 is accepted.
    entry(row).savingsPercentage = std::clamp(percentage, 0.0, 100.0);
    return true;
}

void TSubControllerControlledItemsRecommended::ToggleRow(int row)
{
    entry(row).isControlled = !entry(row).isControlled;
}

// Looks for the link between the control's target and one candidate. The area has to match, and
// then either the item hash or the transformation ID, depending on the filter's mode; the first
// hit wins. The out values are reset first, so on false they are 0, null and -1. linkIndex holds
// only until an entry is removed from controlTargets.
bool TSubControllerControlledItemsRecommended::TryGetItemInControlTargets(const QString &areaID,
    const QString &areaItemHash, const QString &transformationID, double &savingsPercentage, ControlTarget *&link,
    int &linkIndex) const
{
    savingsPercentage = 0;
    link = nullptr;
    linkIndex = -1;
    if (controlTargetItem == nullptr)
        return false;
    for (qsizetype i = 0; i < controlTargetItem->controlTargets.size(); ++i) {
        ControlTarget *target = controlTargetItem->controlTargets.at(i);
        const Filter *filter = target->filter.get();
        if (filter == nullptr || target->areaCompareID != areaID)
            continue;
        const bool byHash = filter->filterMode == QLatin1String("hash") && filter->filterHash == areaItemHash;
        const bool byTransformation
            = filter->filterMode == QLatin1String("transformation") && filter->transformationID == transformationID;
        if (byHash || byTransformation) {
            savingsPercentage = target->controlSavingsPercentage;
            link = target;
            linkIndex = static_cast<int>(i);
            return true;
        }
    }
    return false;
}

bool TSubControllerControlledItemsRecommended::LoadCandidates()
{
    view->lblTitle->setText(QStringLiteral("Controlled Items of [%1] - %2").arg(dto.controlAreaName, dto.controlname));
    TMeasuresEngine *engine = dto.measureEngine;
    controlTransformation
        = engine ? engine->GetTransformation(dto.controlMeasureID, dto.controlTransformationID) : nullptr;
    if (controlTransformation != nullptr && controlTransformation->actionV1 != nullptr) {
        for (AreaTarget *target : Items(controlTransformation->actionV1->targets)) {
            // The target of the control's own area carries the links; its ID is compared without
            // regard to case. The pointer leads into the engine's transformation, so DoOk edits
            // the engine's data directly.
            if (target->areaCompareID.compare(dto.controlAreaID, Qt::CaseInsensitive) == 0) {
                controlTargetItem = target;
                break;
            }
        }
    }
    if (controlTargetItem == nullptr || dto.currentFile == nullptr) {
        // Nothing to store the choice in: the dialog closes and changes nothing.
        Log(ltExcept,
            QStringLiteral("Controlled items: transformation %1 of measure %2 has no target in area %3")
                .arg(dto.controlTransformationID, dto.controlMeasureID, dto.controlAreaID));
        GDialogService().ShowMessage(QStringLiteral("The recommended control could not be found."));
        return false;
    }

    double defaultSavings = 0;
    {
        // The action's JSON holds the recommended control as an item. It is rebuilt just to read
        // its savings rate, in a block of its own so that the temporary object graph is freed
        // before the candidates are gathered.
        const ObjectGraph item = TDeSerializeStringToAreaItem(TIBF_AreaItem::staticClassInfo())
                                     .DeSerializeStringToAreaItem(controlTransformation->actionV1->jsonObject);
        if (const auto *controlItem = dynamic_cast<const TIBF_AreaItem *>(item.root()))
            defaultSavings = controlItem->ControlEnergyConsumptionRateSavingsPercentage().valueOr(0);
    }
    const QStringList allowed = allowedClasses(dto.controlClassIdentifier);
    for (TIBF_Area *area : dto.currentFile->Areas()) {
        const QString areaID = AreaCompareIDText(area);
        // options and rows live for one area only, which is why each candidate copies the IDs and
        // texts it needs instead of keeping a row.
        const std::unique_ptr<TAreaItemsAndOptions> options
            = engine->CollectItemsAndReplacementOptionsForArea(areaID, false, QString(), QString());
        if (!options)
            continue;
        const TFlattenedAreaItemsAndOptionsList rows = engine->FlattenItemsAndReplacementOptionsForArea(*options);
        for (const auto &row : rows) {
            if (!isAllowed(allowed, row->classIdentifier) || row->itemLink == nullptr)
                continue;
            auto candidate = std::make_unique<TSubControllerControlledItemsRecommendedSearchEntry>();
            candidate->areaID = areaID;
            candidate->classIdentifier = row->classIdentifier;
            candidate->searchString = QStringLiteral("[%1] - %2").arg(area->Name(), row->name);
            candidate->itemCount = row->itemCount;
            const auto &replacements = row->itemLink->optionalReplacements;
            const auto option = [&]() -> const TOptionalReplacement * {
                // A negative index turns into a huge size_t and fails the bounds check, so it
                // gives null like any other index outside the list.
                const auto index = static_cast<std::size_t>(row->optionIndex);
                return index < replacements.size() ? replacements[index].get() : nullptr;
            };
            const TReplacementValues *target = nullptr;
            switch (row->kind) {
            case TFlattenedAreaItemsAndOptionsType::isExisting:
                // The hash of the attached item is preferred; the one kept beside it serves when
                // no item object is attached.
                candidate->areaItemHash
                    = row->itemLink->areaItem ? row->itemLink->areaItem->AreaItemHashID() : row->itemLink->itemHash;
                break;
            case TFlattenedAreaItemsAndOptionsType::isExistingWithRecommendation:
                // The row stands for the replacement, so its name and count take the place of the
                // existing item's.
                candidate->searchString = QStringLiteral("[%1] - %2").arg(area->Name(), row->recommendationName);
                candidate->itemCount = row->recommendationCount;
                target = option();
                break;
            case TFlattenedAreaItemsAndOptionsType::isAssociated:
                // An associated item is found in two steps, the option and then its place among
                // that option's associated items; a miss in either leaves target null and the row
                // is skipped below.
                if (const TOptionalReplacement *chosen = option()) {
                    const auto index = static_cast<std::size_t>(row->associationIndex);
                    if (index < chosen->associatedItems.size())
                        target = chosen->associatedItems[index].get();
                }
                break;
            case TFlattenedAreaItemsAndOptionsType::isAdded:
                target = option();
                break;
            case TFlattenedAreaItemsAndOptionsType::isAssociatedToExisting:
                // This continue goes to the next row of the loop, so such rows are not offered.
                continue;
            }
            // Everything but an existing item is identified by the measure and transformation
            // behind it. isTransformationTarget later makes DoOk write a transformation filter
            // rather than a hash filter.
            if (row->kind != TFlattenedAreaItemsAndOptionsType::isExisting) {
                if (target == nullptr)
                    continue;
                candidate->isTransformationTarget = true;
                candidate->targetMeasureID = target->responsibleMeasureID;
                candidate->targetTransformationID = target->transformationID;
                // The control itself is not offered.
                if (candidate->targetMeasureID == dto.controlMeasureID
                    && candidate->targetTransformationID == dto.controlTransformationID)
                    continue;
            }
            double savings = 0;
            ControlTarget *link = nullptr;
            int linkIndex = -1;
            // A candidate already linked shows its stored percentage, an unlinked one the
            // control's default: with a default of 30 and a link stored at 25, the linked row
            // shows 25 and an unlinked one 30.
            candidate->isControlled = TryGetItemInControlTargets(
                areaID, candidate->areaItemHash, candidate->targetTransformationID, savings, link, linkIndex);
            candidate->savingsPercentage = candidate->isControlled ? savings : defaultSavings;
            entries.push_back(std::move(candidate));
        }
    }
    const QString ownArea = dto.controlAreaID;
    sortEntries(entries, [&ownArea](const TSubControllerControlledItemsRecommendedSearchEntry &e) {
        return e.areaID.compare(ownArea, Qt::CaseInsensitive) == 0;
    });
    itemLookup.SetItems(pointers(entries), false);
    return true;
}

void TSubControllerControlledItemsRecommended::DoOk()
{
    if (IsClosed())
        return;
    view->btnDone->setEnabled(false);
    if (controlTargetItem == nullptr) {
        Close();
        return;
    }
    // Done on the links as shown marks no file: only a link taken, added or given other savings is a change.
    bool changed = false;
    // Every candidate, also those the search hides.
    for (const auto &candidate : entries) {
        double savings = 0;
        ControlTarget *link = nullptr;
        int linkIndex = -1;
        // Unticked candidates lose their link first. The index is looked up anew for each one
        // because a removal shifts the later ones: after removing index 1, the former 3 is 2.
        // Links that match no candidate are left as they are.
        if (!candidate->isControlled
            && TryGetItemInControlTargets(candidate->areaID, candidate->areaItemHash, candidate->targetTransformationID,
                savings, link, linkIndex)) {
            controlTargetItem->controlTargets.removeAt(linkIndex);
            changed = true;
        }
    }
    for (const auto &candidate : entries) {
        if (!candidate->isControlled)
            continue;
        double savings = 0;
        ControlTarget *link = nullptr;
        int linkIndex = -1;
        if (!TryGetItemInControlTargets(candidate->areaID, candidate->areaItemHash, candidate->targetTransformationID,
                savings, link, linkIndex)) {
            // The list creates and holds the new link. It is given the area and filter that
            // TryGetItemInControlTargets compares, so the same candidate is found again the next
            // time.
            link = &controlTargetItem->controlTargets.appendNew();
            link->areaCompareID = candidate->areaID;
            link->filter = std::make_unique<Filter>();
            if (candidate->isTransformationTarget) {
                link->filter->filterMode = QStringLiteral("transformation");
                link->filter->transformationID = candidate->targetTransformationID;
            } else {
                link->filter->filterMode = QStringLiteral("hash");
                link->filter->filterHash = candidate->areaItemHash;
                link->filter->classIdentifier = candidate->classIdentifier;
            }
            changed = true;
        }
        // An exact comparison is enough, as an unedited percentage is the very double read from
        // the link. A link at 25 with an entry at 25 is no change; with an entry at 20 it is.
        if (link->controlSavingsPercentage != candidate->savingsPercentage)
            changed = true;
        link->controlSavingsPercentage = candidate->savingsPercentage;
    }
    if (!changed) {
        Close();
        return;
    }
    // The links have been changed only in the engine so far, so UpdateFile comes before the mark
    // and the save. The engine cannot be null here, as controlTargetItem is found only through it.
    dto.measureEngine->UpdateFile();
    GApplication->MarkCurrentFileAsChanged();
    GApplication->SaveAnchor();
    Close();
}

} // namespace kirn
