/*
 * Holds a heading row and data rows in one table and applies the list dialog's changes to it. The
 * constructor and a load without a file start from emptyTable; a load with one takes the file's
 * table and passes it through ensureShape. Both leave at least two rows, and remove keeps the last
 * data row, which clampRow needs for its range 1 to rowCount() - 1.
 */
#include "store/ListFile.h"

#include "store/GridFile.h"

#include <QFileInfo>

#include <algorithm>

ListFile::ListFile(QList<Column> columns) : m_columns(std::move(columns)), m_table(emptyTable()) {}

GridTable ListFile::emptyTable() const
{
    const int columns = int(m_columns.size());
    GridTable table(columns, 2);
    for (int column = 0; column < columns; ++column) {
        table.setColumnWidth(column, m_columns.at(column).width);
        table.setCell(column, 0, m_columns.at(column).heading);
    }
    return table;
}

bool ListFile::load(const QString& path)
{
    if (!QFileInfo(path).isFile()) {
        m_table = emptyTable();
        return false;
    }
    GridTable loaded;
    GridFile::LoadGridFile(loaded, path);
    m_table = std::move(loaded);
    ensureShape();
    return true;
}

void ListFile::save(const QString& path) const
{
    GridFile::SaveGridFile(m_table, path);
}

int ListFile::add(int row, const QStringList& cells)
{
    row = clampRow(row);
    if (!rowName(row).isEmpty())
        m_table.insertRow(row);
    edit(row, cells);
    return row;
}

void ListFile::edit(int row, const QStringList& cells)
{
    row = clampRow(row);
    for (int column = 0; column < int(m_columns.size()); ++column)
        m_table.setCell(column, row, cells.value(column));
}

int ListFile::remove(int row)
{
    row = clampRow(row);
    if (dataRowCount() == 1) {
        for (int column = 0; column < m_table.columnCount(); ++column)
            m_table.setCell(column, row, QString());
        return row;
    }
    // The row below moves up into the freed index. Removing row 3 of 3 leaves two, so min(3, 2)
    // selects row 2, the new last one.
    m_table.removeRow(row);
    return std::min(row, dataRowCount());
}

int ListFile::clone(int row)
{
    row = clampRow(row);
    const QStringList cells = m_table.row(row);
    m_table.insertRow(row);
    m_table.setRow(row, cells);
    return row;
}

int ListFile::clampRow(int row) const
{
    return std::clamp(row, 1, m_table.rowCount() - 1);
}

void ListFile::ensureShape()
{
    const int columns = int(m_columns.size());
    // Extra columns of the file are kept; its headings give way to the list's own.
    m_table.setDimensions(std::max(columns, m_table.columnCount()),
                          std::max(2, m_table.rowCount()));
    for (int column = 0; column < columns; ++column)
        m_table.setCell(column, 0, m_columns.at(column).heading);
}
