#include "output/ChartCounts.h"

#include "output/PrintTable.h"
#include "platform/DateSerial.h"
#include "platform/DateTimeFormat.h"
#include "platform/LocaleFormats.h"
#include "store/FilterState.h"
#include "store/GridTable.h"
#include "store/StoreTables.h"
#include "store/Utility.h"

namespace {

int dayOf(const GridTable& store, int row)
{
    int day = 0;
    return PrintTable::dayOfRow(store, row, &day) ? day : 0;
}

// Month-part groups are (year, month, day div 7); day groups the date itself.
qint64 groupOf(int day, bool monthParts)
{
    if (!monthParts)
        return day;
    const QDate date = DateSerial::toDate(day);
    return (qint64(date.year()) * 12 + date.month()) * 8 + date.day() / 7;
}

int plotDay(int day, bool monthParts)
{
    if (!monthParts)
        return day;
    const QDate date = DateSerial::toDate(day);
    return DateSerial::fromDate(
        QDate(date.year(), date.month(), ChartCounts::monthPartPlotDay(date.day())));
}

} // namespace

bool ChartCounts::groupsByMonthPart(const GridTable& store, int chartStart, int chartEnd)
{
    return store.rowCount() > 99 && chartEnd - chartStart >= 100;
}

int ChartCounts::monthPartPlotDay(int day)
{
    if (day <= 7)
        return 1;
    if (day <= 13)
        return 8;
    if (day <= 20)
        return 15;
    if (day <= 27)
        return 22;
    return 28;
}

bool ChartCounts::IsEventOkToChart(const GridTable& store, int row, int chartStart, int chartEnd,
                                   const FilterState& filter)
{
    const int day = dayOf(store, row);
    return day >= chartStart && day <= chartEnd &&
           filter.PassesFilter(store.cell(StoreColumn::Done, row),
                               store.cell(StoreColumn::Category, row));
}

void ChartCounts::AddToGrid(GridTable& gridCat, const QString& text, bool done)
{
    const QString category = IsBlank(text) ? QStringLiteral("BLANK CATEGORY") : text;
    const int countColumn = done ? 1 : 2;
    int empty = -1;
    for (int row = 1; row < gridCat.rowCount(); ++row) {
        const QString& cell = gridCat.cell(0, row);
        if (cell == category) {
            gridCat.setCell(countColumn, row,
                            QString::number(StrToIntDef0(gridCat.cell(countColumn, row)) + 1));
            gridCat.setCell(3, row, QString::number(StrToIntDef0(gridCat.cell(3, row)) + 1));
            return;
        }
        if (cell.isEmpty() && empty < 0)
            empty = row;
    }
    const int row = empty >= 0 ? empty : gridCat.appendRow();
    gridCat.setRow(row, {category, QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("1")});
    gridCat.setCell(countColumn, row, QStringLiteral("1"));
}

void ChartCounts::PlotReadings(const GridTable& store, const FilterState& filter, int chartStart,
                               int chartEnd, GridTable& gridCat)
{
    gridCat.clearCells();
    gridCat.setColumnCount(4);
    gridCat.setRow(0, {QStringLiteral("Category"), QStringLiteral("Done"),
                       QStringLiteral("Not done"), QStringLiteral("Total")});
    monthParts = groupsByMonthPart(store, chartStart, chartEnd);
    title = (filter.FiltersActive() ? QStringLiteral("Filtered tasks ")
                                    : QStringLiteral("All tasks ")) +
            QStringLiteral("from %1 through %2")
                .arg(FormatDate(QStringLiteral("ddddd"), DateSerial::toDate(chartStart)),
                     FormatDate(QStringLiteral("ddddd"), DateSerial::toDate(chartEnd)));
    weekDone.fill(0);
    weekNotDone.fill(0);
    hourDone.fill(0);
    hourNotDone.fill(0);
    dayDone.clear();
    dayNotDone.clear();
    topCategories.clear();

    bool haveGroup = false;
    int groupStart = 0;
    int groupDone = 0;
    int groupNotDone = 0;
    const auto finishGroup = [&] {
        if (!haveGroup)
            return;
        const int at = plotDay(groupStart, monthParts);
        if (groupDone > 0)
            dayDone.push_back({at, groupDone});
        if (groupNotDone > 0)
            dayNotDone.push_back({at, groupNotDone});
    };
    for (int row = 1; row < store.rowCount(); row = store.nextStoredRow(row + 1)) {
        if (!IsEventOkToChart(store, row, chartStart, chartEnd, filter))
            continue;
        const int day = dayOf(store, row);
        const bool done = store.cell(StoreColumn::Done, row) == QLatin1String("Yes");
        const int weekday = DateSerial::toDate(day).dayOfWeek() % 7; // Sunday 0
        (done ? weekDone : weekNotDone)[weekday] += 1;
        const QTime time = StrToTimeOrNow(store.cell(StoreColumn::Time, row)).time();
        const int half = 2 * time.hour() + (time.minute() >= 30 ? 1 : 0);
        (done ? hourDone : hourNotDone)[half] += 1;
        if (haveGroup && groupOf(day, monthParts) == groupOf(groupStart, monthParts)) {
            (done ? groupDone : groupNotDone) += 1;
        } else {
            finishGroup();
            haveGroup = true;
            groupStart = day;
            groupDone = done ? 1 : 0;
            groupNotDone = done ? 0 : 1;
        }
        AddToGrid(gridCat, store.cell(StoreColumn::Category, row), done);
    }
    finishGroup();

    for (int row = 1; row <= 10 && row < gridCat.rowCount(); ++row) {
        const QString& category = gridCat.cell(0, row);
        if (!category.isEmpty())
            topCategories.push_back(
                {category, StrToIntDef0(gridCat.cell(1, row)), StrToIntDef0(gridCat.cell(2, row))});
    }
}

QStringList ChartCounts::weekdayLabels()
{
    return LocaleFormats::current().shortDayNames;
}

QString ChartCounts::halfHourLabel(int halfHour)
{
    return FormatTime(QStringLiteral("t"), QTime(halfHour / 2, halfHour % 2 ? 30 : 0));
}
