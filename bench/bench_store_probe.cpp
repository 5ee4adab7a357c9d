// One piece of the store's work in a fresh process, as a start or a command of the shell pays
// it (memory the allocator has never touched, its page faults included), for
// bench/store_figures.sh to run beside its baseline (bench/interleave.py). Prints the time of
// the piece alone ("<mode>_ms=").
//   load GRID NONDAY     TaskStore::load of both task files
//   read-split GRID      the baseline of the load: the file read with the load's buffer policy
//                        (one buffer of its size, the huge-page hint) and split into lines
//   change GRID NONDAY   after a load, one task's done flag flipped through writeToStore (the
//                        write-back, the order check and the atomic save)
//   write GRID           the baseline of the change: the file's bytes written atomically
//                        (WriteFileAtomically, the same fsync and rename)
//   idle                 nothing: the baseline of memory
#include "platform/AtomicFile.h"
#include "platform/ReadOnlyFile.h"
#include "store/FilterState.h"
#include "store/StoreTables.h"
#include "store/TaskStore.h"

#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

using Clock = std::chrono::steady_clock;

void tell(const char* mode, Clock::time_point start)
{
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    std::printf("%s_ms=%.3f\n", mode, ms);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const QString mode = args.value(1);
    const QString grid = args.value(2);
    const QString nonday = args.value(3);
    FilterState filter;

    if (mode == QLatin1String("load")) {
        const auto start = Clock::now();
        TaskStore tasks(filter);
        tasks.setPaths(grid, nonday);
        tasks.load();
        tell("load", start);
        std::printf("rows=%d\n", std::as_const(tasks).store().rowCount() - 1);
    } else if (mode == QLatin1String("read-split")) {
        const auto start = Clock::now();
        QByteArray bytes;
        if (!ReadOnlyFile(grid).readAll(bytes))
            return 1;
        const std::string_view data(bytes.constData(), size_t(bytes.size()));
        size_t lines = 0;
        for (size_t pos = 0; pos < data.size(); ++lines) {
            const size_t cr = data.find('\r', pos);
            pos = cr == std::string_view::npos ? data.size() : cr + 2;
        }
        tell("read_split", start);
        std::printf("lines=%zu\n", lines);
    } else if (mode == QLatin1String("change")) {
        TaskStore tasks(filter);
        tasks.setPaths(grid, nonday);
        tasks.load();
        const GridTable& store = std::as_const(tasks).store();
        const int date = RowDate(store, store.rowCount() / 2);
        const auto start = Clock::now();
        tasks.readFromStore(date);
        const bool done = tasks.day().cell(DayColumn::Done, 1) == QLatin1String("Yes");
        tasks.day().setCell(DayColumn::Done, 1,
                            done ? QStringLiteral("No") : QStringLiteral("Yes"));
        tasks.writeToStore(date);
        tell("change", start);
    } else if (mode == QLatin1String("write")) {
        QByteArray bytes;
        if (!ReadOnlyFile(grid).readAll(bytes))
            return 1;
        const auto start = Clock::now();
        if (!WriteFileAtomically(grid, bytes))
            return 1;
        tell("write", start);
    } else if (mode != QLatin1String("idle")) {
        std::fprintf(stderr, "usage: bench_store_probe load|read-split|change|write|idle ...\n");
        return 2;
    }
    std::fflush(stdout);
    return 0;
}
