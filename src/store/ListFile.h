#pragma once

#include "store/GridTable.h"

#include <QList>
#include <QString>
#include <QStringList>

// A list the user keeps in a grid file of the program folder (the abbreviations, the holidays):
// a table whose row 0 holds the column headings and which always has at least one data row (an
// empty list is one empty row), with the rules of its list dialog. The first column names a
// row; a row whose first cell is empty is an empty row. Rows are kept as the file holds them.
class ListFile
{
public:
    struct Column
    {
        QString heading;
        int width = 0;
    };

    // Replaces the list by the file when it exists; false (and an empty list) when it does not.
    // Throws FileError when the file exists but cannot be read; the list is then unchanged.
    bool load(const QString& path);
    // Writes the whole list atomically; throws FileError("Cannot Create " + path) on failure.
    void save(const QString& path) const;

    int dataRowCount() const { return m_table.rowCount() - 1; }
    // The first cell of a row: what names it in the list dialog's questions.
    QString rowName(int row) const { return m_table.cell(0, row); }

    // The rules of the list dialog; row is a data row (1 ...), clamped into the table.
    // Add: when the row's first cell is not empty an empty row is inserted there first; the
    // cells go into that row, whose index is returned.
    int add(int row, const QStringList& cells);
    // The list's columns of the row get the cells (an empty one for each cell missing).
    void edit(int row, const QStringList& cells);
    // The only data row is emptied, any other removed; returns the data row to select next.
    int remove(int row);
    // A copy of the row is inserted above it; returns the copy's row (the same index).
    int clone(int row);

    GridTable& table() { return m_table; }
    const GridTable& table() const { return m_table; }

protected:
    explicit ListFile(QList<Column> columns);

    int clampRow(int row) const;

private:
    // The empty list: the columns at their widths, the headings and one empty row.
    GridTable emptyTable() const;
    // The columns with their headings and at least one data row, whatever the file held.
    void ensureShape();

    QList<Column> m_columns;
    GridTable m_table;
};
