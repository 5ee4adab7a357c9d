#pragma once

#include <QString>
#include <QStringList>

#include <map>
#include <vector>

// A rectangular table of text cells, column count × row count (both at least 1), with one
// pixel width per column. Row 0 is the header row; data rows start at row 1. Every list of
// the organiser is one.
// Rows are held in a dense block from row 0 and, past it, only the rows that hold text: rows
// declared but never written cost nothing, so a file may declare far more rows than it fills.
class GridTable final
{
public:
    static constexpr int DefaultColumnWidth = 64;

    GridTable(int columns = 1, int rows = 1);

    int columnCount() const { return m_columns; }
    int rowCount() const { return m_rows; }
    // Changes the dimensions and keeps the cells that still fit; counts below 1 become 1.
    void setDimensions(int columns, int rows);
    void setColumnCount(int columns) { setDimensions(columns, m_rows); }
    void setRowCount(int rows) { setDimensions(m_columns, rows); }

    // An empty text for a cell outside the table.
    const QString& cell(int column, int row) const;
    // The cell at a position known to be inside the table (hot loops of the file form).
    const QString& cellUnchecked(int column, int row) const
    {
        return row < m_denseRows ? m_cells[index(column, row)] : sparseCell(column, row);
    }
    // The first row at or after `row` that may hold text, or rowCount(): loops over the cells
    // that can be non-empty skip the rows never written.
    int nextStoredRow(int row) const;
    // One more than the last row holding a non-empty cell (0 when every cell is empty).
    int usedRowCount() const;
    // Ignored for a cell outside the table.
    void setCell(int column, int row, const QString& text);
    void setCell(int column, int row, QString&& text);

    int columnWidth(int column) const;
    void setColumnWidth(int column, int width);

    QStringList row(int row) const;
    // Sets the row's cells from the list; missing cells are emptied, extra ones ignored.
    void setRow(int row, const QStringList& cells);
    // Inserts an empty row before row (row == rowCount() appends).
    void insertRow(int row);
    int appendRow();
    void removeRows(int row, int count);
    // Replaces `removeCount` rows at `row` by `insertCount` empty rows, moving the rows below
    // once.
    void spliceRows(int row, int removeCount, int insertCount);
    void removeRow(int row) { removeRows(row, 1); }
    void moveRow(int from, int to);
    bool isRowEmpty(int row) const;

    // Empties every cell of the table (header row included); dimensions and widths stay.
    void clearCells();

    // Reorders the rows first..last (inclusive) so that row first + i becomes the old row
    // order[i]; order holds each of first..last once.
    void permuteRows(int first, const std::vector<int>& order);

    bool operator==(const GridTable& other) const;

private:
    using Row = std::vector<QString>;

    int index(int column, int row) const { return row * m_columns + column; }
    const QString& sparseCell(int column, int row) const;
    QString* writableCell(int column, int row, bool nonEmpty);
    // Makes rows below `rows` dense, taking over the sparse rows among them.
    void growDense(int rows);
    // Drops the sparse rows in [from, to) and moves those at or after `to` by `delta`.
    void shiftSparse(int from, int to, int delta);

    int m_columns = 1;
    int m_rows = 1;
    int m_denseRows = 0;
    std::vector<int> m_widths;
    std::vector<QString> m_cells; // rows 0..m_denseRows-1, row-major
    std::map<int, Row> m_sparse;  // rows at or past m_denseRows that were written
};
