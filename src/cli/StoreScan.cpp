#include "cli/StoreScan.h"

#include "store/StoreTables.h"

#include <cstring>
#include <vector>

namespace {

struct Line
{
    const char* begin;
    qsizetype size;
};

// Calls f for each line, as the file form reads them: a line ends at CR, an LF right after
// it is skipped, a Ctrl-Z ends the data. The line's bytes exclude the CR.
template <typename F> void forEachLine(const QByteArray& bytes, F f)
{
    const char* p = bytes.constData();
    const char* end = p + bytes.size();
    if (const void* eof = std::memchr(p, 26, size_t(bytes.size())))
        end = static_cast<const char*>(eof);
    while (p < end) {
        const char* cr = static_cast<const char*>(std::memchr(p, '\r', size_t(end - p)));
        const char* stop = cr ? cr : end;
        f(Line{p, stop - p});
        p = stop + 1;
        if (cr && p < end && *p == '\n')
            ++p;
    }
}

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

// Column and row of a cell line, and where its text starts; false for any other line.
bool cellOf(const Line& line, qint64* column, qint64* row, qsizetype* text)
{
    const char* c1 = static_cast<const char*>(std::memchr(line.begin, ',', size_t(line.size)));
    if (!c1)
        return false;
    const qsizetype rest = line.size - (c1 + 1 - line.begin);
    const char* c2 = static_cast<const char*>(std::memchr(c1 + 1, ',', size_t(rest)));
    if (!c2)
        return false;
    *column = number(line.begin, c1 - line.begin);
    *row = number(c1 + 1, c2 - c1 - 1);
    *text = c2 + 1 - line.begin;
    return *column >= 0 && *row >= 0;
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

    // First the keys: the last key line of each row counts, as on loading.
    std::vector<char> wanted(size_t(rows), 0);
    bool first = true;
    forEachLine(bytes, [&](const Line& line) {
        if (first) {
            first = false;
            return;
        }
        qint64 column = 0;
        qint64 row = 0;
        qsizetype text = 0;
        if (line.size < 2 || line.begin[0] != '0' || !cellOf(line, &column, &row, &text) ||
            column != 0 || row >= rows)
            return;
        const int date = dateOf(line.begin + text, line.size - text);
        wanted[size_t(row)] = row > 0 && date >= from && date <= to;
    });

    // Then the lines of those rows, with the header and the width lines.
    QByteArray kept;
    first = true;
    forEachLine(bytes, [&](const Line& line) {
        bool keep = first || (line.size >= 2 && line.begin[0] == 'c' && line.begin[1] == 'w');
        first = false;
        qint64 column = 0;
        qint64 row = 0;
        qsizetype text = 0;
        if (!keep && cellOf(line, &column, &row, &text))
            keep = row < rows && wanted[size_t(row)];
        if (keep) {
            kept.append(line.begin, line.size);
            kept.append("\r\n", 2);
        }
    });
    return kept;
}

} // namespace StoreScan
