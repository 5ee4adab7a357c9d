/*
 * Holds the editable holiday table and keeps it in a shape the row operations can rely on: a
 * heading row 0, four columns and at least one data row. The constructor and load restore that
 * shape through ensureShape, and add, edit, remove and clone first pass their row through
 * clampRow, which depends on it. The static row builders only make cell lists; nothing changes
 * until such a list is given to add or edit.
 */
#include "tasks/HolidayList.h"

#include "platform/LocaleFormats.h"
#include "platform/ProgramFolder.h"
#include "store/GridFile.h"
#include "tasks/HolidayRules.h"

#include <QFileInfo>

#include <algorithm>

QString HolidayList::fileName()
{
    return QStringLiteral("holiday.grd");
}

QString HolidayList::defaultPath()
{
    return ProgramFolder::filePath(fileName());
}

HolidayList::HolidayList() : m_table(Holiday::ColumnCount, 2)
{
    m_table.setColumnWidth(Holiday::NameColumn, NameWidth);
    m_table.setColumnWidth(Holiday::MonthNumberColumn, MonthNumberWidth);
    m_table.setColumnWidth(Holiday::MonthColumn, MonthWidth);
    m_table.setColumnWidth(Holiday::RuleColumn, RuleWidth);
    ensureShape();
}

bool HolidayList::load(const QString& path)
{
    if (!QFileInfo(path).isFile()) {
        *this = HolidayList();
        return false;
    }
    // Read into a separate table first, so an exception from the reader leaves m_table as it was.
    GridTable loaded;
    GridFile::LoadGridFile(loaded, path);
    m_table = std::move(loaded);
    ensureShape();
    return true;
}

void HolidayList::save(const QString& path) const
{
    GridFile::SaveGridFile(m_table, path);
}

int HolidayList::add(int row, const QStringList& cells)
{
    row = clampRow(row);
    // Only the name decides whether a row is free: a row with an empty name is overwritten even
    // when its other cells hold text.
    if (!name(row).isEmpty())
        m_table.insertRow(row);
    edit(row, cells);
    return row;
}

void HolidayList::edit(int row, const QStringList& cells)
{
    row = clampRow(row);
    // value() returns an empty string past the end of the list, so a short list clears the
    // remaining cells. Columns after the fourth are left alone.
    for (int column = 0; column < Holiday::ColumnCount; ++column)
        m_table.setCell(column, row, cells.value(column));
}

int HolidayList::remove(int row)
{
    row = clampRow(row);
    // Removing the only data row would leave clampRow with an upper bound of 0 below its lower
    // bound of 1, which std::clamp does not allow.
    if (dataRowCount() == 1) {
        for (int column = 0; column < m_table.columnCount(); ++column)
            m_table.setCell(column, row, QString());
        return row;
    }
    m_table.removeRow(row);
    // With three data rows, removing row 3 returns 2, the new last row; removing row 1 returns 1,
    // now the row that followed it.
    return std::min(row, dataRowCount());
}

int HolidayList::clone(int row)
{
    row = clampRow(row);
    // Copied before the insertion, because afterwards this index belongs to the new row.
    const QStringList cells = m_table.row(row);
    m_table.insertRow(row);
    m_table.setRow(row, cells);
    return row;
}

QStringList HolidayList::rowWithRule(const QString& name, int month, const QString& monthText,
                                     const QString& rule)
{
    // The number is padded to two digits with zeros: 4 becomes "04".
    return {name, QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0')), monthText, rule};
}

namespace {

QString longMonthName(int month)
{
    return LocaleFormats::current().longMonthNames.value(month - 1);
}

} // namespace

QStringList HolidayList::oneTimeRow(const QString& name, const QDate& date)
{
    // Qt needs the capital MM here, as mm would mean minutes. The eight digits are what
    // HolidayRule::parse recognises as a single date.
    return rowWithRule(name, date.month(), longMonthName(date.month()),
                       date.toString(QStringLiteral("yyyyMMdd")));
}

QStringList HolidayList::fixedRow(const QString& name, int month, int day)
{
    return rowWithRule(name, month, longMonthName(month), QString::number(day));
}

QStringList HolidayList::floatingRow(const QString& name, int month, int ordinal, int weekday)
{
    // The clamp keeps the index inside the five ordinal words: 0 is taken as "First" and 9 as
    // "Last".
    const QString rule = QStringLiteral("%1 : %2").arg(
        QLatin1String(Holiday::OrdinalWords[std::clamp(ordinal, 1, 5) - 1]),
        LocaleFormats::current().longDayNames.value(weekday - 1));
    return rowWithRule(name, month, longMonthName(month), rule);
}

int HolidayList::clampRow(int row) const
{
    return std::clamp(row, 1, m_table.rowCount() - 1);
}

// Four columns with their headings and at least one data row, whatever the file held.
void HolidayList::ensureShape()
{
    // The size is only ever raised to the minimum, so further rows and columns of a loaded file
    // stay.
    m_table.setDimensions(std::max(Holiday::ColumnCount, m_table.columnCount()),
                          std::max(2, m_table.rowCount()));
    m_table.setCell(Holiday::NameColumn, 0, QStringLiteral("Holiday name"));
    m_table.setCell(Holiday::MonthNumberColumn, 0, QStringLiteral("Mo #"));
    m_table.setCell(Holiday::MonthColumn, 0, QStringLiteral("Month"));
    m_table.setCell(Holiday::RuleColumn, 0, QStringLiteral("Day of month"));
}
