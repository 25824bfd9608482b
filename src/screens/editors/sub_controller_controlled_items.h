// The items a control saves energy on. Two dialogs share one frame: for a control device of the
// file the choice is kept as control links of the device, each with the quantity controlled; for a
// recommended control it is kept as control targets of the control's area target in the file's
// measures, each with a savings percentage. A search narrows the rows shown; Done always works on
// every candidate.
#pragma once

#include "app/controls/sub_dialog.h"
#include "app/item_lookup.h"

#include <QAbstractTableModel>
#include <QFrame>

#include <memory>
#include <vector>

class QLineEdit;
class QLabel;
class QTableView;

namespace kirn {

class AreaTarget;
class ControlTarget;
class JSONModel_AreaItemHistoryItems;
class TIBF_AreaItem;
class TIBF_File;
class TMeasuresEngine;
class TVeltrinButton;
class TransformationV1;

class TSubViewControlledItemsExisting : public QFrame {
    Q_OBJECT
public:
    explicit TSubViewControlledItemsExisting(QWidget *parent);

    TVeltrinButton *btnDone;
    QLabel *lblTitle;
    QWidget *rectAddItemSearchCatalogHeader;
    QLineEdit *edtSearch;
    QTableView *sgControlledItems;
};

// What both dialogs offer their grid: rows of the filtered candidates.
class TSubControllerControlledItemsBase : public TSubDialog {
    Q_OBJECT
public:
    explicit TSubControllerControlledItemsBase(QObject *parent = nullptr);
    ~TSubControllerControlledItemsBase() override;

    TSubViewControlledItemsExisting *View() const { return view; }
    virtual QStringList ColumnHeaders() const = 0;
    virtual int FilteredCount() const = 0;
    virtual bool IsControlledRow(int row) const = 0;
    virtual QString CellText(int row, int column) const = 0;
    // Column 1 typed in; false (the value kept) when the text is not a number.
    virtual bool SetQuantityText(int row, const QString &text) = 0;
    virtual void ToggleRow(int row) = 0;

protected:
    QWidget *CreateFrame(QWidget *overlay) override;
    TOverlayTap OverlayTap() const override { return TOverlayTap::Nothing; }
    // Fills the candidates; false when the dialog cannot be shown (it then closes).
    virtual bool LoadCandidates() = 0;
    virtual void FilterCandidates(const QString &text) = 0;
    void FillGrid();

    TSubViewControlledItemsExisting *view = nullptr;

private:
    class GridModel;
    GridModel *model = nullptr;
};

struct TSubControllerControlledItemsExistingDTO {
    TIBF_File *currentFile = nullptr;
    TIBF_AreaItem *currentControlItem = nullptr;
};

struct TSubControllerControlledItemsExistingSearchEntry {
    TIBF_AreaItem *itemLink = nullptr; // the file's; not owned
    bool isControlled = false;
    QString searchString;
    qint32 controlledQty = 0;
    bool isInControlArea = false;
};

class TSubControllerControlledItemsExisting : public TSubControllerControlledItemsBase {
    Q_OBJECT
public:
    explicit TSubControllerControlledItemsExisting(QObject *parent = nullptr);
    ~TSubControllerControlledItemsExisting() override;

    TSubControllerControlledItemsExistingDTO dto;

    void DoOk() override;
    void DoCancel() override { }

    QStringList ColumnHeaders() const override;
    int FilteredCount() const override { return itemLookup.GetFilterCount(); }
    bool IsControlledRow(int row) const override { return entry(row).isControlled; }
    QString CellText(int row, int column) const override;
    bool SetQuantityText(int row, const QString &text) override;
    void ToggleRow(int row) override;

protected:
    bool LoadCandidates() override;
    void FilterCandidates(const QString &text) override { itemLookup.Filter(text); }

private:
    TSubControllerControlledItemsExistingSearchEntry &entry(int row) const
    {
        return *itemLookup.GetFilteredList().at(row).object;
    }

    std::vector<std::unique_ptr<TSubControllerControlledItemsExistingSearchEntry>> entries;
    TItemLookup<TSubControllerControlledItemsExistingSearchEntry> itemLookup;
};

struct TSubControllerControlledItemsRecommendedDTO {
    TMeasuresEngine *measureEngine = nullptr; // required, not owned
    TIBF_File *currentFile = nullptr;
    QString controlname;
    QString controlMeasureID;
    QString controlTransformationID;
    QString controlAreaID;
    QString controlAreaName;
    QString controlClassIdentifier;
};

struct TSubControllerControlledItemsRecommendedSearchEntry {
    bool isControlled = false;
    QString searchString;
    qint32 itemCount = 0;
    QString areaID;
    QString areaItemHash;
    double savingsPercentage = 0;
    QString classIdentifier;
    bool isTransformationTarget = false;
    QString targetMeasureID;
    QString targetTransformationID;
};

class TSubControllerControlledItemsRecommended : public TSubControllerControlledItemsBase {
    Q_OBJECT
public:
    explicit TSubControllerControlledItemsRecommended(QObject *parent = nullptr);
    ~TSubControllerControlledItemsRecommended() override;

    TSubControllerControlledItemsRecommendedDTO dto;

    void DoOk() override;
    void DoCancel() override { }

    QStringList ColumnHeaders() const override;
    int FilteredCount() const override { return itemLookup.GetFilterCount(); }
    bool IsControlledRow(int row) const override { return entry(row).isControlled; }
    QString CellText(int row, int column) const override;
    bool SetQuantityText(int row, const QString &text) override;
    void ToggleRow(int row) override;

    // The first control target of the control's area target that names the candidate (all exact).
    bool TryGetItemInControlTargets(const QString &areaID, const QString &areaItemHash, const QString &transformationID,
        double &savingsPercentage, ControlTarget *&link, int &linkIndex) const;

protected:
    bool LoadCandidates() override;
    void FilterCandidates(const QString &text) override { itemLookup.Filter(text); }

private:
    TSubControllerControlledItemsRecommendedSearchEntry &entry(int row) const
    {
        return *itemLookup.GetFilteredList().at(row).object;
    }

    std::vector<std::unique_ptr<TSubControllerControlledItemsRecommendedSearchEntry>> entries;
    TItemLookup<TSubControllerControlledItemsRecommendedSearchEntry> itemLookup;
    TransformationV1 *controlTransformation = nullptr;
    AreaTarget *controlTargetItem = nullptr;
};

} // namespace kirn
