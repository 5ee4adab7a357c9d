#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <string_view>
#include <vector>

// A rectangular table of text cells, column count × row count (both at least 1), with one
// pixel width per column. Row 0 is the header row; data rows start at row 1. Every list of
// the organiser is one.
// Rows are held in a dense block from row 0 and, past it, only the rows that hold text: rows
// declared but never written cost nothing, so a file may declare far more rows than it fills.
// A table read from a file may also keep rows in the file's own bytes (see adoptLoadedRows):
// such a row costs 8 bytes beside its bytes, and a cell of it is decoded when it is read.
// Copies share those bytes and spans until one of them changes a loaded row, so a copy of a
// loaded table (an archive's, a sync's) costs little more than its other cells.
class GridTable final
{
public:
    static constexpr int DefaultColumnWidth = 64;

    // Where a row's cell lines lie in the file's bytes: "column,row,text" lines, each with its
    // CR LF (the file's last line may have none), columns rising. Length 0: the row is not
    // held this way.
    struct LoadedRow
    {
        quint32 offset = 0;
        quint32 length = 0;
    };

    GridTable(int columns = 1, int rows = 1);

    int columnCount() const { return m_columns; }
    int rowCount() const { return m_rows; }
    // Changes the dimensions and keeps the cells that still fit; counts below 1 become 1.
    void setDimensions(int columns, int rows);
    void setColumnCount(int columns) { setDimensions(columns, m_rows); }
    void setRowCount(int rows) { setDimensions(m_columns, rows); }

    // An empty text for a cell outside the table.
    QString cell(int column, int row) const;
    // The cell at a position known to be inside the table.
    QString cellUnchecked(int column, int row) const;

    // Rows 0..rows.size()-1 are held as the given spans of `bytes` (each span's lines valid
    // UTF-8, their row fields ignored); the table must have no text yet. A later write to such
    // a row decodes it first.
    void adoptLoadedRows(QByteArray bytes, std::vector<LoadedRow> rows);
    // The cell lines of a row held in the file's form; empty for any other row.
    std::string_view loadedRowLines(int row) const;
    // For a cell of a row held in the file's form: true, with its text bytes as the file holds
    // them (UTF-8, a line break as TAB and BS). False for any other cell: read cell() then.
    bool loadedCellBytes(int column, int row, std::string_view& text) const;
    // Whether the cell holds no text, without decoding it.
    bool isCellEmpty(int column, int row) const;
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

    // Changes with every change of the cells or rows; a table with the stamp another had holds
    // the same cells (a copy), so a fact learnt of the cells holds while the stamp does.
    quint64 contentStamp() const { return m_stamp; }

private:
    using Row = std::vector<QString>;

    // The loaded rows' spans, shared between copies until one of them changes them.
    class LoadedSpans
    {
    public:
        size_t size() const { return m_spans ? m_spans->size() : 0; }
        bool empty() const { return size() == 0; }
        const LoadedRow& operator[](size_t row) const { return (*m_spans)[row]; }
        void assign(std::vector<LoadedRow>&& spans);
        void clear() { m_spans.reset(); }
        // The spans of this table alone, to change.
        std::vector<LoadedRow>& edit();

    private:
        std::shared_ptr<std::vector<LoadedRow>> m_spans;
    };

    int index(int column, int row) const { return row * m_columns + column; }
    bool isLoadedRow(int row) const
    {
        return row < static_cast<int>(m_loaded.size()) && m_loaded[row].length != 0;
    }
    const QString& heldCell(int column, int row) const;
    const QString& sparseCell(int column, int row) const;
    QString* writableCell(int column, int row, bool nonEmpty);
    // Gives a row held in the file's form texts of its own.
    void decodeLoadedRow(int row);
    void decodeAllLoadedRows();
    // setCell without decoding a loaded row first (moves between rows).
    void putCell(int column, int row, QString&& text);
    // Keeps the loaded rows in step with rows inserted or removed at `row`.
    void spliceLoaded(int row, int removeCount, int insertCount);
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
    QByteArray m_file;            // the bytes the loaded rows lie in
    LoadedSpans m_loaded;         // by row; a row held here has no texts elsewhere
    quint64 m_stamp = 0;
};
