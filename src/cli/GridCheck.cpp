/*
 * Judges the bytes of a grid data file in two ways: a real load into a scratch table, then a walk
 * over the lines that can say where a problem sits. The load has to come first, because its table
 * supplies the column and row counts the later lines are measured against. The walk sorts its
 * findings into problems and notes and counts the lines for the shape. A file named like a task
 * store gets a last pass over the loaded table for rows without a key.
 */
#include "cli/GridCheck.h"

#include "store/FileError.h"
#include "store/GridFile.h"
#include "store/GridTable.h"

#include <QFileInfo>
#include <QSet>

#include <QStringDecoder>
#include <algorithm>

namespace {

// A decimal integer without sign or blanks, as the writer writes it.
bool decimal(QByteArrayView text, qint64* value)
{
    // Twelve digits at most keep the sum below far inside a qint64, so it cannot overflow. On
    // failure *value keeps what the caller put there.
    if (text.isEmpty() || text.size() > 12)
        return false;
    qint64 v = 0;
    for (char ch : text) {
        if (ch < '0' || ch > '9')
            return false;
        v = v * 10 + (ch - '0');
    }
    *value = v;
    return true;
}

// The bytes from `from`, `count` of them (all the rest for -1), clipped to the view.
QByteArrayView part(QByteArrayView v, qsizetype from, qsizetype count = -1)
{
    // Clipping both ends keeps sliced() within its precondition: a start past the end gives an
    // empty view, which decimal() then refuses.
    from = std::clamp<qsizetype>(from, 0, v.size());
    const qsizetype rest = v.size() - from;
    return v.sliced(from, count < 0 ? rest : std::min(count, rest));
}

} // namespace

namespace GridCheck {

Report check(const QByteArray& bytes, const QString& path)
{
    Report report;
    // The load's own verdict first: a header it refuses ends the check.
    GridTable table;
    bool dropped = false;
    try {
        // The dropped flag is kept until the end, where it counts only if the walk found no
        // problem of its own.
        GridFile::fromBytes(table, bytes, path, &dropped);
    } catch (const FileError& e) {
        // The shape stays empty on this path, so a caller has to look at readable first.
        report.readable = false;
        report.problems << e.message();
        return report;
    }

    qint64 lineNo = 0;
    qint64 columns = 0;
    qint64 rows = 0;
    qint64 widthLines = 0;
    qint64 cellLines = 0;
    qint64 lastOrder = -1;
    bool outOfOrder = false;
    QSet<qint64> seen;
    int maxReported = 50;
    auto problem = [&](const QString& text) {
        // The counter goes on below zero so that the closing line appears once: calls 1 to 50 are
        // listed, call 51 leaves it at -1 and adds the "more problems" line, and later calls add
        // nothing.
        if (maxReported-- > 0)
            report.problems << QStringLiteral("line %1: %2").arg(lineNo).arg(text);
        else if (maxReported == -1)
            report.problems << QStringLiteral("... more problems not listed");
    };

    qsizetype pos = 0;
    const qsizetype end = bytes.size();
    while (pos < end) {
        qsizetype stop = pos;
        // A line ends at a carriage return or a Ctrl-Z. A line feed is skipped only right after a
        // carriage return; alone it stays part of the line. In "3,5\r\n0,0,a" the first line stops
        // at offset 3 and the next one starts at 5.
        while (stop < end && bytes[stop] != '\r' && bytes[stop] != 26)
            ++stop;
        const QByteArrayView line(bytes.constData() + pos, stop - pos);
        ++lineNo;
        const bool ctrlZ = stop < end && bytes[stop] == 26;
        pos = stop + 1;
        if (pos < end && bytes[pos - 1] == '\r' && bytes[pos] == '\n')
            ++pos;
        if (lineNo == 1) {
            // The load takes a signed count and makes at least one of each.
            const qsizetype comma = line.indexOf(',');
            const bool plain = decimal(part(line, 0, comma < 0 ? line.size() : comma), &columns) &&
                               decimal(part(line, comma < 0 ? line.size() : comma + 1), &rows);
            // The table's counts replace whatever was parsed above, so the lines that follow are
            // held against what a load really makes, even when the header is not plain numbers.
            columns = table.columnCount();
            rows = table.rowCount();
            if (!plain && !line.isEmpty())
                problem(QStringLiteral("the header \"%1\" does not give the columns and rows as "
                                       "plain numbers; a load reads it as %2 column(s) and %3 "
                                       "row(s), and drops what lies outside")
                            .arg(QString::fromUtf8(line))
                            .arg(columns)
                            .arg(rows));
        } else if (line.isEmpty()) {
            problem(QStringLiteral("an empty line"));
        } else if (line.startsWith("cw")) {
            // Counted before the line is parsed, as cell lines are too, so the totals in the shape
            // include malformed lines.
            ++widthLines;
            const qsizetype comma = line.indexOf(',');
            qint64 index = -1;
            qint64 width = 0;
            if (line.size() < 4 || comma < 0 || !decimal(part(line, 3, comma - 3), &index) ||
                !decimal(part(line, comma < 0 ? line.size() : comma + 1), &width))
                problem(QStringLiteral("a width line that does not read as \"cw index,width\""));
            else if (index >= columns)
                problem(QStringLiteral("width of column %1 outside the %2 columns")
                            .arg(index)
                            .arg(columns));
        } else {
            ++cellLines;
            const qsizetype first = line.indexOf(',');
            const qsizetype second = first < 0 ? -1 : line.indexOf(',', first + 1);
            qint64 c = -1;
            qint64 r = -1;
            if (second < 0 || !decimal(part(line, 0, first), &c) ||
                !decimal(part(line, first + 1, second - first - 1), &r)) {
                problem(QStringLiteral("a line that is neither a width nor a cell line"));
            } else if (c >= columns || r >= rows) {
                problem(QStringLiteral("cell %1,%2 lies outside the table of %3 columns and "
                                       "%4 rows, and is dropped on loading")
                            .arg(c)
                            .arg(r)
                            .arg(columns)
                            .arg(rows));
            } else {
                // Numbers the cells row by row: with 6 columns, column 2 of row 3 is 3 * 6 + 2 =
                // 20. The range check above keeps c below columns, so no two cells share a number.
                const qint64 order = r * columns + c;
                if (seen.contains(order))
                    problem(QStringLiteral("a second text for cell %1,%2; the last one wins")
                                .arg(c)
                                .arg(r));
                seen.insert(order);
                // A repeated cell has an equal number and does not count as out of order. The
                // start value of -1 lets the first cell through.
                if (order < lastOrder)
                    outOfOrder = true;
                lastOrder = order;
                // The decoder keeps its error state, so each line gets a fresh one. decode() works
                // lazily; turning its result into a QString is what runs it and makes hasError()
                // meaningful.
                QStringDecoder utf8(QStringDecoder::Utf8);
                (void)QString(utf8.decode(part(line, second + 1)));
                if (utf8.hasError())
                    report.notes << QStringLiteral("line %1: text is not UTF-8; read as "
                                                   "Windows-1252")
                                        .arg(lineNo);
            }
        }
        if (ctrlZ) {
            // The walk stops at the mark in either case; only bytes after it make a problem.
            if (pos < end)
                problem(QStringLiteral("an end-of-file mark (Ctrl-Z) with data after it, "
                                       "which a load ignores"));
            break;
        }
    }
    if (lineNo == 0)
        report.notes << QStringLiteral("the file is empty");
    if (outOfOrder)
        report.notes << QStringLiteral("cell lines are not in row order (a hand-edited file); "
                                       "a load puts them in place");
    // Covers a drop that the walk could not tie to a line.
    if (dropped && report.problems.isEmpty())
        report.problems << QStringLiteral("a load drops part of the file");
    // A task store keeps a row only by its key: every save of the store drops the others.
    const QString name = QFileInfo(path).fileName();
    if (name.compare(QLatin1String("grid.grd"), Qt::CaseInsensitive) == 0 ||
        name.endsWith(QLatin1String(".arb"), Qt::CaseInsensitive)) {
        qint64 keyless = 0;
        // Row 0 is the header, so the search starts at 1. The loop relies on nextStoredRow()
        // giving at least rowCount() when no stored row is left.
        for (int r = table.nextStoredRow(1); r < table.rowCount(); r = table.nextStoredRow(r + 1)) {
            // Column 0 holds the key; a row counts here only if it has text elsewhere but none
            // there.
            if (!table.isCellEmpty(0, r) || table.isRowEmpty(r))
                continue;
            // Added directly and not through problem(), as a table row has no line number here; it
            // therefore has its own limit. With 23 such rows, 20 are listed and the total of 23
            // follows.
            if (++keyless <= 20)
                report.problems << QStringLiteral("row %1 holds a task without a key, which the "
                                                  "next save of the store drops")
                                       .arg(r);
        }
        if (keyless > 20)
            report.problems
                << QStringLiteral("%1 rows in all hold tasks without a key").arg(keyless);
    }
    // Columns and rows come from the loaded table, the line counts from the walk. Rows count from
    // 0, so the last used one is the used count less one.
    report.shape << QStringLiteral("columns: %1").arg(table.columnCount())
                 << QStringLiteral("rows: %1 (header row included)").arg(table.rowCount())
                 << QStringLiteral("last row with text: %1").arg(table.usedRowCount() - 1)
                 << QStringLiteral("width lines: %1").arg(widthLines)
                 << QStringLiteral("cell lines: %1").arg(cellLines);
    return report;
}

} // namespace GridCheck
