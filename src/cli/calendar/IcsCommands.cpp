#include "cli/calendar/IcsCommands.h"

#include "cli/calendar/ImportCommand.h"

#include "cli/StoreAccess.h"
#include "cli/StoreScan.h"
#include "importing/ICalendarExport.h"
#include "platform/AtomicFile.h"
#include "platform/DateSerial.h"
#include "store/FileError.h"
#include "store/FilterState.h"
#include "store/GridFile.h"
#include "store/TaskStore.h"

#include <QFileInfo>

namespace IcsCommands {

CliProgram::Commands all()
{
    return {{QStringLiteral("export ics"), &exportIcs},
            {QStringLiteral("import"), &ImportCommand::import}};
}

int exportIcs(CliProgram& program, const CliOptions& options)
{
    const auto days = program.exportDays(options);
    if (!days)
        return 2;
    // As the window exports: its filter applies to the dated tasks, its store is in key order.
    FilterState filter;
    CliProgram::applyFilter(filter, options, true);
    TaskStore tasks(filter);
    QByteArray bytes;
    try {
        if (!QFileInfo::exists(tasks.storePath()))
            return program.dataError(StoreAccess::missingFile(tasks.storePath()));
        GridTable rows;
        StoreScan::LoadRowsOfDates(rows, tasks.storePath(), days->first, days->second);
        tasks.store() = StoreScan::SortedByKey(rows);
        if (options.todos) {
            if (!QFileInfo::exists(tasks.nondayPath()))
                return program.dataError(StoreAccess::missingFile(tasks.nondayPath()));
            GridFile::LoadGridFile(tasks.nonday(), tasks.nondayPath());
        }
        bytes =
            ICalendarExport::calendarText(tasks, {DateSerial::toDate(days->first),
                                                  DateSerial::toDate(days->second), options.todos});
    } catch (const FileError& e) {
        return program.dataError(e.message());
    }
    if (options.output.isEmpty()) {
        program.printBytes(bytes);
        return 0;
    }
    // Whole or not at all: a failure leaves the old file as it was.
    if (!WriteFileAtomically(options.output, bytes))
        return program.dataError(
            QStringLiteral("Cannot Create file %1 (%2); nothing was written")
                .arg(options.output, StoreAccess::writeProblem(options.output)));
    return 0;
}

} // namespace IcsCommands
