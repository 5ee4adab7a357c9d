#pragma once

#include <QAbstractTableModel>

class QTableView;

class GridTable;

// Shows the data rows of a GridTable (row 1 on) with row 0 as the column headings.
class GridTableModel final : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit GridTableModel(GridTable& table, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    GridTable& table() { return m_table; }
    // Call after the table changed behind the model's back.
    void refresh();

    // The table row (data rows from 1) of the view's current index; 1 when there is none.
    static int currentTableRow(const QTableView& view);
    // Makes the table row, kept within the data rows, the view's current and selected row.
    void selectTableRow(QTableView& view, int row) const;

private:
    GridTable& m_table;
};
