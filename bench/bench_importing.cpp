// Import of 100 000 events: from an iCalendar file (scan, then the import through the
// automation objects), against the same import from memory (the scripted source) as the
// baseline; and the iCalendar export of 100 000 tasks.
// The series link at 100 000 tasks, every task linked (10 000 series of ten), against the
// store without links in the same run: BM_StoreLoad against BM_StoreAndLinkLoad (their heap
// growth in the counter heap_mb), BM_StoreSave against BM_StoreAndLinkSave (the link written
// atomically beside it); BM_LinkRebind binds every link again by fingerprint, as after days
// were renumbered.
#include "StoreGenerator.h"

#include "importing/CalendarFileOpener.h"
#include "importing/ICalendarExport.h"
#include "importing/ICalendarFileSource.h"
#include "importing/OutlookImport.h"
#include "platform/DateSerial.h"
#include "platform/LocaleFormats.h"
#include "store/FilterState.h"
#include "store/GridFile.h"
#include "store/SeriesLink.h"
#include "store/StoreTables.h"
#include "store/TaskStore.h"
#include "support/ScriptedCalendarSource.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <malloc.h>

namespace {
constexpr int Events = 100'000;

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    // The task files' default folder.
    qputenv("ORVENDA_HOME", dir.path().toLocal8Bit());
    return dir;
}

// 100 000 events over ten years, written once in the form another calendar program writes.
const QString& calendarFile()
{
    static const QString path = [] {
        const QString file = folder().filePath(QStringLiteral("events.ics"));
        QFile out(file);
        out.open(QIODevice::WriteOnly);
        out.write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//bench//EN\r\n");
        for (int i = 0; i < Events; ++i) {
            const QDate day = QDate(2020, 1, 1).addDays(i % 3650);
            out.write("BEGIN:VEVENT\r\nUID:event-" + QByteArray::number(i) +
                      "@bench\r\nDTSTAMP:20260101T000000Z\r\nDTSTART:" +
                      day.toString(QStringLiteral("yyyyMMdd")).toLatin1() + "T" +
                      QByteArray::number(1000000 + (8 + i % 12) * 10000).mid(1) +
                      "Z\r\nSUMMARY:Meeting number " + QByteArray::number(i) +
                      "\r\nLOCATION:Room " + QByteArray::number(i % 40) +
                      "\r\nDESCRIPTION:Agenda\\, notes\\; and more\r\n" +
                      (i % 5 == 0 ? "BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-PT15M\r\n"
                                    "DESCRIPTION:x\r\nEND:VALARM\r\n"
                                  : "") +
                      "END:VEVENT\r\n");
        }
        out.write("END:VCALENDAR\r\n");
        return file;
    }();
    return path;
}

std::shared_ptr<ScriptedCalendarSource> scriptedSource()
{
    QList<OutlookItem> items;
    items.reserve(Events);
    for (int i = 0; i < Events; ++i)
        items.append(ScriptedCalendarSource::appointment(
            QDateTime(QDate(2020, 1, 1).addDays(i % 3650), QTime(9 + i % 12, 0)),
            QStringLiteral("Meeting number %1").arg(i), QStringLiteral("Room %1").arg(i % 40),
            QStringLiteral("Agenda, notes; and more"), 0, i % 5 == 0));
    return std::make_shared<ScriptedCalendarSource>(
        QList<ScriptedCalendarSource::Folder>{{QStringLiteral("Calendar"), 1, items, {}}});
}

void importOnce(benchmark::State& state, const AutomationFactory& factory)
{
    FilterState filter;
    TaskStore tasks(filter);
    tasks.setPaths(folder().filePath(QStringLiteral("grid.grd")),
                   folder().filePath(QStringLiteral("gridNon.grd")));
    OutlookImport import(tasks);
    OutlookImport::Request request;
    request.after = QDate(1900, 1, 1);
    request.todos = false;
    import.run(factory, request);
    if (import.calendarAdded() != Events)
        state.SkipWithError("not every event was imported");
}

// Baseline: the import from memory (automation objects, rows, sort and save of the store).
void BM_ImportScripted(benchmark::State& state)
{
    LocaleFormats::setCurrent(LocaleFormats());
    const auto source = scriptedSource();
    for (auto _ : state)
        importOnce(state, CalendarFileOpener::factoryFor(source));
}
BENCHMARK(BM_ImportScripted)->Unit(benchmark::kMillisecond)->Iterations(3);

// Opening the file: the scan that notes where each event lies.
void BM_ScanICalendar(benchmark::State& state)
{
    const QString& path = calendarFile();
    for (auto _ : state) {
        auto source = ICalendarFileSource::open(path);
        if (!source || source->itemCount(0) != Events)
            state.SkipWithError("scan failed");
    }
}
BENCHMARK(BM_ScanICalendar)->Unit(benchmark::kMillisecond)->Iterations(3);

// The whole import of the file: scan, parse each event with libical, rows, sort, save.
void BM_ImportICalendar(benchmark::State& state)
{
    LocaleFormats::setCurrent(LocaleFormats());
    const QString& path = calendarFile();
    for (auto _ : state)
        importOnce(state, CalendarFileOpener::factoryFor(CalendarFileOpener::open(path)));
}
BENCHMARK(BM_ImportICalendar)->Unit(benchmark::kMillisecond)->Iterations(3);

// Export of 100 000 dated tasks to iCalendar text.
void BM_ExportICalendar(benchmark::State& state)
{
    LocaleFormats::setCurrent(LocaleFormats());
    folder();
    FilterState filter;
    TaskStore tasks(filter);
    tasks.store() = generateStore(Events, 7);
    for (auto _ : state) {
        int count = 0;
        benchmark::DoNotOptimize(
            ICalendarExport::calendarText(tasks, {QDate(1900, 1, 1), QDate(2200, 1, 1), false},
                                          QTimeZone::systemTimeZone(), &count));
        if (count < Events / 2)
            state.SkipWithError("too few tasks written");
    }
}
BENCHMARK(BM_ExportICalendar)->Unit(benchmark::kMillisecond)->Iterations(3);
// A store of 100 000 tasks on disk with a link file that links every one of them.
struct LinkedStore
{
    QTemporaryDir dir;
    QString storePath = dir.filePath(QStringLiteral("grid.grd"));
    QString nondayPath = dir.filePath(QStringLiteral("gridNon.grd"));
    QString linkPath = SeriesLink::pathFor(storePath);
    LinkedStore()
    {
        const GridTable store = generateStore(Events, 11);
        GridFile::SaveGridFile(store, storePath);
        GridFile::SaveGridFile(GridTable(3, 2), nondayPath);
        SeriesLink link;
        int copy = 0;
        for (int r = 1; r < store.rowCount(); ++r) {
            const QString uid = QStringLiteral("series-%1@bench").arg((r - 1) / 10);
            if (!link.series(uid)) {
                link.setSeries(uid, QStringLiteral("DTSTART;VALUE=DATE:20070101\nRRULE:FREQ=WEEKLY;"
                                                   "COUNT=10"));
                copy = 0;
            }
            // Copies of one series on one day are told apart by their number.
            copy = r > 1 && (r - 1) % 10 != 0 && RowDate(store, r) == RowDate(store, r - 1)
                       ? copy + 1
                       : 0;
            const QDate day = DateSerial::toDate(RowDate(store, r));
            link.linkRow(uid, store, r, day.toString(QStringLiteral("yyyyMMdd")), copy);
        }
        link.save(linkPath);
        members = link.memberCount();
    }
    int members = 0;
};

LinkedStore& linkedStore()
{
    static LinkedStore store;
    return store;
}

qint64 heapBytes()
{
    return qint64(mallinfo2().uordblks + mallinfo2().hblkhd);
}

void load(benchmark::State& state, bool withLink)
{
    const LinkedStore& files = linkedStore();
    FilterState filter;
    double heap = 0;
    for (auto _ : state) {
        const qint64 before = heapBytes();
        auto tasks = std::make_unique<TaskStore>(filter);
        tasks->setPaths(files.storePath, files.nondayPath);
        tasks->load();
        std::unique_ptr<SeriesLink> link;
        if (withLink) {
            link = std::make_unique<SeriesLink>(SeriesLink::load(files.linkPath));
            benchmark::DoNotOptimize(link->memberCount());
        }
        heap = double(heapBytes() - before) / (1024 * 1024);
        state.PauseTiming();
        link.reset();
        tasks.reset();
        state.ResumeTiming();
    }
    state.counters["heap_mb"] = heap;
    state.counters["links"] = files.members;
    state.counters["link_file_mb"] = double(QFileInfo(files.linkPath).size()) / (1024 * 1024);
    state.counters["store_file_mb"] = double(QFileInfo(files.storePath).size()) / (1024 * 1024);
}

void BM_StoreLoad(benchmark::State& state)
{
    load(state, false);
}
BENCHMARK(BM_StoreLoad)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_StoreAndLinkLoad(benchmark::State& state)
{
    load(state, true);
}
BENCHMARK(BM_StoreAndLinkLoad)->Unit(benchmark::kMillisecond)->Iterations(10);

void save(benchmark::State& state, bool withLink)
{
    const LinkedStore& files = linkedStore();
    FilterState filter;
    TaskStore tasks(filter);
    tasks.setPaths(files.storePath, files.nondayPath);
    tasks.load();
    SeriesLink link = SeriesLink::load(files.linkPath);
    tasks.setPaths(files.dir.filePath(QStringLiteral("saved.grd")), files.nondayPath);
    const QString linkPath = SeriesLink::pathFor(tasks.storePath()) + QStringLiteral(".saved");
    for (auto _ : state) {
        // A change of one day's done flag, as every change ends: sort and save.
        tasks.store().setCell(StoreColumn::Done, 500,
                              tasks.store().cell(StoreColumn::Done, 500) == QLatin1String("Yes")
                                  ? QStringLiteral("No")
                                  : QStringLiteral("Yes"));
        tasks.SortGridStore();
        if (withLink && !link.save(linkPath))
            state.SkipWithError("the link was not saved");
    }
}

// After the tasks of days were renumbered: every link brought up to the store's keys again.
void BM_LinkRebind(benchmark::State& state)
{
    const LinkedStore& files = linkedStore();
    FilterState filter;
    TaskStore tasks(filter);
    tasks.setPaths(files.storePath, files.nondayPath);
    tasks.load();
    SeriesLink link = SeriesLink::load(files.linkPath);
    for (auto _ : state)
        link.rebind(tasks.store());
}
BENCHMARK(BM_LinkRebind)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_StoreSave(benchmark::State& state)
{
    save(state, false);
}
BENCHMARK(BM_StoreSave)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_StoreAndLinkSave(benchmark::State& state)
{
    save(state, true);
}
BENCHMARK(BM_StoreAndLinkSave)->Unit(benchmark::kMillisecond)->Iterations(10);
} // namespace

BENCHMARK_MAIN();
