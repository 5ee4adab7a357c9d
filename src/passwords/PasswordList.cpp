/*
 * Works on the password table as plain data: row 0 holds the headings, the entries start at row 1.
 * Columns are looked up by heading text, so the functions still find them after a move. Links are
 * judged in two stages: isLink decides loosely whether a cell looks like one, and openableLink
 * then decides strictly what may be opened.
 */
#include "passwords/PasswordList.h"

#include "store/GridTable.h"

#include <algorithm>

namespace PasswordList {

QStringList designHeadings()
{
    return {QStringLiteral("Description"), QStringLiteral("Website"),    QStringLiteral("Password"),
            QStringLiteral("Notes"),       QStringLiteral("Date added"), QStringLiteral("User ID")};
}

GridTable designTable()
{
    const QStringList headings = designHeadings();
    GridTable table(static_cast<int>(headings.size()), 2);
    table.setRow(0, headings);
    const int widths[] = {150, 180, 100, 200, 130, 120};
    for (int column = 0; column < table.columnCount(); ++column)
        table.setColumnWidth(column, widths[column]);
    return table;
}

int columnOf(const GridTable& table, const QString& heading)
{
    for (int column = 0; column < table.columnCount(); ++column) {
        if (table.cell(column, 0) == heading)
            return column;
    }
    return -1;
}

QString cellByHeading(const GridTable& table, int row, const QString& heading)
{
    const int column = columnOf(table, heading);
    return column < 0 ? QString() : table.cell(column, row);
}

void insertEntry(GridTable& table, int row, const QString& dateAdded)
{
    // Row 0 becomes 1, so the headings stay on top; a row equal to rowCount() appends at the end.
    row = std::clamp(row, 1, table.rowCount());
    table.insertRow(row);
    const int column = columnOf(table, QStringLiteral("Date added"));
    if (column >= 0)
        table.setCell(column, row, dateAdded);
}

void deleteEntry(GridTable& table, int row)
{
    // Two rows are the headings and one entry. That entry is emptied whatever row was passed, so
    // the list keeps a row to type in.
    if (table.rowCount() <= 2) {
        for (int column = 0; column < table.columnCount(); ++column)
            table.setCell(column, 1, QString());
        return;
    }
    if (row >= 1 && row < table.rowCount())
        table.removeRow(row);
}

void moveColumn(GridTable& table, int from, int to)
{
    const int columns = table.columnCount();
    if (from == to || from < 0 || to < 0 || from >= columns || to >= columns)
        return;
    const int width = table.columnWidth(from);
    // Starts at row 0 so that the headings travel with their cells.
    for (int row = table.nextStoredRow(0); row < table.rowCount();
         row = table.nextStoredRow(row + 1)) {
        QStringList cells = table.row(row);
        // Moving 0 to 2 turns A B C D into B C A D.
        cells.move(from, to);
        table.setRow(row, cells);
    }
    // The widths are collected before one is set, since writing in place would overwrite values
    // still to be read.
    QList<int> widths;
    for (int column = 0; column < columns; ++column)
        widths.append(table.columnWidth(column));
    widths.move(from, to);
    widths[to] = width;
    for (int column = 0; column < columns; ++column)
        table.setColumnWidth(column, widths.at(column));
}

bool isLink(const QString& text)
{
    const QString trimmed = text.trimmed();
    return trimmed.contains(QLatin1String("://")) ||
           trimmed.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive) ||
           trimmed.startsWith(QLatin1String("www."), Qt::CaseInsensitive);
}

QUrl openableLink(const QString& text)
{
    QString trimmed = text.trimmed();
    // Without a scheme the text would parse as a relative path and fail the tests below.
    if (trimmed.startsWith(QLatin1String("www."), Qt::CaseInsensitive))
        trimmed.prepend(QLatin1String("http://"));
    const QUrl url(trimmed, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    const bool web = (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
                     !url.host().isEmpty();
    // A mail address stands in the URL's path, so the path is tested here instead of the host.
    const bool mail = scheme == QLatin1String("mailto") && !url.path().isEmpty();
    return url.isValid() && (web || mail) ? url : QUrl();
}

} // namespace PasswordList
