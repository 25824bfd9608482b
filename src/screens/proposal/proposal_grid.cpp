/*
 * Connects a Qt table view to a cell handler supplied by the screen. The model keeps only the
 * headers, a row count and the handler, and fetches a cell anew whenever the view asks for one of
 * its roles. The screen therefore sets the handler and the row count, and must report later value
 * changes through RedrawColumns or another SetRowCount.
 */
#include "screens/proposal/proposal_grid.h"

#include "app/controls/icon_font.h"
#include "components/ui_font.h"

#include <QHeaderView>

namespace kirn {

TProposalGridModel::TProposalGridModel(const QStringList &headers, QObject *parent)
    : QAbstractTableModel(parent)
    , m_headers(headers)
{
}

void TProposalGridModel::SetRowCount(int rows)
{
    // The count changes between the two reset calls, so the view discards what it knew about the
    // old rows, even if the number stays the same.
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

void TProposalGridModel::RedrawColumns(const QList<int> &columns)
{
    // With no rows the last index would be row -1, which is not a valid cell to report.
    if (m_rows == 0)
        return;
    for (int column : columns)
        emit dataChanged(index(0, column), index(m_rows - 1, column));
}

int TProposalGridModel::rowCount(const QModelIndex &parent) const
{
    // A table's cells have no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : m_rows;
}

int TProposalGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_headers.size());
}

QVariant TProposalGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !m_cell)
        return {};
    // Each role handled here calls the handler again, so painting one cell runs it several times;
    // it should be quick and free of side effects.
    switch (role) {
    case Qt::DisplayRole: {
        const TGridCell cell = m_cell(index.row(), index.column());
        return cell.glyph.isEmpty() ? cell.text : cell.glyph;
    }
    case Qt::FontRole: {
        if (m_cell(index.row(), index.column()).glyph.isEmpty())
            return {};
        return IconFont(20);
    }
    case Qt::ForegroundRole: {
        const TGridCell cell = m_cell(index.row(), index.column());
        if (cell.glyph.isEmpty() || !cell.glyphColor.isValid())
            return {};
        return cell.glyphColor;
    }
    case Qt::BackgroundRole: {
        const TGridCell cell = m_cell(index.row(), index.column());
        if (!cell.background.isValid())
            return {};
        return cell.background;
    }
    case Qt::TextAlignmentRole: {
        const TGridCell cell = m_cell(index.row(), index.column());
        // Glyphs are centred whatever alignment the cell asks for.
        return int(cell.glyph.isEmpty() ? cell.alignment : Qt::AlignCenter);
    }
    default:
        return {};
    }
}

QVariant TProposalGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_headers.size())
        return m_headers.at(section);
    return {};
}

TProposalGrid::TProposalGrid(const QString &name, const QStringList &headers, QWidget *parent)
    : QTableView(parent)
    , m_model(new TProposalGridModel(headers, this))
{
    setObjectName(name);
    setModel(m_model);
    // Values change through the dialogs and the price editor, never in place.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalHeader()->setVisible(false);
    verticalHeader()->setDefaultSectionSize(32);
    horizontalHeader()->setHighlightSections(false);
    // The number columns are narrow on a tablet: their titles ("Material") fit at this size.
    horizontalHeader()->setFont(UiFont(12));
    setWordWrap(false);
    connect(this, &QTableView::clicked, this,
        [this](const QModelIndex &index) { emit cellClicked(index.row(), index.column()); });
}

QRect TProposalGrid::CellRect(int row, int column) const
{
    // In viewport coordinates and following the scroll position; a row or column out of range
    // gives an empty rectangle.
    return visualRect(m_model->index(row, column));
}

} // namespace kirn
