/*
 * Checks the import's arguments, builds one request from them and passes it to the store access,
 * then relays the answer's output, errors and status. Whatever is refused here is refused with
 * status 2 before the request goes out.
 */
#include "cli/ImportCommand.h"

#include "cli/CliDates.h"
#include "cli/StoreAccess.h"
#include "importing/ICalendarImportHandOver.h"
#include "platform/Clock.h"

#include <QFileInfo>

namespace ImportCommand {

int run(const QStringList& positional, const QString& category, const QString& after,
        QByteArray& out, QByteArray& err)
{
    auto usage = [&err](const QString& message) {
        err += QStringLiteral("orvenda-cli: %1\nTry 'orvenda-cli import --help' for more "
                              "information.\n")
                   .arg(message)
                   .toUtf8();
        return 2;
    };
    if (positional.size() != 1)
        return usage(QStringLiteral("import needs one FILE"));
    ICalendarImportHandOver::Request request;
    // Made absolute because the running organiser may carry out the request, and its working
    // directory can differ from the shell's.
    request.path = QFileInfo(positional.first()).absoluteFilePath();
    request.category = category;
    if (category.size() > 20)
        return usage(QStringLiteral("a category holds at most 20 characters"));
    // Read once, so the default and the date parsed from --after rest on the same day.
    const QDate today = Clock::today();
    request.after = today;
    if (!after.isEmpty()) {
        const std::optional<QDate> date = CliDates::parseDate(after, today);
        if (!date)
            return usage(QStringLiteral("not a date: '%1'").arg(after));
        request.after = *date;
    }
    if (!QFileInfo(request.path).isFile()) {
        err += QStringLiteral("orvenda-cli: Cannot open file %1\n").arg(request.path).toUtf8();
        return 2;
    }
    const ICalendarImportHandOver::Answer answer = StoreAccess().importFile(request);
    out += answer.out.toUtf8();
    // Gives each error line its own prefix; blank lines are left out.
    for (const QString& line : answer.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        err += QStringLiteral("orvenda-cli: %1\n").arg(line).toUtf8();
    return answer.status;
}

} // namespace ImportCommand
