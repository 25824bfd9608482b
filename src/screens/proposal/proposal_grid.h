// A read-only grid of the proposal screen: a table view over a model that asks the screen's
// get-value handler for every cell as it is painted, so the screen's rows are never copied. A
// click reports the cell; rows are redrawn by column after the screen changed them.
#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QTableView>

#include <functional>

namespace kirn {

// What one cell shows: a text, or a glyph of the icon font in its colour, over a background.
struct TGridCell {
    QString text;
    QString glyph;
    QColor glyphColor;
    // Invalid: the grid's own background.
    QColor background;
    Qt::Alignment alignment = Qt::AlignVCenter | Qt::AlignLeft;
};

class TProposalGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using CellHandler = std::function<TGridCell(int row, int column)>;

    TProposalGridModel(const QStringList &headers, QObject *parent);

    void SetCellHandler(CellHandler handler) { m_cell = std::move(handler); }
    // Inside one update bracket: the grid then shows that many rows.
    void SetRowCount(int rows);
    // Every row of these columns is asked again.
    void RedrawColumns(const QList<int> &columns);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QStringList m_headers;
    int m_rows = 0;
    CellHandler m_cell;
};

class TProposalGrid : public QTableView {
    Q_OBJECT
public:
    TProposalGrid(const QString &name, const QStringList &headers, QWidget *parent);

    TProposalGridModel *GridModel() const { return m_model; }
    // The visual rectangle of a cell (tests click there).
    QRect CellRect(int row, int column) const;

signals:
    void cellClicked(int row, int column);

private:
    TProposalGridModel *m_model;
};

} // namespace kirn
