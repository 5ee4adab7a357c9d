// The CalDAV sync: the first sync of many tasks, and an incremental sync after one change,
// each next to a baseline measured in the same run against the same server, so that the
// ratio tells what is the sync's own cost and what is the server's:
// - BM_FirstSync* against BM_Puts*: the same number of bare PUTs of a tiny calendar object,
//   one at a time, through the same client (no listing, no mapping, no state).
// - BM_SyncOneChange against BM_DiscoverAndPut: the three PROPFINDs of discovery and one PUT,
//   the least any client does to send one change; BM_SyncOneChangeFake is the same sync
//   against the in-process fake server, i.e. the sync's own share.
// Radicale stores its objects on a tmpfs here (its fsync after each write is then free), and
// the 10 000 objects of the incremental runs are written straight into its storage folder:
// Radicale scans every object of the collection for a clashing UID on each new object, so a
// first sync into it grows with the square of the count. The first sync of 10 000 therefore
// runs against the in-process FakeCalDavServer (whose own cost is negligible), and against
// Radicale with ORVENDA_BENCH_SYNC_FIRST objects (default 1000).
#include "StoreGenerator.h"

#include "store/FilterState.h"
#include "store/StoreTables.h"
#include "store/TaskStore.h"
#include "support/FakeCalDavServer.h"
#include "support/RadicaleServer.h"
#include "sync/CalDavSyncEngine.h"
#include "sync/SyncICalendarMapping.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

int envCount(const char* name, int fallback)
{
    const int value = qEnvironmentVariableIntValue(name);
    return value > 0 ? value : fallback;
}

// Tasks of the incremental runs and of the first sync against the fake server.
const int kTasks = envCount("ORVENDA_BENCH_SYNC_TASKS", 10000);
// Tasks of the first sync against Radicale.
const int kFirstTasks = envCount("ORVENDA_BENCH_SYNC_FIRST", 1000);

CalDavAccount accountFor(const QUrl& url, const char* user, const char* password)
{
    CalDavAccount account;
    account.server = url;
    account.user = QString::fromLatin1(user);
    account.password = QString::fromLatin1(password);
    account.calendar = QStringLiteral("Tasks");
    account.timeoutMs = 300000;
    account.requestLimitMs = 600000;
    return account;
}

CalDavAccount radicaleAccount(const RadicaleServer& server)
{
    return accountFor(server.url(), RadicaleServer::user(), RadicaleServer::password());
}

CalDavAccount fakeAccount(const FakeCalDavServer& server)
{
    return accountFor(server.url(), FakeCalDavServer::user(), FakeCalDavServer::password());
}

struct Organiser
{
    QTemporaryDir dir;
    FilterState filter;
    TaskStore tasks{filter};
    SyncICalendarMapping mapping;

    explicit Organiser(int count)
    {
        tasks.setPaths(dir.filePath(QStringLiteral("grid.grd")),
                       dir.filePath(QStringLiteral("gridNon.grd")));
        tasks.store() = generateStore(count);
    }
    QString statePath() const { return dir.filePath(QStringLiteral("state.json")); }
    SyncSummary sync(const CalDavAccount& account)
    {
        CalDavSyncEngine engine(account, mapping, tasks, statePath());
        return engine.run();
    }
};

QByteArray tinyObject(int i)
{
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Bench//EN\r\nBEGIN:VEVENT\r\nUID:b" +
           QByteArray::number(i) +
           "\r\nDTSTAMP:20070101T000000Z\r\nDTSTART;VALUE=DATE:20070101\r\nSUMMARY:x\r\n"
           "END:VEVENT\r\nEND:VCALENDAR\r\n";
}

// count bare PUTs of new objects, one at a time.
bool putTiny(const CalDavAccount& account, int count)
{
    CalDavClient client(account);
    const QUrl collection = client.discover().url;
    for (int i = 0; i < count; ++i)
        if (client.put(collection, QStringLiteral("b%1.ics").arg(i), tinyObject(i), {}, nullptr) !=
            CalDavClient::PutResult::Stored)
            return false;
    return true;
}

void BM_FirstSyncRadicale(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto server = std::make_unique<RadicaleServer>(RadicaleServer::Storage::Memory);
        auto organiser = std::make_unique<Organiser>(int(state.range(0)));
        if (!server->start()) {
            state.SkipWithError("radicale did not start");
            return;
        }
        state.ResumeTiming();
        const SyncSummary summary = organiser->sync(radicaleAccount(*server));
        state.PauseTiming();
        if (!summary.ok)
            state.SkipWithError(summary.error.toUtf8().constData());
        state.counters["sent"] = summary.sent;
        server.reset();
        organiser.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstSyncRadicale)
    ->Arg(kFirstTasks)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_PutsRadicale(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto server = std::make_unique<RadicaleServer>(RadicaleServer::Storage::Memory);
        if (!server->start()) {
            state.SkipWithError("radicale did not start");
            return;
        }
        state.ResumeTiming();
        const bool ok = putTiny(radicaleAccount(*server), int(state.range(0)));
        state.PauseTiming();
        if (!ok)
            state.SkipWithError("a PUT failed");
        server.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PutsRadicale)
    ->Arg(kFirstTasks)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_FirstSyncFake(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto server = std::make_unique<FakeCalDavServer>();
        auto organiser = std::make_unique<Organiser>(int(state.range(0)));
        state.ResumeTiming();
        const SyncSummary summary = organiser->sync(fakeAccount(*server));
        state.PauseTiming();
        if (!summary.ok)
            state.SkipWithError(summary.error.toUtf8().constData());
        state.counters["sent"] = summary.sent;
        server.reset();
        organiser.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstSyncFake)
    ->Arg(kTasks)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_PutsFake(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto server = std::make_unique<FakeCalDavServer>();
        state.ResumeTiming();
        const bool ok = putTiny(fakeAccount(*server), int(state.range(0)));
        state.PauseTiming();
        if (!ok)
            state.SkipWithError("a PUT failed");
        server.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PutsFake)->Arg(kTasks)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// A Radicale that holds the calendar objects of `count` generated tasks, and an organiser
// that has synced them (the objects are made by a sync against the fake server and written
// straight into Radicale's storage folder; the organiser then binds them by content).
struct SyncedRadicale
{
    RadicaleServer server{RadicaleServer::Storage::Memory};
    Organiser organiser;
    bool ok = false;

    explicit SyncedRadicale(int count) : organiser(count)
    {
        {
            FakeCalDavServer fake;
            if (!organiser.sync(fakeAccount(fake)).ok)
                return;
            const QString folder = server.collectionFolder(QStringLiteral("tasks"));
            if (!QDir().mkpath(folder))
                return;
            QFile props(folder + QStringLiteral("/.Radicale.props"));
            if (!props.open(QIODevice::WriteOnly))
                return;
            props.write(R"({"C:supported-calendar-component-set": "VEVENT,VTODO", )"
                        R"("D:displayname": "Tasks", "tag": "VCALENDAR"})");
            props.close();
            for (auto it = fake.objects().cbegin(); it != fake.objects().cend(); ++it) {
                QFile file(folder + QLatin1Char('/') + it.key().section(QLatin1Char('/'), -1));
                if (!file.open(QIODevice::WriteOnly) || file.write(it->data) != it->data.size())
                    return;
            }
        }
        QFile::remove(organiser.statePath());
        if (!server.start())
            return;
        const SyncSummary bound = organiser.sync(radicaleAccount(server));
        ok = bound.ok && bound.sent == 0 && bound.received == 0;
    }
};

void incremental(benchmark::State& state, bool change)
{
    SyncedRadicale fixture(int(state.range(0)));
    if (!fixture.ok) {
        state.SkipWithError("the synced Radicale could not be set up");
        return;
    }
    int round = 0;
    for (auto _ : state) {
        if (change)
            fixture.organiser.tasks.store().setCell(StoreColumn::Notes, 1 + round % 50,
                                                    QStringLiteral("Changed %1").arg(round));
        ++round;
        const SyncSummary summary = fixture.organiser.sync(radicaleAccount(fixture.server));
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

// The incremental sync with one change against the in-process fake server: the sync's own
// cost, with next to nothing spent by the server.
void BM_SyncOneChangeFake(benchmark::State& state)
{
    FakeCalDavServer server;
    Organiser organiser(int(state.range(0)));
    if (!organiser.sync(fakeAccount(server)).ok) {
        state.SkipWithError("first sync failed");
        return;
    }
    int round = 0;
    for (auto _ : state) {
        organiser.tasks.store().setCell(StoreColumn::Notes, 1 + round % 50,
                                        QStringLiteral("Changed %1").arg(round));
        ++round;
        const SyncSummary summary = organiser.sync(fakeAccount(server));
        if (!summary.ok || summary.sent != 1)
            state.SkipWithError("incremental sync failed");
    }
}
BENCHMARK(BM_SyncOneChangeFake)
    ->Arg(kTasks)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The baseline of the incremental runs: discovery and one PUT, on the same 10 000 objects.
void BM_DiscoverAndPut(benchmark::State& state)
{
    SyncedRadicale fixture(int(state.range(0)));
    if (!fixture.ok) {
        state.SkipWithError("the synced Radicale could not be set up");
        return;
    }
    const CalDavAccount account = radicaleAccount(fixture.server);
    int round = 0;
    QString etag;
    for (auto _ : state) {
        CalDavClient client(account);
        const QUrl collection = client.discover().url;
        QByteArray object = tinyObject(0);
        object.replace("SUMMARY:x", "SUMMARY:x" + QByteArray::number(++round));
        if (client.put(collection, QStringLiteral("b0.ics"), object, etag, &etag) !=
            CalDavClient::PutResult::Stored)
            state.SkipWithError("the PUT failed");
    }
}
BENCHMARK(BM_DiscoverAndPut)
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
