/*
 * Turns a table into HTML or comma-separated text and sends it to a sink, a byte array or a file.
 * The two CellSource overloads do the work, walking the cells row by row into a ChunkWriter; the
 * GridTable overloads only wrap the table as such a source. ToHtml() and ToCsv() collect the
 * pieces in memory, while the export functions hand the same producers to an atomic file write. A
 * failing sink ends the row loop early and comes back as false.
 */
#include "output/TableExport.h"

#include "output/ChunkWriter.h"
#include "store/GridTable.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace TableExport {

namespace {

const QString Crlf = QStringLiteral("\r\n");

// The letters that make a cell take the long way: a line break, and for the comma-separated
// form a quote or a comma.
constexpr std::array<bool, 128> stopsAt(std::string_view letters)
{
    // The letters must be ASCII, since the array ends at index 127. The tables below are
    // constexpr, so a letter beyond that stops the build instead of writing past the end.
    std::array<bool, 128> stops{};
    for (const char letter : letters)
        stops[size_t(letter)] = true;
    return stops;
}
constexpr std::array<bool, 128> HtmlStops = stopsAt("\r");
constexpr std::array<bool, 128> CsvStops = stopsAt("\",\r");

// An empty or blank cell is "<br>"; every carriage return becomes "<br>" (its line feed stays).
void writeHtmlCell(ChunkWriter& out, QStringView text)
{
    // all_of() is true for a text without letters, so this one test covers the empty cell as well
    // as the blank one.
    if (std::all_of(text.begin(), text.end(), [](QChar ch) { return ch == QLatin1Char(' '); })) {
        out.append("<br>");
        return;
    }
    if (out.appendAscii(text, HtmlStops))
        return;
    // A refused appendAscii() has added nothing, so the cell is written from its start here. "a"
    // CR LF "b" becomes "a<br>" LF "b".
    qsizetype from = 0;
    for (qsizetype cr = text.indexOf(u'\r'); cr >= 0; cr = text.indexOf(u'\r', from)) {
        out.appendUtf8(text.sliced(from, cr - from));
        out.append("<br>");
        from = cr + 1;
    }
    out.appendUtf8(text.sliced(from));
}

// A cell the comma-separated form writes as it is: not empty, no quote, comma or line break.
bool csvAsItIs(const QString& text)
{
    const auto special = [](QChar ch) {
        return ch == QLatin1Char('"') || ch == QLatin1Char(',') || ch == QLatin1Char('\r');
    };
    return !text.isEmpty() && std::none_of(text.begin(), text.end(), special);
}

void writeCsvCell(ChunkWriter& out, const QString& text)
{
    // The empty text is kept away from appendAscii(), which would accept it and write nothing; it
    // has to reach CsvCell() to become a pair of quotes.
    if (!text.isEmpty() && out.appendAscii(text, CsvStops))
        return;
    // Text refused above only for a letter beyond ASCII still needs no quoting and goes out
    // directly.
    if (csvAsItIs(text))
        out.appendUtf8(text);
    else
        out.appendUtf8(CsvCell(text));
}

// Collects a whole form in memory, for the callers that want the bytes.
QByteArray collect(qsizetype expected, const std::function<bool(const FileChunkSink&)>& produce)
{
    QByteArray out;
    // The expected size is only a guess that saves regrowing; a low one costs a reallocation. The
    // sink below cannot fail, so the result of produce is not looked at.
    out.reserve(expected);
    produce([&out](QByteArrayView chunk) {
        out.append(chunk);
        return true;
    });
    return out;
}

bool exportTo(const QString& path, const std::function<bool(const FileChunkSink&)>& produce,
              QString* error)
{
    // An empty path fails without an attempt to write. On success *error is left as it was.
    if (!path.isEmpty() && WriteFileAtomicallyInPieces(path, produce))
        return true;
    if (error)
        *error = QStringLiteral("Cannot Create file ") + path;
    return false;
}

} // namespace

GridTable TableFromRows(const QStringList& headings, const QList<QStringList>& rows)
{
    // The widest row decides the width, headings included, and the table gets at least one column
    // even when everything is empty.
    int columns = int(headings.size());
    for (const QStringList& row : rows)
        columns = std::max(columns, int(row.size()));
    GridTable table(std::max(columns, 1), int(rows.size()) + 1);
    table.setRow(0, headings);
    for (int r = 0; r < rows.size(); ++r)
        table.setRow(r + 1, rows.at(r));
    return table;
}

QString HtmlColor(quint32 rgb)
{
    // 0x0000FF gives "ff", padded to "0000ff" and raised to "#0000FF". Bits above the lower 24 are
    // dropped. Red is the high byte here, while WebCalendar::webColor() takes it from the low
    // byte.
    return QLatin1Char('#') +
           QString::number(rgb & 0xFFFFFF, 16).rightJustified(6, QLatin1Char('0')).toUpper();
}

bool StreamHtml(const GridTable& table, const HtmlColors& colors, const FileChunkSink& sink)
{
    // StreamHtml() asks only for columns and rows below the counts given here, which the unchecked
    // read depends on.
    return StreamHtml(
        CellSource{table.columnCount(), table.rowCount(),
                   [&table](int column, int row) { return table.cellUnchecked(column, row); }},
        colors, sink);
}

bool StreamHtml(const CellSource& table, const HtmlColors& colors, const FileChunkSink& sink)
{
    const QString heading = HtmlColor(colors.heading);
    const QString window = HtmlColor(colors.window);
    const QString text = HtmlColor(colors.text);
    const QByteArray headingCell =
        QStringLiteral("<td bgcolor=\"%1\"><font color=\"%2\">").arg(heading, text).toUtf8();
    const QByteArray dataCell =
        QStringLiteral("<td bgcolor=\"%1\"><font color=\"%2\" >").arg(window, text).toUtf8();

    // The markup is copied as it is and only the cells are encoded, into one chunk that goes
    // to the sink whenever it is full.
    ChunkWriter out(sink);
    out.append("<table border=\"1\" cellspacing=\"0\" cellpadding=\"0\"  width=\"100%\">\r\n");
    // failed() turns true only when a chunk was refused, so rows may still be made until the next
    // chunk goes out; after that the loop stops.
    for (int row = 0; row < table.rows && !out.failed(); ++row) {
        out.append("<tr>\r\n");
        const QByteArray& open = row == 0 ? headingCell : dataCell;
        for (int column = 0; column < table.columns; ++column) {
            out.append(open);
            writeHtmlCell(out, table.cell(column, row));
            out.append("</font></td>\r\n");
        }
        out.append("</tr>\r\n");
    }
    out.append("</table>\r\n\r\n");
    return out.finish();
}

QByteArray ToHtml(const GridTable& table, const HtmlColors& colors)
{
    const qsizetype expected = qsizetype(table.rowCount()) * table.columnCount() * 96 + 128;
    return collect(expected,
                   [&](const FileChunkSink& sink) { return StreamHtml(table, colors, sink); });
}

QString CsvCell(const QString& text)
{
    // Most cells need no change: no copy for them.
    if (csvAsItIs(text))
        return text;
    QString cell = text;
    // Quotes are doubled first, so that the quotes put around the cell later are not doubled too:
    // say "hi" becomes "say ""hi""". A cell that also has a comma is left for the step below,
    // which adds its outer quotes.
    cell.replace(QLatin1Char('"'), QLatin1String("\"\""));
    const bool hasComma = cell.contains(QLatin1Char(','));
    bool quoted = false;
    if (cell.contains(QLatin1Char('"')) && !hasComma) {
        cell = QLatin1Char('"') + cell + QLatin1Char('"');
        quoted = true;
    }
    // This comes after the quote test, which would otherwise wrap the pair of quotes once more.
    if (cell.isEmpty())
        cell = QStringLiteral("\"\"");
    // The flag keeps a cell from being wrapped twice and also picks the line break: a cell with a
    // quote and no comma gets a line feed, any other gets 0x0B. "a" CR LF "b" thus becomes a
    // quoted a, 0x0B, b.
    if (hasComma || cell.contains(QLatin1Char('\r'))) {
        if (quoted) {
            cell.replace(Crlf, QStringLiteral("\n"));
        } else {
            cell.replace(Crlf, QString(QChar(0x0B)));
            cell = QLatin1Char('"') + cell + QLatin1Char('"');
        }
    }
    return cell;
}

bool StreamCsv(const GridTable& table, const FileChunkSink& sink)
{
    return StreamCsv(
        CellSource{table.columnCount(), table.rowCount(),
                   [&table](int column, int row) { return table.cellUnchecked(column, row); }},
        sink);
}

bool StreamCsv(const CellSource& table, const FileChunkSink& sink)
{
    ChunkWriter out(sink);
    for (int row = 0; row < table.rows && !out.failed(); ++row) {
        for (int column = 0; column < table.columns; ++column) {
            if (column > 0)
                out.append(",");
            writeCsvCell(out, table.cell(column, row));
        }
        out.append("\r\n");
    }
    return out.finish();
}

QByteArray ToCsv(const GridTable& table)
{
    const qsizetype expected = qsizetype(table.rowCount()) * table.columnCount() * 16 + 16;
    return collect(expected, [&](const FileChunkSink& sink) { return StreamCsv(table, sink); });
}

bool WriteWhole(const QString& path, const QByteArray& bytes, QString* error)
{
    // All bytes go to the sink as one piece, since the caller already holds them whole.
    return exportTo(
        path, [&bytes](const FileChunkSink& sink) { return sink(bytes); }, error);
}

bool ExportHtml(const QString& path, const GridTable& table, const HtmlColors& colors,
                QString* error)
{
    return exportTo(
        path, [&](const FileChunkSink& sink) { return StreamHtml(table, colors, sink); }, error);
}

bool ExportCsv(const QString& path, const GridTable& table, QString* error)
{
    return exportTo(
        path, [&](const FileChunkSink& sink) { return StreamCsv(table, sink); }, error);
}

} // namespace TableExport
