/*
 * Checks what was typed for an iCalendar import, packs it into one request and has that carried
 * out by this process or by a running organiser. StoreAccess::lockedOrHandedOver() gets a callback
 * for each of the two ways and one for a failure, and they leave their result in the same Answer.
 * Output, notes and exit status are then taken from that Answer, whichever process did the work.
 */
#include "cli/calendar/ImportCommand.h"

#include "cli/CliDates.h"
#include "cli/OrganiserLink.h"
#include "cli/StoreAccess.h"
#include "importing/ICalendarImportHandOver.h"
#include "platform/Clock.h"
#include "store/FilterState.h"
#include "store/TaskStore.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// How long an import handed to the organiser may take before orvenda-cli gives up waiting.
constexpr int kImportAnswerMs = 15 * 60 * 1000;

ICalendarImportHandOver::Answer refused(const QString& why)
{
    // The 2 becomes the exit status of the command, as import() returns the answer's status.
    return {2, QString(), why + QStringLiteral("; nothing was imported")};
}

// The import request with the sender's wait for a dialog of the window to close.
QByteArray importRequest(const ICalendarImportHandOver::Request& request, int waitSeconds)
{
    // Parsing the finished request and adding one key leaves the rest of its format to
    // ICalendarImportHandOver.
    QJsonObject json = QJsonDocument::fromJson(ICalendarImportHandOver::request(request)).object();
    json.insert(QLatin1String("wait"), waitSeconds);
    return QJsonDocument(json).toJson(QJsonDocument::Compact);
}

ICalendarImportHandOver::Answer importHere(const ICalendarImportHandOver::Request& request)
{
    // Declared before the store that takes it, so it is destroyed after the store.
    FilterState everything;
    TaskStore tasks(everything);
    if (const auto why = StoreAccess::loadForChange(tasks))
        return refused(*why);
    return ICalendarImportHandOver::run(tasks, request);
}

// The running organiser's answer to an import it runs itself.
std::optional<ICalendarImportHandOver::Answer>
importThere(OrganiserLink& link, const ICalendarImportHandOver::Request& request, int waitSeconds)
{
    const auto line = StoreAccess::ask(
        link, importRequest(request, waitSeconds), kImportAnswerMs,
        QStringLiteral("The organiser has a dialog open; the import waits until it closes (at "
                       "most %1 seconds)")
            .arg(waitSeconds));
    // A missing answer line is no refusal: import() then leaves its Answer as it was and returns
    // false to lockedOrHandedOver().
    if (!line)
        return std::nullopt;
    if (const auto answer = ICalendarImportHandOver::fromJson(*line))
        return *answer;
    return refused(QStringLiteral("The running organiser did not tell how the import ended"));
}

} // namespace

namespace ImportCommand {

int import(CliProgram& program, const CliOptions& options)
{
    const QString command = QStringLiteral("import");
    if (options.positional.size() != 1)
        return program.usageError(command, QStringLiteral("import needs one FILE"));
    ICalendarImportHandOver::Request request;
    // Made absolute here, because the organiser may have another current folder, where a relative
    // name would mean another file.
    request.path = QFileInfo(options.positional.first()).absoluteFilePath();
    // Of several categories the last one given wins.
    request.category = options.categories.isEmpty() ? QString() : options.categories.last();
    // size() counts UTF-16 units, so an emoji usually takes two or more of the 20.
    if (request.category.size() > 20)
        return program.usageError(command,
                                  QStringLiteral("a category holds at most 20 characters"));
    const QDate today = Clock::today();
    request.after = today;
    if (!options.after.isEmpty()) {
        const std::optional<QDate> date = CliDates::parseDate(options.after, today);
        if (!date)
            return program.usageError(command,
                                      QStringLiteral("not a date: '%1'").arg(options.after));
        request.after = *date;
    }
    // Checked before the lock or the hand-over is tried; a folder is refused like a missing file.
    if (!QFileInfo(request.path).isFile())
        return program.dataError(QStringLiteral("Cannot open file %1").arg(request.path));
    ICalendarImportHandOver::Answer answer;
    StoreAccess().lockedOrHandedOver([&] { answer = importHere(request); },
                                     [&](OrganiserLink& link) {
                                         const auto there =
                                             importThere(link, request, options.waitSeconds);
                                         if (there)
                                             answer = *there;
                                         return there.has_value();
                                     },
                                     [&](const QString& why) { answer = refused(why); });
    program.print(answer.out);
    // Empty lines are dropped: "a\n\nb\n" becomes the two notes "a" and "b".
    for (const QString& line : answer.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        program.note(line);
    return answer.status;
}

} // namespace ImportCommand
