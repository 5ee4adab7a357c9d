// Costs of the output at 100 000 tasks: full-range HTML and CSV exports, a year of web calendar
// pages and one chart plot over 20 years, each next to a plain write of the same bytes (the
// chart, which writes nothing, next to a plain write of the store file). Run by hand:
// build with -DORVENDA_BUILD_BENCH=ON, then ./bench/bench_output.
#include "StoreGenerator.h"

#include "output/ChartCounts.h"
#include "output/PrintTable.h"
#include "output/TableExport.h"
#include "output/WebCalendar.h"
#include "platform/DateSerial.h"
#include "store/FilterState.h"
#include "store/GridFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Times the stages of each export against writes of bytes prepared beforehand. One shared fixture
// holds the generated store, the finished HTML, CSV and web pages, and the content of the saved
// store file. The write baselines take their bytes from it, while the export benchmarks start
// again from its store. The HTML and CSV exports are also split into filling the table and making
// the text, so that a slow result can be traced to one stage. Output files go into the fixture's
// temporary folder and are written again on each pass.
constexpr int kTasks = 100000;
// The generated store spans 20 years from 2007; its middle year.
constexpr int kYear = 2016;

struct Fixture
{
    QTemporaryDir dir;
    GridTable store = generateStore(kTasks);
    FilterState filter;
    QByteArray htmlBytes;
    QByteArray csvBytes;
    // Thirteen pages: the year index first, then January to December.
    QList<QByteArray> yearPages;
    QByteArray storeBytes;

    // Renders everything once with the same calls the benchmarks time, so that the baselines write
    // real export output and not made-up data.
    Fixture()
    {
        GridTable print(6, 2);
        PrintTable::TransfertoGridPrint(print, store, PrintRange{}, filter);
        htmlBytes = TableExport::ToHtml(print, {});
        csvBytes = TableExport::ToCsv(print);
        // The date and the options below match those in BM_YearOfWebPages; change both places
        // together, or the baseline pages no longer correspond to the ones generated there.
        WebCalendar calendar(store, filter, {}, QDate(2026, 1, 1));
        WebCalendarOptions options;
        options.yearMode = true;
        options.startYear = options.endYear = kYear;
        calendar.setOptions(options);
        yearPages.append(calendar.yearIndexPage(kYear));
        for (int m = 1; m <= 12; ++m)
            yearPages.append(calendar.monthPage(kYear, m));
        const QString path = dir.filePath(QStringLiteral("grid.grd"));
        // The store is saved and read back so that storeBytes holds exactly what the file
        // contains.
        GridFile::SaveGridFile(store, path);
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        storeBytes = f.readAll();
    }
};

Fixture& fixture()
{
    // Built on the first call and destroyed at program exit, which also removes the temporary
    // folder and its files.
    static Fixture f;
    return f;
}

// Truncation makes each pass replace the file, leaving no tail of a longer old one. No sync is
// requested, so the timing can end before the data has reached the disk.
void plainWrite(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes);
    f.close();
}

void BM_PlainWriteHtml(benchmark::State& state)
{
    const QString path = fixture().dir.filePath(QStringLiteral("plain.htm"));
    for (auto _ : state)
        plainWrite(path, fixture().htmlBytes);
    // One file is written per pass, so the total is passes times size; the library reports it as a
    // rate.
    state.SetBytesProcessed(state.iterations() * fixture().htmlBytes.size());
}

// The same bytes through the atomic write every export uses (temporary file, flush, rename).
void BM_AtomicWriteHtml(benchmark::State& state)
{
    const QString path = fixture().dir.filePath(QStringLiteral("atomic.htm"));
    for (auto _ : state)
        TableExport::WriteWhole(path, fixture().htmlBytes);
    state.SetBytesProcessed(state.iterations() * fixture().htmlBytes.size());
}

void BM_HtmlExportFullRange(benchmark::State& state)
{
    const QString path = fixture().dir.filePath(QStringLiteral("tasks.htm"));
    // Made outside the loop and reused, so its construction is not timed.
    GridTable print(6, 2);
    for (auto _ : state) {
        // The fill is inside the loop with the export, so the time covers the whole way from store
        // to file.
        PrintTable::TransfertoGridPrint(print, fixture().store, PrintRange{}, fixture().filter);
        TableExport::ExportHtml(path, print, {});
    }
    state.SetBytesProcessed(state.iterations() * fixture().htmlBytes.size());
}

// The two halves of the export.
void BM_FillPrintTable(benchmark::State& state)
{
    GridTable print(6, 2);
    for (auto _ : state)
        PrintTable::TransfertoGridPrint(print, fixture().store, PrintRange{}, fixture().filter);
}

void BM_HtmlText(benchmark::State& state)
{
    GridTable print(6, 2);
    // Filled before the loop, so that only the conversion to HTML is timed.
    PrintTable::TransfertoGridPrint(print, fixture().store, PrintRange{}, fixture().filter);
    // The text is not used otherwise; DoNotOptimize keeps the compiler from dropping the work as
    // dead code.
    for (auto _ : state)
        benchmark::DoNotOptimize(TableExport::ToHtml(print, {}));
}

void BM_PlainWriteCsv(benchmark::State& state)
{
    const QString path = fixture().dir.filePath(QStringLiteral("plain.txt"));
    for (auto _ : state)
        plainWrite(path, fixture().csvBytes);
    state.SetBytesProcessed(state.iterations() * fixture().csvBytes.size());
}

void BM_AtomicWriteCsv(benchmark::State& state)
{
    const QString path = fixture().dir.filePath(QStringLiteral("atomic.txt"));
    for (auto _ : state)
        TableExport::WriteWhole(path, fixture().csvBytes);
    state.SetBytesProcessed(state.iterations() * fixture().csvBytes.size());
}

void BM_CsvExportFullRange(benchmark::State& state)
{
    const QString path = fixture().dir.filePath(QStringLiteral("tasks.txt"));
    GridTable print(6, 2);
    for (auto _ : state) {
        PrintTable::TransfertoGridPrint(print, fixture().store, PrintRange{}, fixture().filter);
        TableExport::ExportCsv(path, print);
    }
    state.SetBytesProcessed(state.iterations() * fixture().csvBytes.size());
}

void BM_CsvText(benchmark::State& state)
{
    GridTable print(6, 2);
    // Filled once before timing, as in BM_HtmlText, which leaves the CSV conversion alone in the
    // loop.
    PrintTable::TransfertoGridPrint(print, fixture().store, PrintRange{}, fixture().filter);
    for (auto _ : state)
        benchmark::DoNotOptimize(TableExport::ToCsv(print));
}

void BM_PlainWriteYearPages(benchmark::State& state)
{
    // Added up over all passes because the pages differ in size, so the sum must not be multiplied
    // by the iterations at the end.
    qint64 bytes = 0;
    for (auto _ : state) {
        // Restarts at 0 on each pass, so the same files, plain0.htm to plain12.htm, are written
        // again and the folder does not grow.
        int i = 0;
        for (const QByteArray& page : fixture().yearPages) {
            plainWrite(fixture().dir.filePath(QStringLiteral("plain%1.htm").arg(i++)), page);
            bytes += page.size();
        }
    }
    state.SetBytesProcessed(bytes);
}

// The same pages through the atomic write every page goes through (one fsync and rename each).
void BM_AtomicWriteYearPages(benchmark::State& state)
{
    qint64 bytes = 0;
    for (auto _ : state) {
        int i = 0;
        for (const QByteArray& page : fixture().yearPages) {
            TableExport::WriteWhole(fixture().dir.filePath(QStringLiteral("atomic%1.htm").arg(i++)),
                                    page);
            bytes += page.size();
        }
    }
    state.SetBytesProcessed(bytes);
}

void BM_YearOfWebPages(benchmark::State& state)
{
    qint64 bytes = 0;
    for (auto _ : state) {
        // Built anew on each pass, so that its constructor and options count in the time and
        // nothing kept in the object carries over from the pass before.
        WebCalendar calendar(fixture().store, fixture().filter, {}, QDate(2026, 1, 1));
        WebCalendarOptions options;
        options.yearMode = true;
        options.startYear = options.endYear = kYear;
        calendar.setOptions(options);
        const QByteArray index = calendar.yearIndexPage(kYear);
        TableExport::WriteWhole(fixture().dir.filePath(WebCalendar::yearFileName(kYear)), index);
        bytes += index.size();
        for (int m = 1; m <= 12; ++m) {
            const QByteArray page = calendar.monthPage(kYear, m);
            TableExport::WriteWhole(fixture().dir.filePath(WebCalendar::monthFileName(kYear, m)),
                                    page);
            bytes += page.size();
        }
    }
    state.SetBytesProcessed(bytes);
}

void BM_PlainWriteStore(benchmark::State& state)
{
    const QString path = fixture().dir.filePath(QStringLiteral("plain.grd"));
    for (auto _ : state)
        plainWrite(path, fixture().storeBytes);
    state.SetBytesProcessed(state.iterations() * fixture().storeBytes.size());
}

void BM_ChartPlot20Years(benchmark::State& state)
{
    GridTable gridCat(4, 2);
    ChartCounts counts;
    // 1 January 2007 to 31 December 2026 makes 20 calendar years, the span of the generated store.
    const int start = DateSerial::fromDate(QDate(2007, 1, 1));
    const int end = DateSerial::fromDate(QDate(2026, 12, 31));
    for (auto _ : state) {
        counts.PlotReadings(fixture().store, fixture().filter, start, end, gridCat);
        benchmark::DoNotOptimize(counts.dayDone.size());
    }
}

} // namespace

// By default the benchmarks run in the order of registration, which puts each write baseline ahead
// of the export it is compared with in the report.
BENCHMARK(BM_PlainWriteHtml)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AtomicWriteHtml)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HtmlExportFullRange)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillPrintTable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HtmlText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainWriteCsv)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AtomicWriteCsv)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CsvExportFullRange)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CsvText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainWriteYearPages)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AtomicWriteYearPages)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YearOfWebPages)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainWriteStore)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChartPlot20Years)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Takes the library's own flags out of argv first. Whatever remains is unknown to it and ends
    // the program below, before the costly fixture is built.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    fixture(); // the 100 000 tasks are made before any timing starts, whichever runs first
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
