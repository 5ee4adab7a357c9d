// The holiday look-up for every day of a year over a table of 500 holidays: the row-by-row
// scan of the table for each day (as GetHolidayNames works it: month name test, then the rule)
// against the calendar that reads the table once.
#include "HolidayGenerator.h"

#include "platform/LocaleFormats.h"
#include "tasks/HolidayCalendar.h"
#include "tasks/HolidayRules.h"

#include <benchmark/benchmark.h>

namespace {

// The plain scan: every row's month text lower-cased and searched, its rule read, per day.
QString scanHolidayNames(const GridTable& table, const QDate& date)
{
    QString result;
    const QString month = LocaleFormats::current().longMonthNames.value(date.month() - 1).toLower();
    for (int row = 1; row < table.rowCount(); ++row) {
        if (!table.cell(Holiday::MonthColumn, row).toLower().contains(month))
            continue;
        if (HolidayDateInMonth(date.year(), date.month(), table.cell(Holiday::RuleColumn, row)) !=
            date)
            continue;
        if (!result.isEmpty())
            result += QStringLiteral("; ");
        result += table.cell(Holiday::NameColumn, row);
    }
    return result;
}

const GridTable& holidays()
{
    static const GridTable table = generateHolidays(500);
    return table;
}

void BM_ScanEveryDayOfAYear(benchmark::State& state)
{
    const GridTable& table = holidays();
    for (auto _ : state) {
        int found = 0;
        for (QDate day(2024, 1, 1); day.year() == 2024; day = day.addDays(1))
            found += scanHolidayNames(table, day).isEmpty() ? 0 : 1;
        benchmark::DoNotOptimize(found);
    }
}

void BM_GetHolidayNamesEveryDayOfAYear(benchmark::State& state)
{
    const GridTable& table = holidays();
    for (auto _ : state) {
        int found = 0;
        for (QDate day(2024, 1, 1); day.year() == 2024; day = day.addDays(1))
            found += GetHolidayNames(table, day).isEmpty() ? 0 : 1;
        benchmark::DoNotOptimize(found);
    }
}

void BM_CalendarEveryDayOfAYear(benchmark::State& state)
{
    const GridTable& table = holidays();
    const HolidayCalendar calendar(table);
    for (auto _ : state) {
        int found = 0;
        for (QDate day(2024, 1, 1); day.year() == 2024; day = day.addDays(1))
            found += calendar.namesOn(day).isEmpty() ? 0 : 1;
        benchmark::DoNotOptimize(found);
    }
}

void BM_CalendarBuild(benchmark::State& state)
{
    const GridTable& table = holidays();
    for (auto _ : state)
        benchmark::DoNotOptimize(HolidayCalendar(table).ruleCount());
}

} // namespace

BENCHMARK(BM_ScanEveryDayOfAYear)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetHolidayNamesEveryDayOfAYear)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CalendarEveryDayOfAYear)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CalendarBuild)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
