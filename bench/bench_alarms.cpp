// Cost of the minute scan on a store of 100 000 tasks: it looks at today's rows only, so it
// should cost far less than one pass over the whole store (the baseline measured here).
// Run by hand: build with -DORVENDA_BUILD_BENCH=ON, then ./bench/bench_alarms.
#include "StoreGenerator.h"

#include "alarms/AlarmScheduler.h"
#include "alarms/DailyAlarms.h"
#include "platform/Clock.h"
#include "platform/DateSerial.h"
#include "store/FilterState.h"
#include "store/StoreTables.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kTasks = 100000;

struct Fixture
{
    GridTable store = generateStore(kTasks);
    FilterState filter;
    DailyAlarms daily;
    QDate busiest;

    Fixture()
    {
        // The day with the most tasks, the worst case for a scan.
        int best = 0;
        for (QDate d(2010, 1, 1); d < QDate(2010, 3, 1); d = d.addDays(1)) {
            const int first = FindFirstRowOfDate(store, DateSerial::fromDate(d), filter);
            const int count = first > 0 ? CountRowsOfDate(store, first, filter) : 0;
            if (count > best) {
                best = count;
                busiest = d;
            }
        }
        for (int i = 0; i < DailyAlarms::Count; ++i) {
            DailyAlarm alarm;
            alarm.enabled = true;
            alarm.hour = 7 + i;
            alarm.description = QStringLiteral("Daily %1").arg(i);
            alarm.days.fill(true);
            daily.set(i, alarm);
        }
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

// Baseline: one pass over every row's time and alarm cells.
void BM_WholeStorePass(benchmark::State& state)
{
    const GridTable& store = fixture().store;
    for (auto _ : state) {
        int on = 0;
        for (int row = 1; row < store.rowCount(); ++row)
            on += !store.cell(1, row).isEmpty() && store.cell(5, row) == QLatin1String("Yes");
        benchmark::DoNotOptimize(on);
    }
}
BENCHMARK(BM_WholeStorePass)->Unit(benchmark::kMicrosecond);

void BM_MinuteScan(benchmark::State& state)
{
    Fixture& f = fixture();
    AlarmScheduler scheduler(f.store, f.filter, f.daily);
    QDateTime now(f.busiest, QTime(6, 2));
    scheduler.scan(now);
    for (int i = 0; i < 5; ++i)
        scheduler.addRepeat(now, false, 500 + i, QStringLiteral("Repeated %1").arg(i));
    for (auto _ : state) {
        now = now.addSecs(60);
        if (now.time() > QTime(23, 0))
            now = QDateTime(f.busiest, QTime(6, 2));
        benchmark::DoNotOptimize(scheduler.scan(now));
    }
    state.counters["todays_tasks"] = CountRowsOfDate(
        f.store, FindFirstRowOfDate(f.store, DateSerial::fromDate(f.busiest), f.filter), f.filter);
}
BENCHMARK(BM_MinuteScan)->Unit(benchmark::kMicrosecond);

// A scan after the machine slept for a night: the gap is searched for missed alarms.
void BM_ScanAfterSleep(benchmark::State& state)
{
    Fixture& f = fixture();
    AlarmScheduler scheduler(f.store, f.filter, f.daily);
    for (auto _ : state) {
        scheduler.markScanned(QDateTime(f.busiest.addDays(-1), QTime(22, 0)));
        benchmark::DoNotOptimize(scheduler.scan(QDateTime(f.busiest, QTime(7, 30))));
    }
}
BENCHMARK(BM_ScanAfterSleep)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
