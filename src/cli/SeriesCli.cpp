#include "cli/SeriesCli.h"

#include "cli/CliDates.h"
#include "cli/StoreAccess.h"
#include "platform/Clock.h"
#include "platform/DateSerial.h"
#include "tasks/SeriesRequest.h"

namespace SeriesCli {

const char MoveHelp[] = R"(Usage: orvenda-cli move KEY DATE [OPTION]...
Move the task with KEY to DATE, keeping its time, and print its new key.

  --series later    also move every later task of its series by as many days
  --series all      move every task of its series by as many days
  -h, --help        show this help

Exit status: 0 moved, 1 no task has the key (or, with --series, it has no series),
2 usage or data error.
Example: orvenda-cli move 46398.101 +7 --series later
)";

namespace {

int usage(QByteArray& err, const QString& command, const QString& message)
{
    err += QStringLiteral("orvenda-cli: %1\nTry 'orvenda-cli %2 --help' for more information.\n")
               .arg(message, command)
               .toUtf8();
    return 2;
}

} // namespace

bool handles(const QString& command, const QString& series)
{
    return command == QLatin1String("move") ||
           ((command == QLatin1String("done") || command == QLatin1String("delete")) &&
            !series.isEmpty());
}

int run(const QString& command, const QStringList& positional, const QString& series,
        QByteArray& out, QByteArray& err)
{
    SeriesRequest request;
    if (!series.isEmpty()) {
        const auto scope = SeriesRequest::scopeOf(series);
        if (!scope)
            return usage(err, command,
                         QStringLiteral("unknown series choice '%1' (later or all)").arg(series));
        request.scope = *scope;
    }
    if (command == QLatin1String("move")) {
        request.kind = SeriesRequest::Kind::Move;
        if (positional.size() != 2)
            return usage(err, command, QStringLiteral("move needs a KEY and a DATE"));
        const auto date = CliDates::parseDate(positional.at(1), Clock::today());
        if (!date)
            return usage(err, command, QStringLiteral("not a date: '%1'").arg(positional.at(1)));
        request.date = DateSerial::fromDate(*date);
    } else {
        request.kind = command == QLatin1String("done") ? SeriesRequest::Kind::Done
                                                        : SeriesRequest::Kind::Delete;
        if (positional.size() != 1)
            return usage(err, command, QStringLiteral("%1 needs one KEY").arg(command));
    }
    request.key = positional.first();
    const StoreCommandResult result = StoreAccess().apply(request);
    switch (result.status) {
    case StoreCommandResult::Status::Done:
        out += (result.key + QLatin1Char('\n')).toUtf8();
        return 0;
    case StoreCommandResult::Status::NotFound:
        err += QStringLiteral("orvenda-cli: %1\n").arg(result.error).toUtf8();
        return 1;
    case StoreCommandResult::Status::Refused:
        break;
    }
    err += QStringLiteral("orvenda-cli: %1\n").arg(result.error).toUtf8();
    return 2;
}

} // namespace SeriesCli
