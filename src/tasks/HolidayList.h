#pragma once

#include "store/GridTable.h"

#include <QDate>
#include <QString>
#include <QStringList>

// The user's holidays: the four-column table of "holiday.grd" in the program folder ("Holiday
// name", "Mo #", "Month", "Day of month"). The table always has at least one data row; an empty
// list is one empty row. Rows are kept as the file holds them, understood or not.
class HolidayList final
{
public:
    static constexpr int NameWidth = 286;
    static constexpr int MonthNumberWidth = 61;
    static constexpr int MonthWidth = 80;
    static constexpr int RuleWidth = 147;
    static constexpr int MaxNameLength = 30;

    // "holiday.grd".
    static QString fileName();
    // "holiday.grd" in the program folder.
    static QString defaultPath();

    HolidayList();

    // Replaces the list by the file when it exists; false (and an empty list) when it does not.
    // Throws FileError when the file exists but cannot be read; the list is then unchanged.
    bool load(const QString& path = defaultPath());
    // Writes the whole list atomically; throws FileError("Cannot Create " + path) on failure.
    void save(const QString& path = defaultPath()) const;

    int dataRowCount() const { return m_table.rowCount() - 1; }
    QString name(int row) const { return m_table.cell(0, row); }
    QStringList row(int row) const { return m_table.row(row); }

    // The rules of the list dialog; row is a data row (1 ...), clamped into the table.
    // Add: when the row's name is not empty an empty row is inserted there first; the cells go
    // into that row, whose index is returned.
    int add(int row, const QStringList& cells);
    void edit(int row, const QStringList& cells);
    // The only data row is emptied, any other removed; returns the data row to select next.
    int remove(int row);
    // A copy of the row is inserted above it; returns the copy's row (the same index).
    int clone(int row);

    // The cells of a holiday row: name, month number "%.2d", the long month name in force and
    // the rule.
    static QStringList oneTimeRow(const QString& name, const QDate& date);
    static QStringList fixedRow(const QString& name, int month, int day);
    // ordinal 1 to 5 ("First" ... "Last"), weekday 1 = Sunday, named in the language in force.
    static QStringList floatingRow(const QString& name, int month, int ordinal, int weekday);
    static QStringList rowWithRule(const QString& name, int month, const QString& monthText,
                                   const QString& rule);

    GridTable& table() { return m_table; }
    const GridTable& table() const { return m_table; }

private:
    int clampRow(int row) const;
    void ensureShape();

    GridTable m_table;
};
