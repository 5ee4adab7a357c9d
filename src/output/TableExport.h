#pragma once

#include "platform/AtomicFile.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class GridTable;

// The HTML and comma-separated forms of a table, as the task lists, the completed tasks and
// the password list are exported. Every row of the table is written, the heading row (row 0)
// first, every column. Lines end with CR LF; the text is written as UTF-8 with no other
// conversion.
//
//   HtmlColors colors = ...;                        // read from the palette by the caller
//   if (!ExportHtml(path, table, colors, &error))   // atomic: a failure leaves the old file
//       show(error);                                // "Cannot Create file <path>"
namespace TableExport {

// The three colours of the HTML form: the heading cells' background (button face), the data
// cells' background (window) and the font colour (window text).
// Each is 0xRRGGBB.
struct HtmlColors
{
    quint32 heading = 0xF0F0F0;
    quint32 window = 0xFFFFFF;
    quint32 text = 0x000000;
};

// A table of the given headings (row 0) and rows; for callers that hold plain rows.
GridTable TableFromRows(const QStringList& headings, const QList<QStringList>& rows);

// The HTML table: one <table> line, a <tr> block per row (the heading row in the heading
// colour), "</table>" and one empty line. A carriage return in a cell becomes "<br>"; an
// empty or blank cell is "<br>".
QByteArray ToHtml(const GridTable& table, const HtmlColors& colors);
// The comma-separated text: doubled quotes, quotes around a cell with a quote, a comma or a
// line break, "" for an empty cell, and a line break written as 0x0B (or as a bare line feed
// in a quoted cell).
QByteArray ToCsv(const GridTable& table);
// The same forms made in pieces of a bounded size and handed to the sink one by one, so that
// an export goes straight into its file; false when the sink failed.
bool StreamHtml(const GridTable& table, const HtmlColors& colors, const FileChunkSink& sink);
bool StreamCsv(const GridTable& table, const FileChunkSink& sink);
// A table that is not held as one: `rows` rows of `columns` cells, row 0 the headings, each
// cell made by cell(column, row) when it is written.
struct CellSource
{
    int columns = 1;
    int rows = 0;
    std::function<QString(int column, int row)> cell;
};
bool StreamHtml(const CellSource& table, const HtmlColors& colors, const FileChunkSink& sink);
bool StreamCsv(const CellSource& table, const FileChunkSink& sink);
// One cell as the comma-separated form writes it.
QString CsvCell(const QString& text);

// "#RRGGBB" in upper case, as the HTML form writes a colour.
QString HtmlColor(quint32 rgb);

// Writes the form to the path in pieces (temporary file, then rename). False with
// "Cannot Create file <path>" in *error when it could not be written; the old file is then
// untouched.
bool ExportHtml(const QString& path, const GridTable& table, const HtmlColors& colors,
                QString* error = nullptr);
bool ExportCsv(const QString& path, const GridTable& table, QString* error = nullptr);
// Writes bytes the same way (the web calendar pages).
bool WriteWhole(const QString& path, const QByteArray& bytes, QString* error = nullptr);

} // namespace TableExport
