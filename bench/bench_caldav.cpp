// The CalDAV sync against a local Radicale: the first sync of 10 000 tasks, and an incremental
// sync after one change. The baseline is a sync with no change on either side (discovery and
// one listing), measured in the same run.
#include "StoreGenerator.h"

#include "importing/CalDavSyncEngine.h"
#include "importing/SyncICalendarMapping.h"
#include "store/FilterState.h"
#include "store/StoreTables.h"
#include "store/TaskStore.h"
#include "support/RadicaleServer.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

struct Fixture
{
    RadicaleServer server;
    QTemporaryDir dir;
    FilterState filter;
    TaskStore tasks{filter};
    SyncICalendarMapping mapping;

    explicit Fixture(int count)
    {
        tasks.setPaths(dir.filePath(QStringLiteral("grid.grd")),
                       dir.filePath(QStringLiteral("gridNon.grd")));
        tasks.store() = generateStore(count);
    }
    CalDavAccount account() const
    {
        CalDavAccount account;
        account.server = server.url();
        account.user = QString::fromLatin1(RadicaleServer::user());
        account.password = QString::fromLatin1(RadicaleServer::password());
        account.calendar = QStringLiteral("Tasks");
        account.timeoutMs = 300000;
        return account;
    }
    SyncSummary sync()
    {
        CalDavSyncEngine engine(account(), mapping, tasks,
                                dir.filePath(QStringLiteral("state.json")));
        return engine.run();
    }
};

// 10 000 tasks; ORVENDA_BENCH_SYNC_TASKS sets another count (a loaded machine's Radicale
// stores only a few objects a second).
const int kTasks = qEnvironmentVariableIntValue("ORVENDA_BENCH_SYNC_TASKS") > 0
                       ? qEnvironmentVariableIntValue("ORVENDA_BENCH_SYNC_TASKS")
                       : 10000;

void BM_FirstSync(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto fixture = std::make_unique<Fixture>(int(state.range(0)));
        if (!fixture->server.start()) {
            state.SkipWithError("radicale did not start");
            return;
        }
        state.ResumeTiming();
        const SyncSummary summary = fixture->sync();
        state.PauseTiming();
        if (!summary.ok)
            state.SkipWithError(summary.error.toUtf8().constData());
        state.counters["sent"] = summary.sent;
        fixture.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstSync)->Arg(kTasks)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void incremental(benchmark::State& state, bool change)
{
    Fixture fixture(int(state.range(0)));
    if (!fixture.server.start() || !fixture.sync().ok) {
        state.SkipWithError("first sync failed");
        return;
    }
    int round = 0;
    for (auto _ : state) {
        if (change)
            fixture.tasks.store().setCell(StoreColumn::Notes, 1 + round % 50,
                                          QStringLiteral("Changed %1").arg(round));
        ++round;
        const SyncSummary summary = fixture.sync();
        if (!summary.ok || summary.sent != (change ? 1 : 0))
            state.SkipWithError("incremental sync failed");
    }
}

void BM_SyncWithoutChange(benchmark::State& state)
{
    incremental(state, false);
}
void BM_SyncOneChange(benchmark::State& state)
{
    incremental(state, true);
}
BENCHMARK(BM_SyncWithoutChange)
    ->Arg(kTasks)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_SyncOneChange)
    ->Arg(kTasks)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
