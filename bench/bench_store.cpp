// Costs of the task store on a large store: loading, the day list, the calendar marks of a
// month and one full change (write back, sort, save), next to a plain read and write of the
// same bytes. Run by hand: build with -DORVENDA_BUILD_BENCH=ON, then ./bench/bench_store.
#include "StoreGenerator.h"

#include "platform/AtomicFile.h"

#include "store/FilterState.h"
#include "store/GridFile.h"
#include "store/StoreTables.h"
#include "store/TaskStore.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <string_view>

namespace {

constexpr int kTasks = 100000;

struct Fixture
{
    QTemporaryDir dir;
    QString storePath = dir.filePath(QStringLiteral("grid.grd"));
    QString nondayPath = dir.filePath(QStringLiteral("gridNon.grd"));
    QByteArray bytes;

    Fixture()
    {
        GridFile::SaveGridFile(generateStore(kTasks), storePath);
        GridFile::SaveGridFile(GridTable(3, 2), nondayPath);
        QFile f(storePath);
        f.open(QIODevice::ReadOnly);
        bytes = f.readAll();
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

void BM_PlainRead(benchmark::State& state)
{
    for (auto _ : state) {
        QFile f(fixture().storePath);
        f.open(QIODevice::ReadOnly);
        benchmark::DoNotOptimize(f.readAll());
    }
    state.SetBytesProcessed(state.iterations() * fixture().bytes.size());
}

void BM_PlainReadAndLineSplit(benchmark::State& state)
{
    for (auto _ : state) {
        QFile f(fixture().storePath);
        f.open(QIODevice::ReadOnly);
        const QByteArray data = f.readAll();
        std::string_view rest(data.constData(), static_cast<size_t>(data.size()));
        size_t lines = 0;
        for (size_t pos = 0; pos < rest.size();) {
            const size_t cr = rest.find('\r', pos);
            benchmark::DoNotOptimize(rest.substr(pos, cr - pos));
            ++lines;
            pos = cr == std::string_view::npos ? rest.size() : cr + 2;
        }
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(state.iterations() * fixture().bytes.size());
}

// The same bytes written the way every save writes them (temporary file, sync, rename), so
// that BM_FullChange compares with like.
void BM_PlainWrite(benchmark::State& state)
{
    const QString path = fixture().dir.filePath(QStringLiteral("plain.grd"));
    for (auto _ : state)
        benchmark::DoNotOptimize(WriteFileAtomically(path, fixture().bytes));
    state.SetBytesProcessed(state.iterations() * fixture().bytes.size());
}

void BM_LoadGridFile(benchmark::State& state)
{
    for (auto _ : state) {
        GridTable table;
        GridFile::LoadGridFile(table, fixture().storePath);
        benchmark::DoNotOptimize(table.rowCount());
    }
    state.SetBytesProcessed(state.iterations() * fixture().bytes.size());
}

struct LoadedStore
{
    FilterState filter;
    TaskStore tasks{filter};
    LoadedStore()
    {
        tasks.setPaths(fixture().storePath, fixture().nondayPath);
        tasks.load();
    }
};

void BM_readFromStore(benchmark::State& state)
{
    LoadedStore s;
    int date = 41000;
    for (auto _ : state) {
        s.tasks.readFromStore(date);
        date = date >= 45000 ? 41000 : date + 1;
        benchmark::DoNotOptimize(s.tasks.day().rowCount());
    }
}

void BM_FindDayDoneStateMonth(benchmark::State& state)
{
    LoadedStore s;
    for (auto _ : state) {
        int marked = 0;
        for (int date = 44000; date < 44031; ++date)
            marked += FindDayDoneState(s.tasks.store(), date, true, true, s.filter) > 0;
        benchmark::DoNotOptimize(marked);
    }
}

// The store work of one date change: the day list refilled and the day marks of the four
// month calendars (each day asks for its not-done and its done state).
void BM_DateChangeStoreWork(benchmark::State& state)
{
    LoadedStore s;
    int date = 44000;
    for (auto _ : state) {
        s.tasks.readFromStore(date);
        int marked = 0;
        for (int d = date - 45; d < date + 80; ++d)
            marked += FindDayDoneState(s.tasks.store(), d, false, true, s.filter) == 2 ||
                      FindDayDoneState(s.tasks.store(), d, true, false, s.filter) == 1;
        benchmark::DoNotOptimize(marked);
        date = date >= 45000 ? 44000 : date + 1;
    }
}

// One change of a day: its day list written back, the store sorted and "grid.grd" saved.
void BM_FullChange(benchmark::State& state)
{
    LoadedStore s;
    const int date = 43000;
    s.tasks.readFromStore(date);
    bool flip = false;
    for (auto _ : state) {
        s.tasks.day().setCell(DayColumn::Done, 1,
                              flip ? QStringLiteral("Yes") : QStringLiteral("No"));
        flip = !flip;
        s.tasks.writeToStore(date);
    }
    state.SetBytesProcessed(state.iterations() * fixture().bytes.size());
}

} // namespace

BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainReadAndLineSplit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadGridFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullChange)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_readFromStore)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindDayDoneStateMonth)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DateChangeStoreWork)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    // The store's paths are set explicitly; the program folder is not consulted.
    qputenv("ORVENDA_HOME", fixture().dir.path().toUtf8());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
