// Costs of the archives at 100 000 tasks: MakeBackup of the six files and a restore (which
// reads the archive, archives the current data first, then puts the tables in place and
// saves them), next to copying the same six files with cp. Run by hand: build with
// -DORVENDA_BUILD_BENCH=ON, then ./bench/bench_archive.
#include "StoreGenerator.h"

#include "store/Archive.h"
#include "store/FilterState.h"
#include "store/GridFile.h"
#include "store/TaskStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kTasks = 100000;

// Row 0 is left unset and the data fills rows 1 to count, hence the extra row: rows(2, 200,
// "abbrev") makes 201 rows, with "abbrev 3 1" in column 1 of row 3.
GridTable rows(int columns, int count, const QString& text)
{
    GridTable table(columns, count + 1);
    for (int r = 1; r <= count; ++r)
        for (int c = 0; c < columns; ++c)
            table.setCell(c, r, QStringLiteral("%1 %2 %3").arg(text).arg(r).arg(c));
    return table;
}

// A complete set of organiser data in a temporary folder, which is removed with the fixture. The
// filter has to be declared before the tasks, as members are built in that order and the tasks are
// constructed from it.
struct Fixture
{
    QTemporaryDir dir;
    FilterState filter;
    TaskStore tasks{filter};
    GridTable completed = rows(6, 5000, QStringLiteral("completed"));
    GridTable holidays = rows(4, 40, QStringLiteral("holiday"));
    QString archive;

    QString path(const char* name) const { return dir.filePath(QLatin1String(name)); }

    explicit Fixture(int count)
    {
        // The environment belongs to the whole process, so the fixture built last decides this
        // folder.
        qputenv("ORVENDA_HOME", QFile::encodeName(dir.path()));
        tasks.setPaths(path("grid.grd"), path("gridNon.grd"));
        tasks.store() = generateStore(count);
        tasks.nonday() = rows(3, 1000, QStringLiteral("to do"));
        tasks.SortGridStore();
        tasks.saveNonday();
        GridFile::SaveGridFile(completed, path("gridComp.grd"));
        GridFile::SaveGridFile(holidays, path("holiday.grd"));
        GridFile::SaveGridFile(rows(2, 200, QStringLiteral("abbrev")), path("abbrev.grd"));
        QFile passwords(path("gridPass.grd"));
        passwords.open(QIODevice::WriteOnly);
        passwords.write(QByteArray(64 * 1024, '\x5a'));
        passwords.close();
        archive = path("backup.arb");
        // Made here so that a restore has an archive to read even when BM_MakeBackup is filtered
        // out of the run.
        Archive::MakeBackup(archive, sources());
        // cp needs an existing folder as its last argument when it is given several files.
        QDir(dir.path()).mkdir(QStringLiteral("copies"));
    }

    Archive::Sources sources() const
    {
        return {tasks.store(),      tasks.nonday(),       completed, holidays,
                path("abbrev.grd"), path("gridPass.grd"), {}};
    }
    // The archive made before a restore has its own name, so it does not overwrite backup.arb,
    // which every round reads again.
    Archive::RestoreTargets targets()
    {
        return {tasks,
                completed,
                path("gridComp.grd"),
                path("holiday.grd"),
                path("abbrev.grd"),
                path("gridPass.grd"),
                path("BeforeRestore.arb"),
                {}};
    }
    QStringList dataFiles() const
    {
        QStringList files;
        for (const char* name : {"grid.grd", "gridNon.grd", "gridComp.grd", "holiday.grd",
                                 "abbrev.grd", "gridPass.grd"})
            files.append(path(name));
        return files;
    }
};

// Built at the first call and shared by the benchmarks of 100 000 tasks. They call it before their
// timed loop, so the setup is not measured.
Fixture& fixture()
{
    static Fixture f(kTasks);
    return f;
}

// Counts the size of the six data files per round, not that of the archive, so the rates of cp,
// backup and restore compare directly: 10 rounds over 20 MB count as 200 MB.
void setBytes(benchmark::State& state)
{
    qint64 bytes = 0;
    for (const QString& file : fixture().dataFiles())
        bytes += QFileInfo(file).size();
    state.SetBytesProcessed(state.iterations() * bytes);
}

// The baseline: the six data files copied by cp into another folder.
void BM_CpSixFiles(benchmark::State& state)
{
    Fixture& f = fixture();
    const QStringList arguments = f.dataFiles() << f.path("copies");
    for (auto _ : state) {
        // Waits for cp to end, so the time includes starting a process. A cp that cannot start or
        // crashes gives a negative result and fails here too.
        if (QProcess::execute(QStringLiteral("cp"), arguments) != 0)
            state.SkipWithError("cp failed");
    }
    setBytes(state);
}
BENCHMARK(BM_CpSixFiles)->Unit(benchmark::kMillisecond);

void BM_MakeBackup(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state)
        Archive::MakeBackup(f.archive, f.sources());
    setBytes(state);
}
BENCHMARK(BM_MakeBackup)->Unit(benchmark::kMillisecond);

void BM_Restore(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        if (Archive::Restore(f.archive, f.sources(), f.targets()) !=
            Archive::RestoreOutcome::Complete)
            state.SkipWithError("restore failed");
    }
    setBytes(state);
}
BENCHMARK(BM_Restore)->Unit(benchmark::kMillisecond);

// An archive of a much larger store: 1 000 000 tasks restored once.
void BM_RestoreMillion(benchmark::State& state)
{
    // Has its own folder and tables, apart from the shared fixture, and is also built outside the
    // timed loop. setBytes() is not called here, since it measures the shared fixture's files.
    static Fixture f(1000000);
    for (auto _ : state) {
        if (Archive::Restore(f.archive, f.sources(), f.targets()) !=
            Archive::RestoreOutcome::Complete)
            state.SkipWithError("restore failed");
    }
}
// The fixed count keeps the library from repeating this long restore to fill its minimum time.
BENCHMARK(BM_RestoreMillion)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Takes the library's own options, such as a filter, so it has to come before the run.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
