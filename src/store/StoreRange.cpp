#include "store/StoreRange.h"

#include "platform/ReadOnlyFile.h"
#include "store/GridFile.h"
#include "store/StoreTables.h"

#include <algorithm>
#include <charconv>
#include <string_view>

namespace StoreRange {

namespace {

constexpr qint64 Block = 16 * 1024;

// Reads a file's lines (ending with CR LF; the last may have none) from an offset on, a block
// at a time.
class LineCursor final
{
public:
    LineCursor(const ReadOnlyFile& file, qint64 offset) : m_file(file), m_start(offset) {}

    // The next whole line without its CR LF, and its offset. False at the end of the file and
    // on a read error (failed() tells).
    bool next(std::string_view& line, qint64& offset)
    {
        for (;;) {
            std::string_view rest = held();
            size_t cr = rest.find('\r');
            if (cr != std::string_view::npos && cr + 1 < rest.size()) {
                line = rest.substr(0, cr);
                offset = m_start + m_used;
                m_used += qsizetype(cr + (rest[cr + 1] == '\n' ? 2 : 1));
                return true;
            }
            if (fill())
                continue;
            rest = held();
            if (m_failed || rest.empty())
                return false;
            // The last line of the file, or a CR as its last byte.
            cr = rest.find('\r');
            line = cr == std::string_view::npos ? rest : rest.substr(0, cr);
            offset = m_start + m_used;
            m_used = m_buffer.size();
            return true;
        }
    }
    // Moves past the line the offset fell into.
    bool skipPartialLine()
    {
        std::string_view line;
        qint64 offset = 0;
        return next(line, offset);
    }
    bool failed() const { return m_failed; }

private:
    std::string_view held() const
    {
        return std::string_view(m_buffer.constData() + m_used, size_t(m_buffer.size() - m_used));
    }
    // Reads the next block after what is held, dropping what was taken; false at the end.
    bool fill()
    {
        m_start += m_used;
        m_buffer.remove(0, m_used);
        m_used = 0;
        const qsizetype held = m_buffer.size();
        m_buffer.resize(held + Block);
        const qint64 n = m_file.readAt(m_start + held, m_buffer.data() + held, Block);
        m_buffer.resize(held + qsizetype(std::max<qint64>(n, 0)));
        m_failed = n < 0;
        return n > 0;
    }

    const ReadOnlyFile& m_file;
    qint64 m_start;
    QByteArray m_buffer;
    qsizetype m_used = 0;
    bool m_failed = false;
};

// A file of the rows read: the width lines, then the rows' lines renumbered from 1, in one
// buffer that grows by doubling; the header line goes in front once the count is known.
class RangeFile final
{
public:
    explicit RangeFile(std::string_view widths)
    {
        char* p = room(static_cast<qsizetype>(widths.size()));
        m_used = std::copy(widths.begin(), widths.end(), p) - m_bytes.data();
    }

    // A cell line with the row number `row` in place of its own.
    void add(std::string_view column, int row, std::string_view text)
    {
        char* p = room(static_cast<qsizetype>(column.size() + text.size()) + 16);
        p = std::copy(column.begin(), column.end(), p);
        *p++ = ',';
        p = std::to_chars(p, p + 12, row).ptr;
        *p++ = ',';
        p = std::copy(text.begin(), text.end(), p);
        *p++ = '\r';
        *p++ = '\n';
        m_used = p - m_bytes.data();
    }

    QByteArray take(int columns, int rows)
    {
        const QByteArray header =
            QByteArray::number(columns) + ',' + QByteArray::number(rows) + "\r\n";
        const qsizetype start = Prefix - header.size();
        std::copy(header.begin(), header.end(), m_bytes.data() + start);
        m_bytes.truncate(m_used);
        // Dropping the front of the buffer moves no byte.
        m_bytes.remove(0, start);
        return std::move(m_bytes);
    }

private:
    // Room for the header line in front: two numbers of at most 10 digits.
    static constexpr qsizetype Prefix = 32;

    char* room(qsizetype n)
    {
        if (m_used + n > m_bytes.size())
            m_bytes.resize(std::max(2 * m_bytes.size(), m_used + n + 65536));
        return m_bytes.data() + m_used;
    }

    QByteArray m_bytes;
    qsizetype m_used = Prefix;
};

bool parseNumber(std::string_view text, int& value)
{
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return !text.empty() && ec == std::errc() && ptr == end && value >= 0;
}

// A cell line "column,row,text".
struct Cell
{
    int column = 0;
    int row = 0;
    std::string_view text;
};

bool parseCell(std::string_view line, Cell& cell)
{
    const size_t first = line.find(',');
    const size_t second = first == std::string_view::npos ? first : line.find(',', first + 1);
    if (second == std::string_view::npos || !parseNumber(line.substr(0, first), cell.column) ||
        !parseNumber(line.substr(first + 1, second - first - 1), cell.row))
        return false;
    cell.text = line.substr(second + 1);
    return true;
}

// A row's first line: its key in column 0.
bool rowStart(const Cell& cell, int& date)
{
    return cell.column == 0 && PlainKeyDate(cell.text, date);
}

// The first row that begins at or after an offset: where its first line lies and its date.
struct Found
{
    bool any = false; // false: no row begins there before the end of the file
    qint64 offset = 0;
    int date = 0;
};

// False when the file is not of the writer's form there.
bool firstRowAfter(const ReadOnlyFile& file, qint64 from, Found& found)
{
    LineCursor lines(file, from);
    if (!lines.skipPartialLine())
        return !lines.failed();
    std::string_view line;
    qint64 offset = 0;
    while (lines.next(line, offset)) {
        Cell cell;
        if (!parseCell(line, cell))
            return false;
        if (cell.column == 0) {
            found = {true, offset, 0};
            return rowStart(cell, found.date);
        }
    }
    found = {};
    return !lines.failed();
}

} // namespace

std::optional<GridTable> read(const ReadOnlyFile& file, int firstDate, int lastDate)
{
    if (!file.isOpen())
        return std::nullopt;
    // The header line, the width lines and the header row's cells, which come first.
    LineCursor head(file, 0);
    std::string_view line;
    qint64 offset = 0;
    if (!head.next(line, offset))
        return std::nullopt;
    QByteArray widths;
    const size_t comma = line.find(',');
    int columns = 0;
    int declaredRows = 0;
    if (comma == std::string_view::npos || !parseNumber(line.substr(0, comma), columns) ||
        !parseNumber(line.substr(comma + 1), declaredRows) || columns <= StoreColumn::Key ||
        columns > GridFile::MaxColumns || declaredRows > GridFile::MaxRows)
        return std::nullopt;
    qint64 dataStart = -1;
    int startDate = 0;
    while (head.next(line, offset)) {
        if (line.starts_with("cw ")) {
            widths.append(line.data(), qsizetype(line.size())).append("\r\n");
            continue;
        }
        Cell cell;
        if (!parseCell(line, cell))
            return std::nullopt;
        if (cell.row == 0)
            continue;
        if (cell.row != 1 || !rowStart(cell, startDate))
            return std::nullopt;
        dataStart = offset;
        break;
    }
    if (head.failed())
        return std::nullopt;

    // The rows of the range begin after `low`; rows from `high` on begin at the range or later.
    qint64 low = dataStart;
    if (dataStart >= 0 && startDate < firstDate) {
        qint64 high = file.size();
        while (high - low > Block) {
            const qint64 middle = low + (high - low) / 2;
            Found found;
            if (!firstRowAfter(file, middle, found))
                return std::nullopt;
            if (!found.any || found.date >= firstDate || found.offset >= high)
                high = middle;
            else
                low = found.offset;
        }
    }

    // The rows of the range, renumbered from 1, in a file of their own.
    RangeFile rows(std::string_view(widths.constData(), size_t(widths.size())));
    int count = 0;
    if (dataStart >= 0) {
        LineCursor lines(file, low);
        int fileRow = -1;
        bool inRange = false;
        int lastColumn = -1;
        while (lines.next(line, offset)) {
            Cell cell;
            if (!parseCell(line, cell) || cell.row < fileRow)
                return std::nullopt;
            if (cell.row != fileRow) {
                int date = 0;
                if (!rowStart(cell, date))
                    return std::nullopt;
                if (date > lastDate)
                    break;
                fileRow = cell.row;
                inRange = date >= firstDate;
                count += inRange ? 1 : 0;
            } else if (cell.column <= lastColumn) {
                return std::nullopt;
            }
            lastColumn = cell.column;
            if (!inRange)
                continue;
            rows.add(line.substr(0, line.find(',')), count, cell.text);
        }
        if (lines.failed())
            return std::nullopt;
    }

    const QByteArray bytes = rows.take(columns, count + 1);
    GridTable table(columns, 2);
    StoreKeyOrderWatch order;
    bool dropped = false;
    try {
        GridFile::fromBytes(table, bytes, QString(), &dropped, &order);
    } catch (const FileError&) {
        return std::nullopt;
    }
    if (dropped || (count > 0 && !order.held))
        return std::nullopt;
    if (table.rowCount() < 2)
        table.setRowCount(2);
    return table;
}

} // namespace StoreRange
