#include "cli/StoreScan.h"

#include "store/FileError.h"
#include "store/GridFile.h"
#include "store/StoreTables.h"
#include "store/Utility.h"

#include <QFile>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// A decimal field without sign; -1 when it is not one.
qint64 number(const char* p, qsizetype n)
{
    if (n <= 0 || n > 12)
        return -1;
    qint64 v = 0;
    for (qsizetype i = 0; i < n; ++i) {
        if (p[i] < '0' || p[i] > '9')
            return -1;
        v = v * 10 + (p[i] - '0');
    }
    return v;
}

// Reads "column,row," at the start of a line: the column, the row and the start of the text;
// false for any other line.
bool cellHead(const char* p, const char* end, qint64* column, qint64* row, const char** text)
{
    const char* q = p;
    qint64 c = 0;
    while (q < end && *q >= '0' && *q <= '9' && q - p < 10)
        c = c * 10 + (*q++ - '0');
    if (q == p || q >= end || *q != ',')
        return false;
    const char* rowStart = ++q;
    qint64 r = 0;
    while (q < end && *q >= '0' && *q <= '9' && q - rowStart < 10)
        r = r * 10 + (*q++ - '0');
    if (q == rowStart || q >= end || *q != ',')
        return false;
    *column = c;
    *row = r;
    *text = q + 1;
    return true;
}

// The date of a key: "digits.digits" read directly, anything else as the store reads it.
int dateOf(const char* p, qsizetype n)
{
    qsizetype i = 0;
    qint64 whole = 0;
    while (i < n && p[i] >= '0' && p[i] <= '9' && i < 9)
        whole = whole * 10 + (p[i++] - '0');
    if (i > 0 && (i == n || p[i] == '.')) {
        qsizetype j = i + 1;
        while (j < n && p[j] >= '0' && p[j] <= '9')
            ++j;
        if (i == n || j == n)
            return int(whole);
    }
    return KeyDate(QString::fromUtf8(p, n));
}

// Calls f(line start, line end, is first line) for each line as the file form reads them: a
// line ends at CR, an LF right after it is skipped, a Ctrl-Z ends the data. f returns false
// to stop.
template <typename F> void forEachLine(const QByteArray& bytes, F f)
{
    const char* p = bytes.constData();
    const char* end = p + bytes.size();
    if (const void* eof = std::memchr(p, 26, size_t(bytes.size())))
        end = static_cast<const char*>(eof);
    bool first = true;
    while (p < end) {
        const char* cr = static_cast<const char*>(std::memchr(p, '\r', size_t(end - p)));
        const char* stop = cr ? cr : end;
        if (!f(p, stop, first))
            return;
        first = false;
        p = stop + 1;
        if (cr && p < end && *p == '\n')
            ++p;
    }
}

bool isWidthLine(const char* p, const char* stop)
{
    return stop - p >= 2 && p[0] == 'c' && p[1] == 'w';
}

void append(QByteArray& kept, const char* p, const char* stop)
{
    kept.append(p, stop - p);
    kept.append("\r\n", 2);
}

// Keys first, then the rows' cells: for lines in any order. The last key line of a row counts,
// as on loading.
QByteArray twoPasses(const QByteArray& bytes, qint64 rows, int from, int to)
{
    std::vector<char> wanted(size_t(rows), 0);
    forEachLine(bytes, [&](const char* p, const char* stop, bool first) {
        qint64 column = 0;
        qint64 row = 0;
        const char* text = nullptr;
        if (!first && cellHead(p, stop, &column, &row, &text) && column == 0 && row < rows) {
            const int date = dateOf(text, stop - text);
            wanted[size_t(row)] = row > 0 && date >= from && date <= to;
        }
        return true;
    });
    QByteArray kept;
    forEachLine(bytes, [&](const char* p, const char* stop, bool first) {
        qint64 column = 0;
        qint64 row = 0;
        const char* text = nullptr;
        if (first || isWidthLine(p, stop) ||
            (cellHead(p, stop, &column, &row, &text) && row < rows && wanted[size_t(row)]))
            append(kept, p, stop);
        return true;
    });
    return kept;
}

} // namespace

namespace StoreScan {

QByteArray rowsOfDates(const QByteArray& bytes, int from, int to)
{
    const qsizetype firstEnd = bytes.indexOf('\r');
    const QByteArray header = bytes.left(firstEnd < 0 ? bytes.size() : firstEnd);
    const qsizetype comma = header.indexOf(',');
    const qint64 rows =
        comma < 0 ? -1 : number(header.constData() + comma + 1, header.size() - comma - 1);
    if (rows < 1 || rows > 10'000'000 || number(header.constData(), comma) < 0)
        return bytes;

    // One pass for a file in the writer's order: rows ascending, each row's key before its
    // other cells. Any other order goes to the two passes.
    QByteArray kept;
    bool ordered = true;
    qint64 currentRow = -1;
    bool rowHasKey = false;
    bool rowHasOthers = false;
    bool wanted = false;
    forEachLine(bytes, [&](const char* p, const char* stop, bool first) {
        qint64 column = 0;
        qint64 row = 0;
        const char* text = nullptr;
        bool keep = first || isWidthLine(p, stop);
        if (!keep && cellHead(p, stop, &column, &row, &text)) {
            if (row != currentRow) {
                if (row < currentRow)
                    return ordered = false;
                currentRow = row;
                rowHasKey = rowHasOthers = wanted = false;
            }
            if (column == 0) {
                if (rowHasKey || rowHasOthers)
                    return ordered = false;
                rowHasKey = true;
                const int date = dateOf(text, stop - text);
                wanted = row > 0 && row < rows && date >= from && date <= to;
            } else {
                rowHasOthers = true;
            }
            keep = wanted;
        }
        if (keep)
            append(kept, p, stop);
        return true;
    });
    return ordered ? kept : twoPasses(bytes, rows, from, to);
}

QByteArray MappedBytes(QFile& file)
{
    if (!file.isOpen() && !file.open(QIODevice::ReadOnly))
        throw FileError(QStringLiteral("Cannot open file ") + file.fileName());
    const qint64 size = file.size();
    if (uchar* mapped = size > 0 ? file.map(0, size) : nullptr)
        return QByteArray::fromRawData(reinterpret_cast<const char*>(mapped), size);
    QByteArray bytes;
    if (!GridFile::readFileBytes(file.fileName(), bytes))
        throw FileError(QStringLiteral("Cannot open file ") + file.fileName());
    return bytes;
}

void LoadRowsOfDates(GridTable& table, const QString& path, int from, int to)
{
    QFile file(path);
    GridFile::fromBytes(table, rowsOfDates(MappedBytes(file), from, to), path);
}

GridTable SortedByKey(const GridTable& store)
{
    std::vector<int> rows;
    std::vector<KeyValue> keys(size_t(store.rowCount()));
    for (int r = store.nextStoredRow(1); r < store.rowCount(); r = store.nextStoredRow(r + 1)) {
        const QString key = store.cell(StoreColumn::Key, r);
        if (key.isEmpty())
            continue;
        rows.push_back(r);
        keys[size_t(r)] = ParseKey(key);
    }
    std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
        if (keys[size_t(a)] != keys[size_t(b)])
            return keys[size_t(a)] < keys[size_t(b)];
        return CompareStoreTail(store, a, b) < 0;
    });
    GridTable sorted(store.columnCount(), std::max(2, int(rows.size()) + 1));
    sorted.setRow(0, store.row(0));
    for (size_t i = 0; i < rows.size(); ++i)
        sorted.setRow(int(i) + 1, store.row(rows[i]));
    return sorted;
}

} // namespace StoreScan
