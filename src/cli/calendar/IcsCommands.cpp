#include "cli/calendar/IcsCommands.h"

#include "cli/StoreAccess.h"
#include "cli/calendar/ImportCommand.h"
#include "importing/ICalendarExport.h"
#include "platform/AtomicFile.h"
#include "platform/DateSerial.h"
#include "store/FileError.h"
#include "store/FilterState.h"
#include "store/GridFile.h"
#include "store/TaskStore.h"

#include <QFileInfo>

#include <cstdio>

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
    // Read and written as it goes: neither the store nor the file is held whole.
    const ICalendarExport::Request request{DateSerial::toDate(days->first),
                                           DateSerial::toDate(days->second), options.todos};
    const auto produce = [&](const FileChunkSink& sink) {
        return ICalendarExport::writeStoreFile(sink, tasks.storePath(), filter,
                                               options.todos ? &tasks.nonday() : nullptr, request);
    };
    try {
        if (!QFileInfo::exists(tasks.storePath()))
            return program.dataError(StoreAccess::missingFile(tasks.storePath()));
        if (options.todos) {
            if (!QFileInfo::exists(tasks.nondayPath()))
                return program.dataError(StoreAccess::missingFile(tasks.nondayPath()));
            GridFile::LoadGridFile(tasks.nonday(), tasks.nondayPath());
        }
        if (options.output.isEmpty()) {
            produce(&CliProgram::writeToStandardOutput);
            std::fflush(stdout);
            return 0;
        }
        // Whole or not at all: a failure leaves the old file as it was.
        if (!WriteFileAtomicallyInPieces(options.output, produce))
            return program.dataError(
                QStringLiteral("Cannot Create file %1 (%2); nothing was written")
                    .arg(options.output, StoreAccess::writeProblem(options.output)));
    } catch (const FileError& e) {
        return program.dataError(e.message());
    }
    return 0;
}

} // namespace IcsCommands
