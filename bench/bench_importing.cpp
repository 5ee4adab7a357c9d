// Import of 100 000 events: from an iCalendar file (scan, then the import through the
// automation objects), against the same import from memory (the scripted source) as the
// baseline; and the iCalendar export of 100 000 tasks.
#include "StoreGenerator.h"

#include "importing/CalendarFileOpener.h"
#include "importing/ICalendarExport.h"
#include "importing/ICalendarFileSource.h"
#include "importing/OutlookImport.h"
#include "importing/ScriptedCalendarSource.h"
#include "platform/LocaleFormats.h"
#include "store/FilterState.h"
#include "store/TaskStore.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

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
} // namespace

BENCHMARK_MAIN();
