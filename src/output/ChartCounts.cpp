/*
 * Counts the stored tasks of a date range by weekday, half hour, day or month part, and category,
 * each split into done and not done. PlotReadings resets the results and fills them in one pass
 * over the store, then writes the categories to the grid through AddToGrid and reads the first ten
 * back. The pass relies on rows in day order, because a day group is closed as soon as the next
 * counted row has another group key.
 */
#include "output/ChartCounts.h"

#include "output/PrintTable.h"
#include "platform/DateSerial.h"
#include "platform/DateTimeFormat.h"
#include "platform/LocaleFormats.h"
#include "store/FilterState.h"
#include "store/GridTable.h"
#include "store/StoreTables.h"
#include "store/Utility.h"

#include <QHash>

namespace {

// A row without a usable day gives 0, which a range starting above 0 leaves out.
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
    // Packs the three parts into one number without overlap, as day / 7 is at most 4 and so fits
    // below 8. 15 March 2024 gives (2024 * 12 + 3) * 8 + 2 = 194330.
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
    // Both conditions must hold. The row count includes row 0, which the counting skips, and a
    // range from day 1000 needs to reach day 1100.
    return store.rowCount() > 99 && chartEnd - chartStart >= 100;
}

// Gives one of five fixed days, so 17 becomes 15. The last is 28, a day that every month has, so
// plotDay can build a valid date from it.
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
    // Both ends of the range count. PlotReadings repeats this test in its loop to reuse the day it
    // has read, so a change here belongs there too.
    return day >= chartStart && day <= chartEnd &&
           filter.PassesFilter(store.cell(StoreColumn::Done, row),
                               store.cell(StoreColumn::Category, row));
}

void ChartCounts::AddToGrid(GridTable& gridCat, const std::vector<Bar>& categories)
{
    // Rows 1, 2, ... in the order the categories were first met, as many appended as needed.
    for (size_t i = 0; i < categories.size(); ++i) {
        const Bar& bar = categories[i];
        // Row 0 keeps the headings, so category 0 goes to row 1. With two rows in the grid,
        // category 0 reuses row 1 and category 1 appends a row.
        const int row = int(i) + 1 < gridCat.rowCount() ? int(i) + 1 : gridCat.appendRow();
        gridCat.setRow(row, {bar.label, QString::number(bar.done), QString::number(bar.notDone),
                             QString::number(bar.done + bar.notDone)});
    }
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
    // The results are members, so without this reset a second run would add to the first.
    weekDone.fill(0);
    weekNotDone.fill(0);
    hourDone.fill(0);
    hourNotDone.fill(0);
    dayDone.clear();
    dayNotDone.clear();
    topCategories.clear();

    bool haveGroup = false;
    int groupStart = 0;
    qint64 startGroup = 0;
    int groupDone = 0;
    int groupNotDone = 0;
    const auto finishGroup = [&] {
        // Nothing has been gathered before the first counted row.
        if (!haveGroup)
            return;
        const int at = plotDay(groupStart, monthParts);
        // A count of zero adds no point, so a group may appear in only one of the two series.
        if (groupDone > 0)
            dayDone.push_back({at, groupDone});
        if (groupNotDone > 0)
            dayNotDone.push_back({at, groupNotDone});
    };
    // Half hours of the time texts met so far (a text that does not parse is not kept: it
    // counts at the current time).
    QHash<QString, int> halfHours;
    // The counts by category in the order first met, kept as numbers until the end.
    std::vector<Bar> categories;
    // Holds positions rather than pointers, because push_back may move the bars.
    QHash<QString, size_t> categoryIndex;
    // The weekday and group of the day before: the store is in day order, so most rows share
    // them.
    int lastDay = 0;
    // -1 means no day has been worked out yet; lastDay alone could not tell, since dayOf can
    // return 0.
    int lastWeekday = -1;
    qint64 lastGroup = 0;
    for (int row = 1; row < store.rowCount(); row = store.nextStoredRow(row + 1)) {
        const int day = dayOf(store, row);
        if (day < chartStart || day > chartEnd ||
            !filter.PassesFilter(store.cell(StoreColumn::Done, row),
                                 store.cell(StoreColumn::Category, row)))
            continue;
        if (lastWeekday < 0 || day != lastDay) {
            lastDay = day;
            // Qt numbers Monday 1 to Sunday 7; the remainder turns only Sunday into 0.
            lastWeekday = DateSerial::toDate(day).dayOfWeek() % 7; // Sunday 0
            lastGroup = groupOf(day, monthParts);
        }
        // Only the exact text "Yes" counts as done.
        const bool done = store.cell(StoreColumn::Done, row) == QLatin1String("Yes");
        (done ? weekDone : weekNotDone)[lastWeekday] += 1;
        const QString& timeText = store.cell(StoreColumn::Time, row);
        // -1 can stand for "not found" because half hours run from 0 to 47.
        int half = halfHours.value(timeText, -1);
        if (half < 0) {
            bool ok = false;
            QTime time = StrToTime(timeText, &ok);
            if (ok)
                halfHours.insert(timeText, 2 * time.hour() + (time.minute() >= 30 ? 1 : 0));
            else
                time = TimeOfDayOrNow(timeText).time();
            // 14:45 gives 2 * 14 + 1 = 29.
            half = 2 * time.hour() + (time.minute() >= 30 ? 1 : 0);
        }
        (done ? hourDone : hourNotDone)[half] += 1;
        // Only the open group is compared, so rows out of day order would split one group into
        // several points.
        if (haveGroup && lastGroup == startGroup) {
            (done ? groupDone : groupNotDone) += 1;
        } else {
            finishGroup();
            haveGroup = true;
            // The first counted day of the group decides where plotDay puts its point.
            groupStart = day;
            startGroup = lastGroup;
            groupDone = done ? 1 : 0;
            groupNotDone = done ? 0 : 1;
        }
        const QString& text = store.cell(StoreColumn::Category, row);
        // Blank categories share one bar. Other names are matched exactly, so "Work" and "work"
        // get separate bars.
        const QString category = IsBlank(text) ? QStringLiteral("BLANK CATEGORY") : text;
        auto found = categoryIndex.constFind(category);
        if (found == categoryIndex.constEnd()) {
            // The size before push_back is the index the new bar will get, so the insert has to
            // come first.
            found = categoryIndex.insert(category, categories.size());
            categories.push_back({category, 0, 0});
        }
        // Taken after the push_back, which could have invalidated an earlier reference.
        Bar& bar = categories[found.value()];
        (done ? bar.done : bar.notDone) += 1;
    }
    // No later row closes the last group, so it would be lost without this call.
    finishGroup();
    AddToGrid(gridCat, categories);

    // Takes at most rows 1 to 10 in grid order, which is the order the categories were first met,
    // not their size.
    for (int row = 1; row <= 10 && row < gridCat.rowCount(); ++row) {
        const QString& category = gridCat.cell(0, row);
        if (!category.isEmpty())
            topCategories.push_back(
                {category, IntOrZero(gridCat.cell(1, row)), IntOrZero(gridCat.cell(2, row))});
    }
}

QStringList ChartCounts::weekdayLabels()
{
    return LocaleFormats::current().shortDayNames;
}

QString ChartCounts::halfHourLabel(int halfHour)
{
    // 29 gives 14:30; values outside 0 to 47 make no valid time.
    return FormatTime(QStringLiteral("t"), QTime(halfHour / 2, halfHour % 2 ? 30 : 0));
}
