#include "store/GridFile.h"

#include "platform/AtomicFile.h"
#include "platform/LargeBuffer.h"
#include "platform/ReadOnlyFile.h"
#include "platform/SecretMemory.h"
#include "store/SharedTextBuilder.h"
#include "store/TextCodec.h"

#include <QFile>
#include <QIODevice>
#include <QtEndian>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>
#include <new>
#include <optional>
#include <stdexcept>
#include <string_view>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace GridFile {

namespace {

constexpr char CR = '\r';
constexpr char LF = '\n';
constexpr char TAB = '\t';
constexpr char BS = '\b';
constexpr char CtrlZ = 26;

std::optional<int> parseInt(std::string_view text)
{
    if (text.empty())
        return std::nullopt;
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

struct CellLine
{
    std::string_view column;
    std::string_view row;
    std::string_view text;
    bool complete = false; // both commas present
};

CellLine splitCellLine(std::string_view line)
{
    CellLine out;
    const size_t first = line.find(',');
    if (first == std::string_view::npos) {
        out.column = line;
        return out;
    }
    out.column = line.substr(0, first);
    const size_t second = line.find(',', first + 1);
    if (second == std::string_view::npos) {
        out.row = line.substr(first + 1);
        return out;
    }
    out.row = line.substr(first + 1, second - first - 1);
    out.text = line.substr(second + 1);
    out.complete = true;
    return out;
}

bool applyHeader(GridTable& table, std::string_view line)
{
    const size_t comma = line.find(',');
    if (comma == std::string_view::npos)
        return false;
    const auto columns = parseInt(line.substr(0, comma));
    const auto rows = parseInt(line.substr(comma + 1));
    if (!columns || !rows || *columns > MaxColumns || *rows > MaxRows)
        return false;
    table.setDimensions(std::max(1, *columns), std::max(1, *rows));
    return true;
}

// False when the line's width was dropped.
bool applyWidth(GridTable& table, std::string_view indexText, std::string_view widthText)
{
    const auto index = parseInt(indexText);
    const auto width = parseInt(widthText);
    if (!index || !width || *index < 0 || *index >= table.columnCount())
        return false;
    table.setColumnWidth(*index, *width);
    return true;
}

// False when the line's text was dropped: a cell outside the table, or a second text for a
// cell that already holds one.
bool applyCell(GridTable& table, const CellLine& cell, SharedTextBuilder& texts)
{
    const auto column = parseInt(cell.column);
    const auto row = parseInt(cell.row);
    if (!column || !row || *column < 0 || *column >= table.columnCount() || *row < 0 ||
        *row >= table.rowCount())
        return false;
    const bool replaced = !table.isCellEmpty(*column, *row);
    const bool escaped = cell.text.find(BS) != std::string_view::npos;
    table.setCell(
        *column, *row,
        texts.decode(cell.text.data(), static_cast<qsizetype>(cell.text.size()), escaped));
    return !replaced;
}

// Bytes after an end-of-file mark that are more than padding.
bool holdsDataAfterEnd(std::string_view rest)
{
    return std::any_of(rest.begin(), rest.end(), [](char c) {
        return c != CtrlZ && c != CR && c != LF && c != '\0' && c != ' ' && c != TAB;
    });
}

// A table of the same dimensions and widths with every cell empty.
GridTable emptyLike(const GridTable& table)
{
    GridTable out(table.columnCount(), table.rowCount());
    for (int c = 0; c < table.columnCount(); ++c)
        out.setColumnWidth(c, table.columnWidth(c));
    return out;
}

// Whether any byte of the range is above 127.
bool holdsNonAscii(const char* p, size_t n)
{
    quint64 any = 0;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        quint64 word;
        std::memcpy(&word, p + i, 8);
        any |= word;
    }
    for (; i < n; ++i)
        any |= static_cast<unsigned char>(p[i]);
    return (any & 0x8080808080808080ULL) != 0;
}

// Finds a buffer's CRs in rising order, 64 bytes a step: the mask of one block's CRs serves
// the several short lines the block holds, where a search per line would cost a call each.
class CrFinder final
{
public:
    CrFinder(const char* p, size_t size) : m_p(p), m_size(size) {}

    // The first CR at or after `from`, or the size when there is none. `from` never goes back.
    size_t next(size_t from)
    {
        while (from < m_size) {
            const size_t block = from & ~size_t(63);
            if (block != m_block) {
                m_block = block;
                m_mask = maskOf(block);
            }
            if (const quint64 left = m_mask & (~quint64(0) << (from - block)))
                return block + static_cast<size_t>(std::countr_zero(left));
            from = block + 64;
        }
        return m_size;
    }

private:
    // Bit k set when byte block + k is a CR.
    quint64 maskOf(size_t block) const
    {
        quint64 mask = 0;
#ifdef __SSE2__
        if (block + 64 <= m_size) {
            const __m128i cr = _mm_set1_epi8(CR);
            for (int k = 0; k < 4; ++k) {
                const __m128i bytes =
                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(m_p + block + 16 * k));
                mask |= quint64(quint32(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, cr)))) << (16 * k);
            }
            return mask;
        }
#endif
        const size_t n = std::min<size_t>(64, m_size - block);
        for (size_t k = 0; k < n; ++k)
            if (m_p[block + k] == CR)
                mask |= quint64(1) << k;
        return mask;
    }

    const char* m_p;
    size_t m_size;
    size_t m_block = SIZE_MAX;
    quint64 m_mask = 0;
};

// Eight bytes from p, the first in the lowest byte.
quint64 load8(const char* p)
{
    quint64 word;
    std::memcpy(&word, p, 8);
    return qFromLittleEndian(word);
}

// A number field of a cell line as the writer writes it, read in place from p[i]: digits (no
// sign, no leading zero, at most 9, so that the value fits an int) and the comma after them,
// which i ends past.
bool readField(const char* p, size_t size, size_t& i, int& value)
{
    const size_t start = i;
    value = 0;
    // Nine digits at most fit an int; a tenth is no comma and fails below.
    while (i < size && i - start < 9 && static_cast<unsigned char>(p[i] - '0') < 10) {
        value = value * 10 + (p[i] - '0');
        ++i;
    }
    const size_t digits = i - start;
    if (digits == 0 || (p[start] == '0' && digits > 1) || i >= size || p[i] != ',')
        return false;
    ++i;
    return true;
}

// The quick reading of a file as the writer writes it: cell lines ending with CR LF, rows
// rising, each row's lines together with columns rising, every text non-empty and valid
// UTF-8. The rows keep the file's bytes (GridTable::adoptLoadedRows). False, with the table
// untouched, for any other file: the tolerant reading takes it then. `watch` sees each row's
// first cell as the row begins.
bool readWrittenForm(GridTable& table, const QByteArray& bytes, std::string_view data,
                     RowWatch* watch)
{
    if (bytes.size() > static_cast<qsizetype>(UINT32_MAX))
        return false;
    size_t pos = 0;
    size_t end = data.find(CR);
    if (end == std::string_view::npos || end + 1 >= data.size() || data[end + 1] != LF)
        return false;
    GridTable result = emptyLike(table);
    if (!applyHeader(result, data.substr(0, end)))
        return false;
    pos = end + 2;

    std::vector<GridTable::LoadedRow> rows;
    // One span a declared row, as the writer writes them; a header that claims more than the
    // bytes can hold (a line takes at least 6 bytes) is not trusted that far.
    rows.reserve(std::min<size_t>(size_t(result.rowCount()), data.size() / 6 + 16));
    // Fresh memory of megabytes, filled at once: huge pages spare a fault every 4 KiB.
    AdviseHugePages(rows.data(), qint64(rows.capacity() * sizeof(GridTable::LoadedRow)));
    const int columns = result.columnCount();
    const int rowCount = result.rowCount();
    int currentRow = -1;
    int lastColumn = -1;
    size_t rowStart = 0;
    size_t lineEnd = 0;
    size_t lines = 0;
    auto closeRow = [&](size_t rowEnd) {
        if (currentRow < 0)
            return;
        const GridTable::LoadedRow span{static_cast<quint32>(rowStart),
                                        static_cast<quint32>(rowEnd - rowStart)};
        if (rows.size() == static_cast<size_t>(currentRow)) {
            rows.push_back(span);
            return;
        }
        if (rows.size() < static_cast<size_t>(currentRow))
            rows.resize(currentRow);
        rows.push_back(span);
    };
    // A file that declares rows far apart is left to the tolerant reading (see the end): a row
    // number past what the file's lines could justify says so before the spans reach it.
    const size_t rowLimit = 2 * (data.size() / 5 + 1) + 1024;
    bool watching = watch != nullptr;
    const bool anyHigh = holdsNonAscii(data.data(), data.size());
    const char* const base = data.data();
    const size_t size = data.size();
    CrFinder lineEnds(base, size);
    // The current row's number and the comma after it, as its first line wrote them; the
    // same bytes as a little-endian word and the mask of the bytes they fill.
    std::string_view rowDigits;
    quint64 rowWord = 0;
    quint64 rowWordMask = 0;
    while (pos < size) {
        if (base[pos] == 'c') {
            // A width line; widths come before the cells.
            end = data.find(CR, pos);
            if (currentRow >= 0 || end == std::string_view::npos || end + 1 >= size ||
                base[end + 1] != LF)
                return false;
            const std::string_view line = data.substr(pos, end - pos);
            const std::string_view rest = line.size() > 3 ? line.substr(3) : std::string_view();
            const size_t comma = rest.find(',');
            if (!line.starts_with("cw ") || comma == std::string_view::npos ||
                !applyWidth(result, rest.substr(0, comma), rest.substr(comma + 1)))
                return false;
            pos = end + 2;
            continue;
        }
        // "column,row,text": the numbers read in place, then the text up to the CR. A line of
        // the row before, with a one-digit column, only has its row field compared.
        size_t i = pos;
        int column = 0;
        int row = 0;
        size_t rowField = 0;
        if (rowWordMask != 0 && pos + 10 <= size && base[pos + 1] == ',' &&
            static_cast<unsigned char>(base[pos] - '0') < 10 &&
            ((load8(base + pos + 2) ^ rowWord) & rowWordMask) == 0) {
            column = base[pos] - '0';
            row = currentRow;
            i = pos + 2 + rowDigits.size();
            if (column >= columns || column <= lastColumn)
                return false;
        } else {
            if (!readField(base, size, i, column))
                return false;
            rowField = i;
            if (!readField(base, size, i, row) || column >= columns || row >= rowCount ||
                row < currentRow || (row == currentRow && column <= lastColumn) ||
                static_cast<size_t>(row) >= rowLimit)
                return false;
        }
        end = lineEnds.next(i);
        const bool cr = end < size;
        if (end == i || (cr && (end + 1 >= size || base[end + 1] != LF)))
            return false;
        if (anyHigh && holdsNonAscii(base + i, end - i) &&
            !TextCodec::isValidUtf8(base + i, static_cast<qsizetype>(end - i)))
            return false;
        if (row != currentRow) {
            closeRow(lineEnd);
            if (watching && row >= 1)
                watching = column == 0 && row == std::max(currentRow, 0) + 1 &&
                           watch->follows(std::string_view(base + i, end - i));
            currentRow = row;
            rowStart = pos;
            rowDigits = std::string_view(base + rowField, i - rowField);
            // Up to 8 bytes ("9999999,") compare as one word; longer row numbers take the
            // full reading.
            rowWordMask = 0;
            if (rowDigits.size() <= 8 && rowField + 8 <= size) {
                rowWord = load8(base + rowField);
                rowWordMask = rowDigits.size() == 8 ? ~quint64(0)
                                                    : (quint64(1) << (8 * rowDigits.size())) - 1;
                rowWord &= rowWordMask;
            }
        }
        lastColumn = column;
        pos = cr ? end + 2 : size;
        lineEnd = pos;
        ++lines;
    }
    closeRow(lineEnd);
    // A file that declares rows far apart is held by the tolerant reading, which stores only
    // the rows written.
    if (rows.size() > 2 * lines + 1024)
        return false;
    if (rows.capacity() > rows.size() + rows.size() / 8)
        rows.shrink_to_fit();
    result.adoptLoadedRows(bytes, std::move(rows));
    table = std::move(result);
    if (watch)
        watch->held = watching && currentRow >= 1 && currentRow == rowCount - 1;
    return true;
}

// Hands the file's bytes to a sink in pieces. Lines gather in one reused buffer; a run of
// loaded rows that kept their numbers goes straight from the loaded bytes, so a save of a
// loaded table copies little beyond what it changed.
class LineWriter final
{
public:
    explicit LineWriter(const FileChunkSink& sink) : m_sink(sink) { m_buffer.resize(BufferSize); }

    // Room for n bytes at the returned pointer; commit(end) keeps what was written.
    char* room(qsizetype n)
    {
        flushRun();
        if (m_used + n > m_buffer.size()) {
            flushBuffer();
            if (n > m_buffer.size())
                m_buffer.resize(n);
        }
        return m_buffer.data() + m_used;
    }
    void commit(const char* end) { m_used = end - m_buffer.constData(); }

    // Loaded lines that need no change, their CR LF included.
    void putUnchanged(std::string_view lines)
    {
        if (!m_run.empty() && m_run.data() + m_run.size() == lines.data()) {
            m_run = std::string_view(m_run.data(), m_run.size() + lines.size());
            return;
        }
        flushRun();
        m_run = lines;
    }

    bool finish()
    {
        flushRun();
        flushBuffer();
        return m_ok;
    }

private:
    static constexpr qsizetype BufferSize = 1 << 20;
    static constexpr size_t DirectRun = 64 * 1024;

    void flushBuffer()
    {
        if (m_used > 0 && m_ok)
            m_ok = m_sink(QByteArrayView(m_buffer.constData(), m_used));
        m_used = 0;
    }
    void flushRun()
    {
        if (m_run.empty())
            return;
        const std::string_view run = m_run;
        m_run = {};
        if (run.size() >= DirectRun) {
            flushBuffer();
            if (m_ok)
                m_ok = m_sink(QByteArrayView(run.data(), static_cast<qsizetype>(run.size())));
            return;
        }
        char* p = room(static_cast<qsizetype>(run.size()));
        commit(std::copy(run.begin(), run.end(), p));
    }

    const FileChunkSink& m_sink;
    QByteArray m_buffer;
    qsizetype m_used = 0;
    std::string_view m_run;
    bool m_ok = true;
};

bool endsWithLineEnd(std::string_view lines)
{
    return lines.size() >= 2 && lines[lines.size() - 2] == CR && lines.back() == LF;
}

// Writes a loaded row's cell lines for row `row`, each ending with CR LF: as they are when the
// row kept its number, else with the number replaced.
void putLoadedRow(LineWriter& out, std::string_view lines, int row, int columns)
{
    char number[12];
    const char* const numberEnd = std::to_chars(number, number + sizeof number, row).ptr;
    const std::string_view rowText(number, static_cast<size_t>(numberEnd - number));
    const size_t first = lines.find(',');
    const size_t second = lines.find(',', first + 1);
    const bool sameNumber = lines.substr(first + 1, second - first - 1) == rowText;
    if (sameNumber && endsWithLineEnd(lines)) {
        out.putUnchanged(lines);
        return;
    }
    // Room for every line (at most one a column) with a longer number and a line end.
    char* p = out.room(static_cast<qsizetype>(lines.size()) + 12 * (columns + 1));
    size_t pos = 0;
    while (pos < lines.size()) {
        size_t end = lines.find(CR, pos);
        if (end == std::string_view::npos)
            end = lines.size();
        const std::string_view line = lines.substr(pos, end - pos);
        const size_t c = line.find(',');
        const size_t t = line.find(',', c + 1);
        p = std::copy(line.begin(), line.begin() + static_cast<ptrdiff_t>(c) + 1, p);
        p = std::copy(rowText.begin(), rowText.end(), p);
        p = std::copy(line.begin() + static_cast<ptrdiff_t>(t), line.end(), p);
        *p++ = CR;
        *p++ = LF;
        pos = end + 2;
    }
    out.commit(p);
}

// The file form of the table, in pieces (SaveGridFile and toBytes); the stream form, which no
// Ctrl-Z ends, when fileForm is false.
bool writeTable(const GridTable& table, const FileChunkSink& sink, bool fileForm = true)
{
    LineWriter out(sink);
    const int columns = table.columnCount();
    const int rows = table.rowCount();
    auto putInt = [](char* p, int value) { return std::to_chars(p, p + 12, value).ptr; };
    auto putLineEnd = [](char* p) {
        *p++ = CR;
        *p++ = LF;
        return p;
    };

    char* p = out.room(32 + static_cast<qsizetype>(columns) * 32);
    p = putInt(p, columns);
    *p++ = ',';
    p = putLineEnd(putInt(p, rows));
    for (int c = 0; c < columns; ++c) {
        *p++ = 'c';
        *p++ = 'w';
        *p++ = ' ';
        p = putInt(p, c);
        *p++ = ',';
        p = putLineEnd(putInt(p, table.columnWidth(c)));
    }
    out.commit(p);
    for (int r = table.nextStoredRow(0); r < rows; r = table.nextStoredRow(r + 1)) {
        if (const std::string_view lines = table.loadedRowLines(r); !lines.empty()) {
            putLoadedRow(out, lines, r, columns);
            continue;
        }
        for (int c = 0; c < columns; ++c) {
            const QString text = table.cellUnchecked(c, r);
            if (text.isEmpty())
                continue;
            // At most 3 bytes per UTF-16 unit.
            p = out.room(28 + 3 * text.size());
            p = putInt(p, c);
            *p++ = ',';
            p = putInt(p, r);
            *p++ = ',';
            char* const start = p;
            bool hasCR = false;
            p = TextCodec::writeUtf8(p, text, &hasCR);
            // A text with a line break keeps its line on one file line: CR becomes TAB and
            // LF becomes BS. UTF-8 sequences hold no byte below 0x80, so bytes are safe to map.
            if (hasCR)
                for (char* q = start; q != p; ++q)
                    *q = *q == CR ? TAB : *q == LF ? BS : *q;
            // A Ctrl-Z ends the data when the file is read, and every cell after it would be
            // lost: a text never carries one into the file (a pasted or imported one becomes
            // a blank).
            for (char* q = start;
                 fileForm && (q = static_cast<char*>(std::memchr(q, CtrlZ, size_t(p - q))));)
                *q++ = ' ';
            out.commit(putLineEnd(p));
        }
    }
    return out.finish();
}

} // namespace

QByteArray EncodeCellText(const QByteArray& text)
{
    if (!text.contains(CR))
        return text;
    QByteArray out = text;
    for (char& c : out) {
        if (c == CR)
            c = TAB;
        else if (c == LF)
            c = BS;
    }
    return out;
}

QByteArray DecodeCellText(const QByteArray& text)
{
    if (!text.contains(BS))
        return text;
    QByteArray out = text;
    for (char& c : out) {
        if (c == TAB)
            c = CR;
        else if (c == BS)
            c = LF;
    }
    return out;
}

bool writePieces(const GridTable& table, const FileChunkSink& sink)
{
    return writeTable(table, sink);
}

QByteArray toBytes(const GridTable& table)
{
    QByteArray out;
    writeTable(table, [&out](QByteArrayView chunk) {
        out.append(chunk);
        return true;
    });
    return out;
}

void fromBytes(GridTable& table, const QByteArray& bytes, const QString& path, bool* dropped,
               RowWatch* watch)
{
    // Editors may start a UTF-8 file with a byte-order mark; the data begin after it. (The
    // quick reading keeps rows as spans of the bytes it is given, so it gets them without.)
    if (bytes.startsWith("\xef\xbb\xbf")) {
        fromBytes(table, bytes.sliced(3), path, dropped, watch);
        return;
    }
    if (watch)
        watch->held = false;
    bool lost = false;
    std::string_view data(bytes.constData(), static_cast<size_t>(bytes.size()));
    if (const size_t eof = data.find(CtrlZ); eof != std::string_view::npos) {
        lost = holdsDataAfterEnd(data.substr(eof));
        data = data.substr(0, eof);
    }

    size_t pos = 0;
    auto nextLine = [&](std::string_view& line) {
        if (pos >= data.size())
            return false;
        const size_t cr = data.find(CR, pos);
        if (cr == std::string_view::npos) {
            line = data.substr(pos);
            pos = data.size();
        } else {
            line = data.substr(pos, cr - pos);
            pos = cr + 1;
            if (pos < data.size() && data[pos] == LF)
                ++pos;
        }
        return true;
    };

    if (readWrittenForm(table, bytes, data, watch)) {
        if (dropped)
            *dropped = lost;
        return;
    }

    std::string_view line;
    GridTable result = emptyLike(table);
    // A cell line holds at least 6 bytes, so the file holds at most size / 6 cells.
    SharedTextBuilder texts(static_cast<qsizetype>(data.size()),
                            static_cast<qsizetype>(data.size()) / 6 + 16);
    if (nextLine(line) && !line.empty() && !applyHeader(result, line))
        throw FileError(QStringLiteral("Not a grid data file: ") + path);
    while (nextLine(line)) {
        if (line.empty())
            continue;
        if (line.starts_with("cw")) {
            const std::string_view rest = line.size() > 3 ? line.substr(3) : std::string_view();
            const size_t comma = rest.find(',');
            if (comma == std::string_view::npos ||
                !applyWidth(result, rest.substr(0, comma), rest.substr(comma + 1)))
                lost = true;
            continue;
        }
        const CellLine cell = splitCellLine(line);
        if (!cell.complete || !applyCell(result, cell, texts))
            lost = true;
    }
    table = std::move(result);
    if (dropped)
        *dropped = lost;
}

void SaveGridFile(const GridTable& table, const QString& path)
{
    if (!WriteFileAtomicallyInPieces(
            path, [&table](const FileChunkSink& sink) { return writeTable(table, sink); }))
        throw FileError(QStringLiteral("Cannot Create ") + path);
}

bool readFileBytes(const QString& path, QByteArray& bytes)
{
    if (const ReadOnlyFile file(path); file.isOpen())
        return file.readAll(bytes);
    // A pipe or a device is read as it comes.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    bytes = file.readAll();
    return file.error() == QFileDevice::NoError;
}

void LoadGridFile(GridTable& table, const QString& path, bool* dropped, RowWatch* watch)
{
    // Only a file error leaves here: a file too large for memory is one that cannot be read.
    try {
        QByteArray bytes;
        if (!readFileBytes(path, bytes))
            throw FileError(QStringLiteral("Cannot open file ") + path);
        fromBytes(table, bytes, path, dropped, watch);
    } catch (const std::bad_alloc&) {
        throw FileError(QStringLiteral("Cannot open file ") + path);
    } catch (const std::length_error&) {
        throw FileError(QStringLiteral("Cannot open file ") + path);
    }
}

void SaveGridStream(const GridTable& table, QIODevice& stream)
{
    // The stream form carries the password list: its plain bytes are wiped once written.
    QByteArray bytes;
    writeTable(
        table,
        [&bytes](QByteArrayView chunk) {
            bytes.append(chunk);
            return true;
        },
        false);
    const bool written = stream.write(bytes) == bytes.size();
    SecretMemory::wipe(bytes);
    if (!written)
        throw FileError(QStringLiteral("Cannot write grid data"));
}

void LoadGridStream(GridTable& table, QIODevice& stream)
{
    const qint64 start = stream.pos();
    QByteArray bytes = stream.readAll();
    // The plain bytes of the password list: wiped when the reading ends, however it ends.
    const struct Wipe
    {
        QByteArray& bytes;
        ~Wipe() { SecretMemory::wipe(bytes); }
    } wipe{bytes};
    const std::string_view data(bytes.constData(), static_cast<size_t>(bytes.size()));
    const QString invalid = QStringLiteral("Invalid grid data");

    size_t pos = 0;
    size_t lineStart = 0;
    // A line ends at a CR; the one byte after it is skipped, whatever it is.
    auto nextLine = [&](std::string_view& line) {
        if (pos >= data.size())
            return false;
        lineStart = pos;
        const size_t cr = data.find(CR, pos);
        if (cr == std::string_view::npos) {
            line = data.substr(pos);
            pos = data.size();
        } else {
            line = data.substr(pos, cr - pos);
            pos = std::min(data.size(), cr + 2);
        }
        return true;
    };

    GridTable result = emptyLike(table);
    SharedTextBuilder texts(static_cast<qsizetype>(data.size()),
                            static_cast<qsizetype>(data.size()) / 6 + 16);
    std::string_view line;
    if (nextLine(line) && !applyHeader(result, line))
        throw FileError(invalid);
    size_t stopAt = data.size();
    while (nextLine(line)) {
        if (line.starts_with("cw")) {
            const std::string_view rest = line.size() > 3 ? line.substr(3) : std::string_view();
            const size_t comma = rest.find(',');
            const auto index = parseInt(rest.substr(0, comma));
            const auto width =
                comma == std::string_view::npos ? std::nullopt : parseInt(rest.substr(comma + 1));
            if (!index || !width)
                throw FileError(invalid);
            applyWidth(result, rest.substr(0, comma), rest.substr(comma + 1));
            continue;
        }
        const CellLine cell = splitCellLine(line);
        if (cell.column.empty() || cell.row.empty()) {
            stopAt = lineStart;
            break;
        }
        if (!parseInt(cell.column) || !parseInt(cell.row))
            throw FileError(invalid);
        applyCell(result, cell, texts);
    }
    stream.seek(start + static_cast<qint64>(stopAt));
    table = std::move(result);
}

} // namespace GridFile
