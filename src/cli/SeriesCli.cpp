/*
 * Turns a command that moves a task, or finishes or deletes a series, into one SeriesRequest and
 * has it carried out. run() checks the arguments before the store is touched, then lets
 * StoreAccess choose between applyHere(), which edits the task files in this process, and
 * applyThere(), which passes the request to the running organiser. Both ways end in a
 * StoreCommandResult, and run() derives the output and the exit code from it.
 */
#include "cli/SeriesCli.h"

#include "cli/CliDates.h"
#include "cli/CliOptions.h"
#include "cli/CliProgram.h"
#include "cli/OrganiserLink.h"
#include "cli/StoreAccess.h"
#include "platform/Clock.h"
#include "platform/DateSerial.h"
#include "store/FilterState.h"
#include "store/TaskStore.h"
#include "tasks/SeriesRequest.h"

namespace SeriesCli {

const char MoveHelp[] = R"(Usage: orvenda-cli move KEY DATE [OPTION]...
Move the task with KEY to DATE, keeping its time, and print its new key.

  --series later    also move every later task of its series by as many days
  --series all      move every task of its series by as many days
)";

const char SeriesOption[] = R"(  --series later    also every later task of the task's series
  --series all      every task of the task's series
)";

namespace {

// How long a series change handed to the organiser may take once it holds it no longer.
constexpr int kAnswerMs = 60 * 1000;

StoreCommandResult refused(const QString& why)
{
    return {StoreCommandResult::Status::Refused, QString(), why, QString()};
}

// The load comes before the edit is set up, so a store that must not be changed is refused with
// nothing edited.
StoreCommandResult applyHere(const SeriesRequest& request)
{
    FilterState everything;
    TaskStore tasks(everything);
    if (const auto why = StoreAccess::loadForChange(tasks))
        return refused(*why);
    SeriesEdit edit(tasks);
    return request.apply(tasks, edit);
}

std::optional<StoreCommandResult> applyThere(OrganiserLink& link, const SeriesRequest& request)
{
    // The wait for a dialog and the time for the work add up: a wait of 30 seconds gives 30 * 1000
    // + 60 * 1000 = 90000 ms. The product is taken in qint64 because an int would overflow from
    // 2147484 seconds on.
    const auto line = StoreAccess::ask(
        link, request.toJson(), qint64(request.wait) * 1000 + kAnswerMs,
        QStringLiteral("The organiser has a dialog open; the change waits until it closes (at "
                       "most %1 seconds)")
            .arg(request.wait));
    if (!line)
        return std::nullopt;
    if (const auto result = StoreCommandResult::fromJson(*line))
        return *result;
    // The request may have been carried out by now, so this text does not say that nothing was
    // changed.
    return refused(QStringLiteral("The running organiser did not tell how the change ended"));
}

} // namespace

// A plain "done" or "delete" is turned down here, while "move" is taken with or without a series
// choice.
bool handles(const QString& command, const QString& series)
{
    return command == QLatin1String("move") ||
           ((command == QLatin1String("done") || command == QLatin1String("delete")) &&
            !series.isEmpty());
}

int run(CliProgram& program, const QString& command, const CliOptions& options)
{
    SeriesRequest request;
    request.wait = options.waitSeconds;
    if (!options.series.isEmpty()) {
        const auto scope = SeriesRequest::scopeOf(options.series);
        if (!scope)
            return program.usageError(
                command,
                QStringLiteral("unknown series choice '%1' (later or all)").arg(options.series));
        request.scope = *scope;
    }
    const QStringList& args = options.positional;
    if (command == QLatin1String("move")) {
        request.kind = SeriesRequest::Kind::Move;
        if (args.size() != 2)
            return program.usageError(command, QStringLiteral("move needs a KEY and a DATE"));
        const auto date = CliDates::parseDate(args.at(1), Clock::today());
        if (!date)
            return program.usageError(command, QStringLiteral("not a date: '%1'").arg(args.at(1)));
        request.date = DateSerial::fromDate(*date);
    } else {
        // Whatever is neither "move" nor "done" becomes a delete, so run() must get only commands
        // that handles() accepts.
        request.kind = command == QLatin1String("done") ? SeriesRequest::Kind::Done
                                                        : SeriesRequest::Kind::Delete;
        if (args.size() != 1)
            return program.usageError(command, QStringLiteral("%1 needs one KEY").arg(command));
    }
    // Both branches above have checked the number of arguments, so the list is not empty here.
    request.key = args.first();
    StoreCommandResult result;
    StoreAccess().lockedOrHandedOver([&] { result = applyHere(request); },
                                     [&](OrganiserLink& link) {
                                         const auto there = applyThere(link, request);
                                         if (there)
                                             result = *there;
                                         // False leaves result untouched and reports that the
                                         // request was not handed over.
                                         return there.has_value();
                                     },
                                     [&](const QString& why) {
                                         result = refused(why + QStringLiteral("; nothing was "
                                                                               "changed"));
                                     });
    switch (result.status) {
    case StoreCommandResult::Status::Done:
        program.print(result.key + QLatin1Char('\n'));
        return 0;
    case StoreCommandResult::Status::NotFound:
        program.note(result.error);
        return 1;
    // A refusal shares the data error exit below the switch.
    case StoreCommandResult::Status::Refused:
        break;
    }
    return program.dataError(result.error);
}

} // namespace SeriesCli
