#include "widgets/GridTableModel.h"

#include "store/GridTable.h"

GridTableModel::GridTableModel(GridTable& table, QObject* parent)
    : QAbstractTableModel(parent), m_table(table)
{}

int GridTableModel::rowCount(const QModelIndex& parent) const
{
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
    beginResetModel();
    endResetModel();
}
