/*
 * Keeps the cells of a table in three forms: a dense row-major block for the first rows, a map of
 * single rows far past that block, and spans of file bytes for loaded rows that nobody has changed
 * yet. A read looks at the loaded span first, then at the block or the map; the first write to a
 * loaded row decodes it into the held cells and drops its span. Operations that insert, remove or
 * reorder rows must shift the three forms alike, or a row's text would appear under another
 * number. Changes to cells or rows take a new content stamp.
 */
#include "store/GridTable.h"

#include "store/TextCodec.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace {
const QString& emptyText()
{
    // One lasting empty text lets the reference-returning readers answer for a row that is not
    // stored.
    static const QString empty;
    return empty;
}

// The end of a cell line's text: the CR after it, or the end of the lines. Most texts are
// short; a long one is searched by memchr.
const char* textEnd(const char* p, const char* end)
{
    for (const char* stop = std::min(end, p + 24); p != stop; ++p)
        if (*p == '\r')
            return p;
    const auto* cr = static_cast<const char*>(std::memchr(p, '\r', end - p));
    return cr ? cr : end;
}

// Finds `column` among a loaded row's cell lines (well formed: the loader checked them) and,
// when text is given, its text.
bool findLoadedText(std::string_view lines, int column, std::string_view* text)
{
    const char* p = lines.data();
    const char* const end = p + lines.size();
    while (p < end) {
        int c = 0;
        // No check against the end here: a missing comma would run past the span, so only lines
        // the loader has checked may come in.
        for (; *p != ','; ++p)
            c = c * 10 + (*p - '0');
        // The lines stand in ascending column order, so a higher number proves the column absent.
        // Looking for column 1 in lines for columns 0 and 2 stops at the 2.
        if (c > column)
            return false;
        ++p;
        if (c == column) {
            if (text) {
                while (*p != ',')
                    ++p;
                ++p;
                *text = std::string_view(p, textEnd(p, end) - p);
            }
            return true;
        }
        const char* const lineEnd = textEnd(p, end);
        if (lineEnd == end)
            return false;
        // Steps over the CR and the LF to the next line's column number.
        p = lineEnd + 2;
    }
    return false;
}

// A content stamp no other table content has had: a per-thread count with the thread's own
// number in its high bits, so that no lock is taken.
quint64 freshStamp()
{
    static std::atomic<quint64> threads{0};
    thread_local const quint64 thread = threads.fetch_add(1, std::memory_order_relaxed) << 44;
    thread_local quint64 count = 0;
    // The first thread hands out 1, 2, 3 and so on, the second starts at 2^44 + 1. The count is
    // raised before use, so 0 is never given.
    return thread | ++count;
}

// A cell's text from its file form: a text holding BS had its line breaks escaped.
QString decodeLoadedText(std::string_view bytes)
{
    QString text = TextCodec::decode(bytes.data(), static_cast<qsizetype>(bytes.size()));
    // The BS is what tells an escaped text from one with plain tabs: TAB BS becomes CR LF, while a
    // text with a TAB and no BS keeps its TAB.
    if (bytes.find('\b') != std::string_view::npos) {
        for (QChar& ch : text) {
            if (ch == u'\t')
                ch = u'\r';
            else if (ch == u'\b')
                ch = u'\n';
        }
    }
    return text;
}
} // namespace

void GridTable::LoadedSpans::assign(std::vector<LoadedRow>&& spans)
{
    // A new vector rather than a change in place: copies of the table that share the old spans
    // keep them.
    m_spans = std::make_shared<std::vector<LoadedRow>>(std::move(spans));
}

std::vector<GridTable::LoadedRow>& GridTable::LoadedSpans::edit()
{
    // Shared with a copy (which another thread may be reading): this table takes its own.
    if (!m_spans)
        m_spans = std::make_shared<std::vector<LoadedRow>>();
    else if (m_spans.use_count() > 1)
        m_spans = std::make_shared<std::vector<LoadedRow>>(*m_spans);
    return *m_spans;
}

GridTable::GridTable(int columns, int rows)
{
    m_stamp = freshStamp();
    m_columns = std::max(1, columns);
    m_rows = std::max(1, rows);
    // Only the widths are filled here; rows take no cell storage until a text is written to them.
    m_widths.assign(m_columns, DefaultColumnWidth);
}

void GridTable::setDimensions(int columns, int rows)
{
    m_stamp = freshStamp();
    columns = std::max(1, columns);
    rows = std::max(1, rows);
    // A span may hold lines for the columns about to go, and a row with a span counts as non-empty
    // without a look at its columns. Decoding first, while the old column count still holds, lets
    // the cut below drop those texts. Widening needs none of this, since a column without a line
    // reads as empty.
    if (columns < m_columns)
        decodeAllLoadedRows();
    if (static_cast<size_t>(rows) < m_loaded.size())
        m_loaded.edit().resize(rows);
    if (rows < m_denseRows) {
        m_cells.resize(static_cast<size_t>(m_columns) * rows);
        m_denseRows = rows;
    }
    m_sparse.erase(m_sparse.lower_bound(rows), m_sparse.end());
    // The block is row-major, so another column count moves almost every cell: going from 3 to 2
    // columns, the first cell of row 1 moves from slot 3 to slot 2. index() must still use the old
    // count here, which is why m_columns is set last.
    if (columns != m_columns) {
        std::vector<QString> cells(static_cast<size_t>(columns) * m_denseRows);
        const int keepColumns = std::min(columns, m_columns);
        for (int r = 0; r < m_denseRows; ++r)
            for (int c = 0; c < keepColumns; ++c)
                cells[static_cast<size_t>(r) * columns + c] = std::move(m_cells[index(c, r)]);
        m_cells = std::move(cells);
        for (auto& [row, texts] : m_sparse)
            texts.resize(columns);
        m_widths.resize(columns, DefaultColumnWidth);
        m_columns = columns;
    }
    m_rows = rows;
}

QString GridTable::cell(int column, int row) const
{
    if (column < 0 || column >= m_columns || row < 0 || row >= m_rows)
        return {};
    return cellUnchecked(column, row);
}

QString GridTable::cellUnchecked(int column, int row) const
{
    // The span has to be asked first: the held cells of a loaded row are empty until it is
    // decoded.
    if (isLoadedRow(row)) {
        std::string_view text;
        return loadedCellBytes(column, row, text) ? decodeLoadedText(text) : QString();
    }
    return heldCell(column, row);
}

// Knows nothing of loaded spans, so callers must have ruled them out. The reference may dangle
// after the next change to the table.
const QString& GridTable::heldCell(int column, int row) const
{
    return row < m_denseRows ? m_cells[index(column, row)] : sparseCell(column, row);
}

void GridTable::adoptLoadedRows(QByteArray bytes, std::vector<LoadedRow> rows)
{
    m_stamp = freshStamp();
    // Spans past the last row are cut, so that the searches over the spans never report a row
    // outside the table.
    if (rows.size() > static_cast<size_t>(m_rows))
        rows.resize(m_rows);
    // The spans are offsets into these very bytes, so both are replaced together.
    m_file = std::move(bytes);
    m_loaded.assign(std::move(rows));
}

std::string_view GridTable::loadedRowLines(int row) const
{
    if (!isLoadedRow(row))
        return {};
    const LoadedRow& span = m_loaded[row];
    // The view points into m_file and is good only while those bytes are kept.
    return std::string_view(m_file.constData() + span.offset, span.length);
}

bool GridTable::loadedCellBytes(int column, int row, std::string_view& text) const
{
    return isLoadedRow(row) && findLoadedText(loadedRowLines(row), column, &text);
}

bool GridTable::isCellEmpty(int column, int row) const
{
    if (column < 0 || column >= m_columns || row < 0 || row >= m_rows)
        return true;
    if (isLoadedRow(row)) // the loader keeps no line with an empty text
        return !findLoadedText(loadedRowLines(row), column, nullptr);
    return heldCell(column, row).isEmpty();
}

void GridTable::decodeLoadedRow(int row)
{
    // The view must be taken before the length is zeroed, since a row with no span gives no lines.
    // The bytes stay in m_file, so the view outlives the span.
    const std::string_view lines = loadedRowLines(row);
    m_loaded.edit()[row].length = 0;
    for (int c = 0; c < m_columns; ++c) {
        std::string_view text;
        if (findLoadedText(lines, c, &text))
            putCell(c, row, decodeLoadedText(text));
    }
}

void GridTable::decodeAllLoadedRows()
{
    for (size_t r = 0; r < m_loaded.size(); ++r)
        if (m_loaded[r].length != 0)
            decodeLoadedRow(static_cast<int>(r));
    // The bytes may go only now that no span refers to them.
    m_loaded.clear();
    m_file.clear();
}

void GridTable::spliceLoaded(int row, int removeCount, int insertCount)
{
    // Rows past the end of the vector have no span, so there is nothing to shift.
    if (static_cast<size_t>(row) >= m_loaded.size())
        return;
    std::vector<LoadedRow>& spans = m_loaded.edit();
    const auto at = spans.begin() + row;
    const ptrdiff_t remove = std::min<ptrdiff_t>(removeCount, spans.end() - at);
    // Rows both removed and inserted are blanked in place and only the difference moves the tail:
    // removing 3 and inserting 1 blanks one span and erases two.
    const ptrdiff_t shared = std::min<ptrdiff_t>(remove, insertCount);
    std::fill(at, at + shared, LoadedRow{});
    if (insertCount > remove)
        spans.insert(at + shared, static_cast<size_t>(insertCount - remove), LoadedRow{});
    else if (remove > insertCount)
        spans.erase(at + shared, at + remove);
}

const QString& GridTable::sparseCell(int column, int row) const
{
    const auto it = m_sparse.find(row);
    return it == m_sparse.end() ? emptyText() : it->second[column];
}

// Gives the first row at or after the given one that may hold text, or m_rows when there is none.
// Rows of the dense block are reported even when empty, so callers still look at the cells. With 2
// dense rows, a span at row 10 and a map entry at row 50, asking from 2 gives 10 and asking from
// 11 gives 50.
int GridTable::nextStoredRow(int row) const
{
    row = std::max(0, row);
    if (isLoadedRow(row))
        return row;
    int held = m_rows;
    if (row < m_denseRows) {
        held = row;
    } else if (const auto it = m_sparse.lower_bound(row); it != m_sparse.end()) {
        held = it->first;
    }
    const int loaded = std::min(held, static_cast<int>(m_loaded.size()));
    for (int r = row; r < loaded; ++r)
        if (m_loaded[r].length != 0)
            return r;
    return held;
}

int GridTable::usedRowCount() const
{
    auto rowHoldsText = [](const QString* first, const QString* last) {
        return std::any_of(first, last, [](const QString& text) { return !text.isEmpty(); });
    };
    int used = 0;
    // Map rows lie past the dense block, so a text found there makes the search of the block
    // needless.
    for (auto it = m_sparse.rbegin(); it != m_sparse.rend() && used == 0; ++it)
        if (rowHoldsText(it->second.data(), it->second.data() + it->second.size()))
            used = it->first + 1;
    for (int r = m_denseRows - 1; r >= 0 && used == 0; --r) {
        const QString* first = m_cells.data() + static_cast<size_t>(r) * m_columns;
        if (rowHoldsText(first, first + m_columns))
            used = r + 1;
    }
    // Only spans at or past the count so far can raise it: with held text up to row 3, a span at
    // row 9 gives 10.
    for (int r = static_cast<int>(m_loaded.size()) - 1; r >= used; --r)
        if (m_loaded[r].length != 0)
            return r + 1;
    return used;
}

QString* GridTable::writableCell(int column, int row, bool nonEmpty)
{
    if (column < 0 || column >= m_columns || row < 0 || row >= m_rows)
        return nullptr;
    if (row < m_denseRows)
        return &m_cells[index(column, row)];
    if (const auto it = m_sparse.find(row); it != m_sparse.end())
        return &it->second[column];
    // An empty text for a row that is not stored needs no storage, as the row reads as empty
    // already.
    if (!nonEmpty)
        return nullptr;
    // Rows close to the dense block join it; a row far past it is kept on its own, so that a
    // text at a high row number does not cost every row before it.
    const qint64 gap = static_cast<qint64>(row + 1 - m_denseRows) * m_columns;
    // The limit lets the block grow by 4096 cells or by its own size, whichever is more. With 4
    // columns and an empty block, row 1023 needs 4096 cells and joins, while row 1024 needs 4100
    // and goes to the map.
    if (gap <= std::max<qint64>(4096, static_cast<qint64>(m_cells.size()))) {
        growDense(row + 1);
        return &m_cells[index(column, row)];
    }
    Row& texts = m_sparse[row];
    texts.resize(m_columns);
    return &texts[column];
}

void GridTable::growDense(int rows)
{
    m_cells.resize(static_cast<size_t>(m_columns) * rows);
    // Keeps the rule that map keys are not below m_denseRows: rows the block now covers move into
    // it, as reads of those numbers no longer look in the map. Keys ascend, so checking the first
    // is enough.
    while (!m_sparse.empty() && m_sparse.begin()->first < rows) {
        auto& [row, texts] = *m_sparse.begin();
        std::move(texts.begin(), texts.end(),
                  m_cells.begin() + static_cast<ptrdiff_t>(row) * m_columns);
        m_sparse.erase(m_sparse.begin());
    }
    m_denseRows = rows;
}

// Drops the map rows from `from` up to but not including `to`, then renumbers those from `to` on
// by delta.
void GridTable::shiftSparse(int from, int to, int delta)
{
    if (m_sparse.empty())
        return;
    m_sparse.erase(m_sparse.lower_bound(from), m_sparse.lower_bound(to));
    if (delta == 0)
        return;
    // The nodes are all taken out before any goes back. With rows 5 and 6 and a delta of 1, row 5
    // would otherwise meet the old 6, and the insert would refuse it and lose its texts.
    std::vector<std::map<int, Row>::node_type> moved;
    for (auto it = m_sparse.lower_bound(to); it != m_sparse.end();)
        moved.push_back(m_sparse.extract(it++));
    for (auto& node : moved) {
        node.key() += delta;
        m_sparse.insert(std::move(node));
    }
}

void GridTable::setCell(int column, int row, const QString& text)
{
    setCell(column, row, QString(text));
}

void GridTable::setCell(int column, int row, QString&& text)
{
    if (column < 0 || column >= m_columns)
        return;
    // Without this the span would go on hiding the held cells, and the new text would never be
    // read.
    if (isLoadedRow(row))
        decodeLoadedRow(row);
    putCell(column, row, std::move(text));
}

void GridTable::putCell(int column, int row, QString&& text)
{
    // The caller must have dealt with a loaded row beforehand. The stamp changes even when nothing
    // is stored, so a new stamp means that the content may differ, not that it does.
    m_stamp = freshStamp();
    if (QString* target = writableCell(column, row, !text.isEmpty()))
        *target = std::move(text);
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
    // A short list empties the remaining cells; texts past the last column are ignored.
    for (int c = 0; c < m_columns; ++c)
        setCell(c, row, c < cells.size() ? cells.at(c) : QString());
}

void GridTable::insertRow(int row)
{
    m_stamp = freshStamp();
    row = std::clamp(row, 0, m_rows);
    // At or past the end of the block the new row needs no cells: it is simply not stored, and
    // only the later rows are renumbered.
    if (row < m_denseRows) {
        m_cells.insert(m_cells.begin() + static_cast<ptrdiff_t>(row) * m_columns, m_columns,
                       QString());
        ++m_denseRows;
    }
    shiftSparse(row, row, 1);
    spliceLoaded(row, 0, 1);
    ++m_rows;
}

int GridTable::appendRow()
{
    insertRow(m_rows);
    return m_rows - 1;
}

void GridTable::removeRows(int row, int count)
{
    m_stamp = freshStamp();
    if (row < 0 || count <= 0 || row >= m_rows)
        return;
    count = std::min(count, m_rows - row);
    // A table keeps at least one row.
    if (count == m_rows) {
        m_cells.clear();
        m_denseRows = 0;
        m_sparse.clear();
        m_loaded.clear();
        m_file.clear();
        m_rows = 1;
        return;
    }
    // With 4 dense rows, removing 3 from row 3 erases one dense row, drops map rows 4 and 5 and
    // turns row 6 into row 3, which is exactly where the shortened block now ends.
    if (row < m_denseRows) {
        const int dense = std::min(count, m_denseRows - row);
        const auto first = m_cells.begin() + static_cast<ptrdiff_t>(row) * m_columns;
        m_cells.erase(first, first + static_cast<ptrdiff_t>(dense) * m_columns);
        m_denseRows -= dense;
    }
    shiftSparse(row, row + count, -count);
    spliceLoaded(row, count, 0);
    m_rows -= count;
}

void GridTable::spliceRows(int row, int removeCount, int insertCount)
{
    m_stamp = freshStamp();
    // The clamps keep the range inside the table, and a row equal to m_rows appends.
    row = std::clamp(row, 0, m_rows);
    removeCount = std::clamp(removeCount, 0, m_rows - row);
    insertCount = std::max(0, insertCount);
    if (row < m_denseRows) {
        // The dense rows move once; removed rows past the dense block are sparse rows.
        const int denseRemove = std::min(removeCount, m_denseRows - row);
        const auto at = m_cells.begin() + static_cast<ptrdiff_t>(row) * m_columns;
        const ptrdiff_t shared = std::min(denseRemove, insertCount);
        if (insertCount > denseRemove)
            m_cells.insert(at + shared * m_columns,
                           static_cast<size_t>(insertCount - denseRemove) * m_columns, QString());
        else if (denseRemove > insertCount)
            m_cells.erase(at + shared * m_columns,
                          at + static_cast<ptrdiff_t>(denseRemove) * m_columns);
        // Computed anew because the insert or erase above may have invalidated the earlier
        // iterator. The reused rows still hold old texts and are emptied here.
        const auto begin = m_cells.begin() + static_cast<ptrdiff_t>(row) * m_columns;
        std::fill(begin, begin + shared * m_columns, QString());
        m_denseRows += insertCount - denseRemove;
    }
    shiftSparse(row, row + removeCount, insertCount - removeCount);
    spliceLoaded(row, removeCount, insertCount);
    m_rows += insertCount - removeCount;
    if (m_rows == 0) {
        // A table keeps at least one row.
        m_cells.clear();
        m_denseRows = 0;
        m_sparse.clear();
        m_loaded.clear();
        m_file.clear();
        m_rows = 1;
    }
}

void GridTable::moveRow(int from, int to)
{
    m_stamp = freshStamp();
    if (from < 0 || from >= m_rows || to < 0 || to >= m_rows || from == to)
        return;
    // The rotation moves held cells only, so it is used just when no spans exist. `to` is the
    // row's final index: moving 1 to 3 turns A B C D into A C D B, by either way.
    if (from < m_denseRows && to < m_denseRows && m_loaded.empty()) {
        const auto begin = m_cells.begin();
        const ptrdiff_t f = static_cast<ptrdiff_t>(from) * m_columns;
        const ptrdiff_t t = static_cast<ptrdiff_t>(to) * m_columns;
        if (from < to)
            std::rotate(begin + f, begin + f + m_columns, begin + t + m_columns);
        else
            std::rotate(begin + t, begin + f, begin + f + m_columns);
        return;
    }
    // The texts are copied out before the removal, which would discard them.
    const QStringList texts = row(from);
    removeRows(from, 1);
    insertRow(to);
    setRow(to, texts);
}

bool GridTable::isRowEmpty(int row) const
{
    if (isLoadedRow(row))
        return false; // the loader keeps no line with an empty text
    // A map row may have had its texts emptied since, so only a missing entry proves the row
    // empty; others are checked cell by cell.
    if (row >= m_denseRows && !m_sparse.contains(row))
        return true;
    for (int c = 0; c < m_columns; ++c)
        if (!cell(c, row).isEmpty())
            return false;
    return true;
}

void GridTable::clearCells()
{
    m_stamp = freshStamp();
    // The dimensions, the widths and the size of the dense block stay as they are.
    for (QString& text : m_cells)
        text.clear();
    m_sparse.clear();
    m_loaded.clear();
    m_file.clear();
}

// order[i] is the old number of the row that ends up at first + i: with first 1 and order 3, 1, 2,
// row 1 receives the old row 3. The order must name each row of the range exactly once, since
// texts are moved out of their old places rather than copied.
void GridTable::permuteRows(int first, const std::vector<int>& order)
{
    m_stamp = freshStamp();
    const int count = static_cast<int>(order.size());
    if (!m_loaded.empty()) {
        // Loaded rows move as their spans; their held cells are empty and move as such.
        std::vector<LoadedRow>& loaded = m_loaded.edit();
        // The vector may be shorter than the range; blank spans fill it up so that each order[i]
        // can be looked up.
        if (loaded.size() < static_cast<size_t>(first + count))
            loaded.resize(first + count);
        std::vector<LoadedRow> spans(order.size());
        for (int i = 0; i < count; ++i)
            spans[i] = loaded[order[i]];
        std::copy(spans.begin(), spans.end(), loaded.begin() + first);
    }
    if (first + count <= m_denseRows) {
        // Sources and targets overlap, so the rows are gathered aside before any is overwritten.
        std::vector<QString> moved(order.size() * m_columns);
        for (size_t i = 0; i < order.size(); ++i)
            for (int c = 0; c < m_columns; ++c)
                moved[i * m_columns + c] = std::move(m_cells[index(c, order[i])]);
        std::move(moved.begin(), moved.end(),
                  m_cells.begin() + static_cast<ptrdiff_t>(first) * m_columns);
        return;
    }
    // Rows past the dense block: only the rows that were written move texts.
    std::vector<Row> moved(order.size());
    for (int i = 0; i < count; ++i) {
        const int from = order[i];
        if (from < m_denseRows) {
            Row& texts = moved[i];
            texts.resize(m_columns);
            for (int c = 0; c < m_columns; ++c)
                texts[c] = std::move(m_cells[index(c, from)]);
        } else if (const auto it = m_sparse.find(from); it != m_sparse.end()) {
            moved[i] = std::move(it->second);
        }
    }
    // Old entries must go first: a target whose source row was not stored gets no write below and
    // would keep its former texts.
    m_sparse.erase(m_sparse.lower_bound(first), m_sparse.lower_bound(first + count));
    for (int i = 0; i < count; ++i)
        for (int c = 0; c < static_cast<int>(moved[i].size()); ++c)
            putCell(c, first + i, std::move(moved[i][c]));
}

bool GridTable::operator==(const GridTable& other) const
{
    if (m_columns != other.m_columns || m_rows != other.m_rows || m_widths != other.m_widths)
        return false;
    // Visits just the rows that either table stores, as the rest are empty in both. If one stores
    // only row 2 and the other only row 7, those two are compared. Texts are compared decoded, so
    // a loaded row equals a held one with the same content.
    for (int r = std::min(nextStoredRow(0), other.nextStoredRow(0)); r < m_rows;
         r = std::min(nextStoredRow(r + 1), other.nextStoredRow(r + 1)))
        for (int c = 0; c < m_columns; ++c)
            if (cellUnchecked(c, r) != other.cellUnchecked(c, r))
                return false;
    return true;
}
