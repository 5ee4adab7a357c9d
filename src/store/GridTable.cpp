#include "store/GridTable.h"

#include <algorithm>

GridTable::GridTable(int columns, int rows)
{
    m_columns = std::max(1, columns);
    m_rows = std::max(1, rows);
    m_widths.assign(m_columns, DefaultColumnWidth);
    m_cells.resize(static_cast<size_t>(m_columns) * m_rows);
}

void GridTable::setDimensions(int columns, int rows)
{
    columns = std::max(1, columns);
    rows = std::max(1, rows);
    if (columns == m_columns) {
        m_cells.resize(static_cast<size_t>(columns) * rows);
        m_rows = rows;
        return;
    }
    std::vector<QString> cells(static_cast<size_t>(columns) * rows);
    const int keepRows = std::min(rows, m_rows);
    const int keepColumns = std::min(columns, m_columns);
    for (int r = 0; r < keepRows; ++r)
        for (int c = 0; c < keepColumns; ++c)
            cells[r * columns + c] = std::move(m_cells[index(c, r)]);
    m_cells = std::move(cells);
    m_widths.resize(columns, DefaultColumnWidth);
    m_columns = columns;
    m_rows = rows;
}

const QString& GridTable::cell(int column, int row) const
{
    static const QString empty;
    if (column < 0 || column >= m_columns || row < 0 || row >= m_rows)
        return empty;
    return m_cells[index(column, row)];
}

void GridTable::setCell(int column, int row, const QString& text)
{
    if (column < 0 || column >= m_columns || row < 0 || row >= m_rows)
        return;
    m_cells[index(column, row)] = text;
}

void GridTable::setCell(int column, int row, QString&& text)
{
    if (column < 0 || column >= m_columns || row < 0 || row >= m_rows)
        return;
    m_cells[index(column, row)] = std::move(text);
}

int GridTable::columnWidth(int column) const
{
    if (column < 0 || column >= m_columns)
        return 0;
    return m_widths[column];
}

void GridTable::setColumnWidth(int column, int width)
{
    if (column < 0 || column >= m_columns)
        return;
    m_widths[column] = width;
}

QStringList GridTable::row(int row) const
{
    QStringList out;
    out.reserve(m_columns);
    for (int c = 0; c < m_columns; ++c)
        out.append(cell(c, row));
    return out;
}

void GridTable::setRow(int row, const QStringList& cells)
{
    if (row < 0 || row >= m_rows)
        return;
    for (int c = 0; c < m_columns; ++c)
        m_cells[index(c, row)] = c < cells.size() ? cells.at(c) : QString();
}

void GridTable::insertRow(int row)
{
    row = std::clamp(row, 0, m_rows);
    m_cells.insert(m_cells.begin() + static_cast<ptrdiff_t>(row) * m_columns, m_columns, QString());
    ++m_rows;
}

int GridTable::appendRow()
{
    insertRow(m_rows);
    return m_rows - 1;
}

void GridTable::removeRows(int row, int count)
{
    if (row < 0 || count <= 0 || row >= m_rows)
        return;
    count = std::min(count, m_rows - row);
    // A table keeps at least one row.
    if (count == m_rows) {
        std::fill(m_cells.begin(), m_cells.begin() + m_columns, QString());
        m_cells.resize(m_columns);
        m_rows = 1;
        return;
    }
    const auto first = m_cells.begin() + static_cast<ptrdiff_t>(row) * m_columns;
    m_cells.erase(first, first + static_cast<ptrdiff_t>(count) * m_columns);
    m_rows -= count;
}

void GridTable::spliceRows(int row, int removeCount, int insertCount)
{
    row = std::clamp(row, 0, m_rows);
    removeCount = std::clamp(removeCount, 0, m_rows - row);
    insertCount = std::max(0, insertCount);
    const auto at = m_cells.begin() + static_cast<ptrdiff_t>(row) * m_columns;
    const ptrdiff_t shared = std::min(removeCount, insertCount);
    if (insertCount > removeCount)
        m_cells.insert(at + shared * m_columns,
                       static_cast<size_t>(insertCount - removeCount) * m_columns, QString());
    else if (removeCount > insertCount)
        m_cells.erase(at + shared * m_columns,
                      at + static_cast<ptrdiff_t>(removeCount) * m_columns);
    m_rows += insertCount - removeCount;
    const auto begin = m_cells.begin() + static_cast<ptrdiff_t>(row) * m_columns;
    std::fill(begin, begin + shared * m_columns, QString());
    if (m_rows == 0) {
        // A table keeps at least one row.
        m_cells.assign(m_columns, QString());
        m_rows = 1;
    }
}

void GridTable::moveRow(int from, int to)
{
    if (from < 0 || from >= m_rows || to < 0 || to >= m_rows || from == to)
        return;
    const auto begin = m_cells.begin();
    const ptrdiff_t f = static_cast<ptrdiff_t>(from) * m_columns;
    const ptrdiff_t t = static_cast<ptrdiff_t>(to) * m_columns;
    if (from < to)
        std::rotate(begin + f, begin + f + m_columns, begin + t + m_columns);
    else
        std::rotate(begin + t, begin + f, begin + f + m_columns);
}

bool GridTable::isRowEmpty(int row) const
{
    for (int c = 0; c < m_columns; ++c)
        if (!cell(c, row).isEmpty())
            return false;
    return true;
}

void GridTable::clearCells()
{
    for (QString& text : m_cells)
        text.clear();
}

void GridTable::permuteRows(int first, const std::vector<int>& order)
{
    std::vector<QString> moved(order.size() * m_columns);
    for (size_t i = 0; i < order.size(); ++i)
        for (int c = 0; c < m_columns; ++c)
            moved[i * m_columns + c] = std::move(m_cells[index(c, order[i])]);
    std::move(moved.begin(), moved.end(),
              m_cells.begin() + static_cast<ptrdiff_t>(first) * m_columns);
}

bool GridTable::operator==(const GridTable& other) const
{
    return m_columns == other.m_columns && m_rows == other.m_rows && m_widths == other.m_widths &&
           m_cells == other.m_cells;
}
