// The CalDAV sync next to baselines measured in the same run against the same server, each
// figure the median of ORVENDA_BENCH_REPEATS (default 5) runs, ours and the baseline taken in
// turn, so that the ratio tells what is the sync's own cost and what is the server's:
// - BM_FirstSync*: the first sync of N generated tasks into an empty calendar, against N bare
//   PUTs, one at a time, of the very bodies that sync sends, under the same names, through
//   the same client (no discovery, no listing, no mapping, no state, no saving).
// - BM_SyncWithoutChange: the requests a sync makes when nothing changed (1 where the server
//   offers sync-collection), and its time next to one bare sync-collection REPORT.
// - BM_SyncOneChange: one change here, against discovery and one PUT (what a client without
//   a state of its own needs to send one change).
// - BM_FirstSyncDistant: the same against the in-process server answering 20 ms late, as a
//   server across a network does, where the sync sends several PUTs at once (as it does to
//   any server not on this machine).
// Radicale stores its objects on a tmpfs here (its fsync after each write is then free).
// Radicale scans every object of the collection for a clashing UID on each new object, so a
// first sync into it grows with the square of the count: the first sync of
// ORVENDA_BENCH_SYNC_TASKS (10 000) runs against the in-process FakeCalDavServer, and against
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
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace {

int envCount(const char* name, int fallback)
{
    const int value = qEnvironmentVariableIntValue(name);
    return value > 0 ? value : fallback;
}

const int kTasks = envCount("ORVENDA_BENCH_SYNC_TASKS", 10000);
const int kFirstTasks = envCount("ORVENDA_BENCH_SYNC_FIRST", 1000);
const int kRepeats = envCount("ORVENDA_BENCH_REPEATS", 5);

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

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double millisecondsOf(const std::function<bool()>& work, bool* ok)
{
    QElapsedTimer timer;
    timer.start();
    *ok = work() && *ok;
    return double(timer.nsecsElapsed()) / 1e6;
}

// The objects the first sync of `count` generated tasks sends (names and bodies), taken from a
// sync against the in-process server.
QList<std::pair<QString, QByteArray>> firstSyncObjects(int count)
{
    QList<std::pair<QString, QByteArray>> out;
    FakeCalDavServer fake;
    Organiser organiser(count);
    if (!organiser.sync(fakeAccount(fake)).ok)
        return out;
    for (auto it = fake.objects().cbegin(); it != fake.objects().cend(); ++it)
        out.append({it.key().section(QLatin1Char('/'), -1), it->data});
    return out;
}

// The objects PUT one at a time as new, after discovery (not counted).
bool putEach(const CalDavAccount& account, const QList<std::pair<QString, QByteArray>>& objects,
             double* ms)
{
    CalDavClient client(account);
    const QUrl collection = client.discover().url;
    bool ok = true;
    *ms = millisecondsOf(
        [&] {
            for (const auto& [name, data] : objects)
                if (client.put(collection, name, data, {}, nullptr) !=
                    CalDavClient::PutResult::Stored)
                    return false;
            return true;
        },
        &ok);
    return ok;
}

// The first sync into an empty calendar and the bare PUTs of its objects, each on a server of
// its own made by makeServer, in turn.
template <typename Server>
void firstSyncAgainstPuts(benchmark::State& state,
                          const std::function<std::unique_ptr<Server>()>& makeServer,
                          const std::function<CalDavAccount(const Server&)>& accountOf,
                          int putsInFlight = 0)
{
    const int count = int(state.range(0));
    const QList<std::pair<QString, QByteArray>> objects = firstSyncObjects(count);
    if (objects.size() != count) {
        state.SkipWithError("the objects of the first sync could not be made");
        return;
    }
    std::vector<double> ours;
    std::vector<double> puts;
    for (auto _ : state) {
        for (int r = 0; r < kRepeats; ++r) {
            {
                auto server = makeServer();
                Organiser organiser(count);
                bool ok = server != nullptr;
                CalDavAccount account;
                if (ok) {
                    account = accountOf(*server);
                    account.putsInFlight = putsInFlight;
                }
                if (ok)
                    ours.push_back(
                        millisecondsOf([&] { return organiser.sync(account).sent == count; }, &ok));
                if (!ok) {
                    state.SkipWithError("the first sync failed");
                    return;
                }
            }
            {
                auto server = makeServer();
                double ms = 0;
                if (!server || !putEach(accountOf(*server), objects, &ms)) {
                    state.SkipWithError("a PUT failed");
                    return;
                }
                puts.push_back(ms);
            }
        }
    }
    state.counters["sync_ms"] = median(ours);
    state.counters["puts_ms"] = median(puts);
    state.counters["ratio"] = median(ours) / median(puts);
}

std::unique_ptr<RadicaleServer> startedRadicale()
{
    auto server = std::make_unique<RadicaleServer>(RadicaleServer::Storage::Memory);
    return server->start() ? std::move(server) : nullptr;
}

void BM_FirstSyncRadicale(benchmark::State& state)
{
    firstSyncAgainstPuts<RadicaleServer>(state, startedRadicale, radicaleAccount);
}
BENCHMARK(BM_FirstSyncRadicale)
    ->Arg(kFirstTasks)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_FirstSyncFake(benchmark::State& state)
{
    firstSyncAgainstPuts<FakeCalDavServer>(
        state, [] { return std::make_unique<FakeCalDavServer>(); }, fakeAccount);
}
BENCHMARK(BM_FirstSyncFake)
    ->Arg(kTasks)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_FirstSyncDistant(benchmark::State& state)
{
    firstSyncAgainstPuts<FakeCalDavServer>(
        state,
        [] {
            auto server = std::make_unique<FakeCalDavServer>();
            server->setAnswerDelay(20);
            return server;
        },
        fakeAccount, 6);
}
BENCHMARK(BM_FirstSyncDistant)
    ->Arg(kFirstTasks / 2)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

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

// The sync after no change: its requests, and its time next to one bare sync-collection
// REPORT from the same token.
void BM_SyncWithoutChange(benchmark::State& state)
{
    SyncedRadicale fixture(int(state.range(0)));
    if (!fixture.ok || !fixture.organiser.sync(radicaleAccount(fixture.server)).ok) {
        state.SkipWithError("the synced Radicale could not be set up");
        return;
    }
    const CalDavAccount account = radicaleAccount(fixture.server);
    std::vector<double> ours;
    std::vector<double> bare;
    int requests = 0;
    for (auto _ : state) {
        for (int r = 0; r < kRepeats; ++r) {
            bool ok = true;
            ours.push_back(millisecondsOf(
                [&] {
                    const SyncSummary summary = fixture.organiser.sync(account);
                    requests = summary.requests;
                    return summary.ok && summary.text() == QLatin1String("Synced: no changes.");
                },
                &ok));
            const SyncState synced = SyncState::load(fixture.organiser.statePath());
            CalDavClient client(account);
            bare.push_back(millisecondsOf(
                [&] {
                    return client.syncCollection(QUrl(synced.collection), synced.token)
                        .changed.isEmpty();
                },
                &ok));
            if (!ok) {
                state.SkipWithError("the sync without change failed");
                return;
            }
        }
    }
    state.counters["requests"] = requests;
    state.counters["sync_ms"] = median(ours);
    state.counters["report_ms"] = median(bare);
    state.counters["ratio"] = median(ours) / median(bare);
}
BENCHMARK(BM_SyncWithoutChange)
    ->Arg(kTasks)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// One change here: the sync, next to discovery and one PUT of the same object.
void BM_SyncOneChange(benchmark::State& state)
{
    SyncedRadicale fixture(int(state.range(0)));
    if (!fixture.ok) {
        state.SkipWithError("the synced Radicale could not be set up");
        return;
    }
    const CalDavAccount account = radicaleAccount(fixture.server);
    std::vector<double> ours;
    std::vector<double> bare;
    int round = 0;
    for (auto _ : state) {
        for (int r = 0; r < kRepeats; ++r) {
            fixture.organiser.tasks.store().setCell(StoreColumn::Notes, 1 + round % 50,
                                                    QStringLiteral("Changed %1").arg(round));
            ++round;
            bool ok = true;
            ours.push_back(
                millisecondsOf([&] { return fixture.organiser.sync(account).sent == 1; }, &ok));
            const SyncState synced = SyncState::load(fixture.organiser.statePath());
            const QString href = synced.items.keys().value(r);
            bare.push_back(millisecondsOf(
                [&] {
                    CalDavClient client(account);
                    const QUrl collection = client.discover().url;
                    const QList<CalDavClient::Object> there = client.multiget(collection, {href});
                    return !there.isEmpty() &&
                           client.put(collection, href, there.first().data, there.first().etag,
                                      nullptr) == CalDavClient::PutResult::Stored;
                },
                &ok));
            if (!ok) {
                state.SkipWithError("the sync of one change failed");
                return;
            }
        }
    }
    state.counters["sync_ms"] = median(ours);
    state.counters["discover_put_ms"] = median(bare);
    state.counters["ratio"] = median(ours) / median(bare);
}
BENCHMARK(BM_SyncOneChange)
    ->Arg(kTasks)
    ->Iterations(1)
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
