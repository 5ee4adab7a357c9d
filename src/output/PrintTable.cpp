#include "output/PrintTable.h"

#include "platform/DateSerial.h"
#include "platform/DateTimeFormat.h"
#include "store/FilterState.h"
#include "store/GridTable.h"
#include "store/StoreTables.h"
#include "store/Utility.h"

#include <cmath>

namespace PrintTable {

namespace {

QString flagOrDash(const QString& flag)
{
    return flag == QLatin1String("No") ? QStringLiteral("-") : QStringLiteral("Yes");
}

QString shortDate(int day)
{
    return FormatDate(QStringLiteral("ddddd"), DateSerial::toDate(day));
}

} // namespace

bool dayOfRow(const GridTable& store, int row, int* day)
{
    const QString& key = store.cell(StoreColumn::Key, row);
    if (key.isEmpty())
        return false;
    const double value = std::trunc(StrToFloatDot(key));
    *day = (value > 3e6 || value < -3e6) ? 0 : int(value);
    return true;
}

bool okToPrintDateTask(const GridTable& store, int row, int day, const PrintRange& range,
                       const FilterState& filter)
{
    if (range.byDate && (range.fromDay > day || day > range.toDay))
        return false;
    return filter.PassesFilter(store.cell(StoreColumn::Done, row),
                               store.cell(StoreColumn::Category, row));
}

bool okToPrintNonDateTask(const GridTable& nonday, int row, const PrintRange& range,
                          const FilterState& filter)
{
    if (!range.includeTodo)
        return false;
    return filter.PassesFilter(nonday.cell(TodoColumn::Done, row),
                               nonday.cell(TodoColumn::Category, row));
}

void TransfertoGridPrint(GridTable& print, const GridTable& store, const PrintRange& range,
                         const FilterState& filter)
{
    print.clearCells();
    print.setDimensions(ColumnCount, std::max(print.rowCount(), 2));
    print.setRow(0, {QStringLiteral("Date"), QStringLiteral("Time"), QStringLiteral("Category"),
                     QStringLiteral("What"), QStringLiteral("Done"), QStringLiteral("Alarm")});
    int written = 0;
    for (int row = 1; row < store.rowCount(); row = store.nextStoredRow(row + 1)) {
        int day = 0;
        if (!dayOfRow(store, row, &day) || !okToPrintDateTask(store, row, day, range, filter))
            continue;
        ++written;
        if (written >= print.rowCount())
            print.setRowCount(written + 1);
        print.setRow(written,
                     {shortDate(day), store.cell(StoreColumn::Time, row),
                      store.cell(StoreColumn::Category, row), store.cell(StoreColumn::Notes, row),
                      flagOrDash(store.cell(StoreColumn::Done, row)),
                      flagOrDash(store.cell(StoreColumn::Alarm, row))});
    }
    print.setRowCount(written + 1);
}

void appendTodoRows(GridTable& print, const GridTable& nonday, const PrintRange& range,
                    const FilterState& filter)
{
    for (int row = 1; row < nonday.rowCount(); ++row) {
        if (!okToPrintNonDateTask(nonday, row, range, filter))
            continue;
        const int at = print.appendRow();
        print.setRow(at,
                     {QStringLiteral("To-do"), QString(), nonday.cell(TodoColumn::Category, row),
                      nonday.cell(TodoColumn::Notes, row), nonday.cell(TodoColumn::Done, row),
                      QString()});
    }
}

QString printTitle(const PrintRange& range, bool filtered)
{
    const QString note = filtered ? QStringLiteral(" (filtered) ") : QString();
    QString title;
    if (!range.byDate)
        title = QStringLiteral("All tasks") + note;
    else
        title = QStringLiteral("Tasks") + note + QStringLiteral(" from ") +
                shortDate(range.fromDay) + QStringLiteral(" through ") + shortDate(range.toDay);
    if (range.includeTodo)
        title += QStringLiteral(" including the To-do list");
    return title;
}

} // namespace PrintTable
