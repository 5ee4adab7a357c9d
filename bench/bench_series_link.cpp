// The cost of the series link (series-links.txt beside grid.grd) at 100 000 tasks, every one
// of them linked (2 000 series of 50 copies, the worst case), against the store without a
// link, in one run:
//   - load: TaskStore::load alone against TaskStore::load and SeriesLink::load;
//   - save: the store's atomic save alone against it and the link's atomic save (what a
//     series change writes);
//   - memory: the heap growth of each load, as the counter mem_per_task (bytes per task);
//   - the look-up before the question (SeriesEdit::seriesOf, the link already read) and a
//     change of every task of one series (SeriesEdit::apply, both files saved) against one
//     change of one task typed in the window (writeToStore and its save).
// Compare BM_LoadStoreAndLink with BM_LoadStore, BM_SaveStoreAndLink with BM_SaveStore and
// BM_ChangeAllOfASeries with BM_ChangeOneTask. Run by hand:
//   build-bench/bench/bench_series_link --benchmark_counters_tabular=true
#include "StoreGenerator.h"

#include "platform/DateSerial.h"
#include "store/FilterState.h"
#include "store/GridFile.h"
#include "store/SeriesLink.h"
#include "store/StoreTables.h"
#include "store/TaskStore.h"
#include "tasks/SeriesEdit.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <memory>

namespace {

constexpr int kTasks = 100000;
constexpr int kSeries = 2000;

qint64 heapBytes()
{
    return qint64(mallinfo2().uordblks + mallinfo2().hblkhd);
}

QString seriesUid(int i)
{
    return QStringLiteral("%1-5e3c-4b8e-9a41-2f6b8c1d7e90@orvenda").arg(i, 8, 16, QLatin1Char('0'));
}

// A store of kTasks tasks and a link file that puts each into one of kSeries series.
struct Files
{
    QTemporaryDir dir;
    QString storePath = dir.filePath(QStringLiteral("grid.grd"));
    QString nondayPath = dir.filePath(QStringLiteral("gridNon.grd"));
    QString linkPath = SeriesLink::pathFor(storePath);
    qint64 storeBytes = 0;
    qint64 linkBytes = 0;

    Files()
    {
        const GridTable store = generateStore(kTasks);
        GridFile::SaveGridFile(store, storePath);
        GridFile::SaveGridFile(GridTable(3, 2), nondayPath);
        SeriesLink link;
        for (int s = 0; s < kSeries; ++s)
            link.setSeries(seriesUid(s),
                           QStringLiteral("DTSTART;VALUE=DATE:20070101\nRRULE:FREQ=WEEKLY;"
                                          "INTERVAL=1;BYDAY=MO;WKST=SU;UNTIL=20261231"));
        for (int r = 1; r < store.rowCount(); ++r)
            link.linkRow(seriesUid(r % kSeries), store, r,
                         DateSerial::toDate(RowDate(store, r)).toString(QStringLiteral("yyyyMMdd")),
                         r / kSeries);
        link.save(linkPath);
        storeBytes = QFile(storePath).size();
        linkBytes = QFile(linkPath).size();
    }
};

Files& files()
{
    static Files f;
    return f;
}

// The store's load, with the link's after it when withLink.
void load(benchmark::State& state, bool withLink)
{
    Files& f = files();
    FilterState filter;
    double memory = 0;
    for (auto _ : state) {
        const qint64 before = heapBytes();
        auto tasks = std::make_unique<TaskStore>(filter);
        tasks->setPaths(f.storePath, f.nondayPath);
        tasks->load();
        std::unique_ptr<SeriesLink> link;
        if (withLink)
            link = std::make_unique<SeriesLink>(SeriesLink::load(f.linkPath));
        memory = double(heapBytes() - before);
        benchmark::DoNotOptimize(tasks->store().rowCount());
        state.PauseTiming();
        link.reset();
        tasks.reset();
        state.ResumeTiming();
    }
    state.counters["mem_per_task"] = memory / kTasks;
    state.counters["file_bytes"] = double(f.storeBytes + (withLink ? f.linkBytes : 0));
}

void BM_LoadStore(benchmark::State& state)
{
    load(state, false);
}

void BM_LoadStoreAndLink(benchmark::State& state)
{
    load(state, true);
}

void BM_SaveStore(benchmark::State& state)
{
    Files& f = files();
    FilterState filter;
    TaskStore tasks(filter);
    tasks.setPaths(f.storePath, f.nondayPath);
    tasks.load();
    tasks.setPaths(f.dir.filePath(QStringLiteral("saved.grd")), f.nondayPath);
    for (auto _ : state)
        tasks.SortGridStore();
}

void BM_SaveStoreAndLink(benchmark::State& state)
{
    Files& f = files();
    FilterState filter;
    TaskStore tasks(filter);
    tasks.setPaths(f.storePath, f.nondayPath);
    tasks.load();
    SeriesLink link = SeriesLink::load(f.linkPath);
    tasks.setPaths(f.dir.filePath(QStringLiteral("saved.grd")), f.nondayPath);
    const QString linkCopy = f.dir.filePath(QStringLiteral("saved-links.txt"));
    for (auto _ : state) {
        tasks.SortGridStore();
        benchmark::DoNotOptimize(link.save(linkCopy));
    }
}

// A working copy of the files for the benchmarks that change them.
struct Copy
{
    QTemporaryDir dir;
    FilterState filter;
    TaskStore tasks{filter};
    Copy()
    {
        Files& f = files();
        QFile::copy(f.storePath, dir.filePath(QStringLiteral("grid.grd")));
        QFile::copy(f.nondayPath, dir.filePath(QStringLiteral("gridNon.grd")));
        QFile::copy(f.linkPath, dir.filePath(QStringLiteral("series-links.txt")));
        tasks.setPaths(dir.filePath(QStringLiteral("grid.grd")),
                       dir.filePath(QStringLiteral("gridNon.grd")));
        tasks.load();
    }
};

void BM_SeriesOf(benchmark::State& state)
{
    Copy copy;
    SeriesEdit edit(copy.tasks);
    const int row = copy.tasks.store().rowCount() / 2;
    benchmark::DoNotOptimize(edit.seriesOf(row));
    for (auto _ : state)
        benchmark::DoNotOptimize(edit.seriesOf(row)->tasks);
}

void BM_ChangeOneTask(benchmark::State& state)
{
    Copy copy;
    const int date = KeyDate(copy.tasks.store().cell(StoreColumn::Key, kTasks / 2));
    copy.tasks.readFromStore(date);
    bool flip = false;
    for (auto _ : state) {
        copy.tasks.day().setCell(DayColumn::Alarm, 1,
                                 flip ? QStringLiteral("Yes") : QStringLiteral("No"));
        flip = !flip;
        copy.tasks.writeToStore(date);
    }
}

void BM_ChangeAllOfASeries(benchmark::State& state)
{
    Copy copy;
    SeriesEdit edit(copy.tasks);
    bool flip = false;
    for (auto _ : state) {
        SeriesEdit::Change change;
        change.alarm = flip ? QStringLiteral("Yes") : QStringLiteral("No");
        flip = !flip;
        benchmark::DoNotOptimize(
            edit.apply(copy.tasks.store().rowCount() / 2, change, SeriesEdit::Scope::All));
    }
    state.counters["tasks"] = double(kTasks / kSeries);
}

} // namespace

BENCHMARK(BM_LoadStore)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadStoreAndLink)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveStore)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveStoreAndLink)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SeriesOf)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChangeOneTask)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChangeAllOfASeries)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QTemporaryDir home;
    qputenv("ORVENDA_HOME", home.path().toUtf8());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
