#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

class GridTable;

// Rules of the password table that need no window: its design-time headings, the columns
// found by heading (the user may move them), rows added and deleted, and the link rule.
namespace PasswordList {

QStringList designHeadings();
// The empty table with its headings and one empty data row.
GridTable designTable();

// The column whose heading is the text, or -1.
int columnOf(const GridTable& table, const QString& heading);
// The cell of a row in the column of that heading; empty when there is no such column.
QString cellByHeading(const GridTable& table, int row, const QString& heading);

// Inserts an empty row at `row` (the rows from there move down) and writes the date text
// into its "Date added" cell when there is such a column.
void insertEntry(GridTable& table, int row, const QString& dateAdded);
// Empties the only data row, otherwise removes the row.
void deleteEntry(GridTable& table, int row);
// Moves a column (cells and width) from one index to another.
void moveColumn(GridTable& table, int from, int to);

// Whether the cell text is shown as a link: it holds a web address.
bool isLink(const QString& text);
// The link's target when it may be opened: a web (http, https) or mail (mailto) address;
// an empty URL for anything else (files, programs, other schemes).
QUrl openableLink(const QString& text);

} // namespace PasswordList
