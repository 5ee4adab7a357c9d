/*
 * Maps view rows to rows of a GridTable, which is held by reference and must outlive the model.
 * Row 0 of the table holds the headings, so view row r is table row r + 1 wherever the two meet.
 */
#include "widgets/GridTableModel.h"

#include "store/GridTable.h"

#include <QTableView>

#include <algorithm>

GridTableModel::GridTableModel(GridTable& table, QObject* parent)
    : QAbstractTableModel(parent), m_table(table)
{}

int GridTableModel::rowCount(const QModelIndex& parent) const
{
    // A table of 5 rows, headings included, shows 4.
    return parent.isValid() ? 0 : m_table.rowCount() - 1;
}

int GridTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_table.columnCount();
}

QVariant GridTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const QString& text = m_table.cell(index.column(), index.row() + 1);
    switch (role) {
    case Qt::DisplayRole: {
        // A row shows the first line of a text; the notes panel shows all of it.
        const qsizetype lineEnd = text.indexOf(QLatin1Char('\r'));
        return lineEnd < 0 ? text : text.left(lineEnd);
    }
    case Qt::ToolTipRole:
        return text.contains(QLatin1Char('\r')) ? QVariant(QString(text).remove(QLatin1Char('\r')))
                                                : QVariant();
    case Qt::EditRole:
        return text;
    default:
        return {};
    }
}

QVariant GridTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return m_table.cell(section, 0);
    return section + 1;
}

void GridTableModel::refresh()
{
    // A reset clears the view's current index, so a caller that wants to stay on its row reads
    // currentTableRow() before it and calls selectTableRow() after it.
    beginResetModel();
    endResetModel();
}

int GridTableModel::currentTableRow(const QTableView& view)
{
    const QModelIndex current = view.currentIndex();
    return current.isValid() ? current.row() + 1 : 1;
}

void GridTableModel::selectTableRow(QTableView& view, int row) const
{
    // The inner max keeps the upper bound at 1 or more, as std::clamp needs; 9 in a table of 4
    // data rows becomes 4.
    row = std::clamp(row, 1, std::max(1, rowCount()));
    view.setCurrentIndex(index(row - 1, 0));
    view.selectRow(row - 1);
}
