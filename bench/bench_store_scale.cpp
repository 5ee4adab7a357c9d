// The task store against the plain file work it cannot avoid, like with like, at 10 000,
// 100 000 and 1 000 000 tasks:
//   - load (TaskStore::load: read, parse, sort check) against one read plus a line split;
//   - one change (a done flag flipped through writeToStore: write back, sort, atomic save with
//     the same sync and rename) against one atomic plain write of the same bytes
//     (WriteFileAtomically, the save every data file goes through);
//   - the memory of the loaded store (heap growth) against the file size, reported as
//     the counter mem_per_file_byte.
// Ratios come from the same run: compare BM_Load/N with BM_ReadAndSplit/N, BM_Change/N with
// BM_AtomicPlainWrite/N, and each across N for linearity. Run by hand:
//   build-bench/bench/bench_store_scale --benchmark_counters_tabular=true
#include "StoreGenerator.h"

#include "platform/AtomicFile.h"
#include "store/FilterState.h"
#include "store/GridFile.h"
#include "store/StoreTables.h"
#include "store/TaskStore.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <map>
#include <memory>
#include <string_view>

namespace {

struct StoreFile
{
    QTemporaryDir dir;
    QString storePath = dir.filePath(QStringLiteral("grid.grd"));
    QString nondayPath = dir.filePath(QStringLiteral("gridNon.grd"));
    QByteArray bytes;

    explicit StoreFile(int tasks)
    {
        GridFile::SaveGridFile(generateStore(tasks), storePath);
        GridFile::SaveGridFile(GridTable(3, 2), nondayPath);
        QFile f(storePath);
        f.open(QIODevice::ReadOnly);
        bytes = f.readAll();
    }
};

StoreFile& storeFile(int tasks)
{
    static std::map<int, std::unique_ptr<StoreFile>> files;
    auto& f = files[tasks];
    if (!f)
        f = std::make_unique<StoreFile>(tasks);
    return *f;
}

// Bytes the allocator has handed out and not had back.
qint64 heapBytes()
{
    return qint64(mallinfo2().uordblks + mallinfo2().hblkhd);
}

void BM_ReadAndSplit(benchmark::State& state)
{
    const StoreFile& file = storeFile(int(state.range(0)));
    for (auto _ : state) {
        QFile f(file.storePath);
        f.open(QIODevice::ReadOnly);
        const QByteArray data = f.readAll();
        std::string_view rest(data.constData(), size_t(data.size()));
        size_t lines = 0;
        for (size_t pos = 0; pos < rest.size();) {
            const size_t cr = rest.find('\r', pos);
            benchmark::DoNotOptimize(rest.substr(pos, cr - pos));
            ++lines;
            pos = cr == std::string_view::npos ? rest.size() : cr + 2;
        }
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(state.iterations() * file.bytes.size());
}

void BM_Load(benchmark::State& state)
{
    const StoreFile& file = storeFile(int(state.range(0)));
    FilterState filter;
    double memory = 0;
    for (auto _ : state) {
        const qint64 before = heapBytes();
        auto tasks = std::make_unique<TaskStore>(filter);
        tasks->setPaths(file.storePath, file.nondayPath);
        tasks->load();
        memory = double(heapBytes() - before);
        benchmark::DoNotOptimize(tasks->store().rowCount());
        state.PauseTiming();
        tasks.reset();
        state.ResumeTiming();
    }
    state.counters["mem_per_file_byte"] = memory / double(file.bytes.size());
    state.SetBytesProcessed(state.iterations() * file.bytes.size());
}

void BM_AtomicPlainWrite(benchmark::State& state)
{
    const StoreFile& file = storeFile(int(state.range(0)));
    const QString path = file.dir.filePath(QStringLiteral("plain.grd"));
    for (auto _ : state)
        benchmark::DoNotOptimize(WriteFileAtomically(path, file.bytes));
    state.SetBytesProcessed(state.iterations() * file.bytes.size());
}

void BM_Change(benchmark::State& state)
{
    const StoreFile& file = storeFile(int(state.range(0)));
    FilterState filter;
    TaskStore tasks(filter);
    const QString path = file.dir.filePath(QStringLiteral("changed.grd"));
    QFile::remove(path);
    QFile::copy(file.storePath, path);
    tasks.setPaths(path, file.nondayPath);
    tasks.load();
    const int date = KeyDate(tasks.store().cell(StoreColumn::Key, tasks.store().rowCount() / 2));
    tasks.readFromStore(date);
    bool flip = false;
    for (auto _ : state) {
        tasks.day().setCell(DayColumn::Done, 1,
                            flip ? QStringLiteral("Yes") : QStringLiteral("No"));
        flip = !flip;
        tasks.writeToStore(date);
    }
    state.SetBytesProcessed(state.iterations() * file.bytes.size());
}

void sizes(benchmark::internal::Benchmark* b)
{
    for (int n : {10000, 100000, 1000000})
        b->Arg(n);
    b->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(BM_ReadAndSplit)->Apply(sizes);
BENCHMARK(BM_Load)->Apply(sizes);
BENCHMARK(BM_AtomicPlainWrite)->Apply(sizes);
BENCHMARK(BM_Change)->Apply(sizes);

int main(int argc, char** argv)
{
    // The stores' paths are set explicitly; the program folder is not consulted.
    QTemporaryDir home;
    qputenv("ORVENDA_HOME", home.path().toUtf8());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
