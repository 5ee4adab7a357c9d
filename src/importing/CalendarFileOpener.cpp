/*
 * Picks a reader by the file's contents and wraps the resulting source in a factory that answers
 * to one program name.
 */
#include "importing/CalendarFileOpener.h"

#include "importing/ICalendarFileSource.h"
#include "importing/PstFileSource.h"

std::shared_ptr<CalendarSource> CalendarFileOpener::open(const QString& path,
                                                         const std::function<bool()>& keepGoing)
{
    if (path.isEmpty())
        return nullptr;
    if (PstFileSource::looksLikeOutlookData(path))
        return PstFileSource::open(path, [keepGoing](int) { return !keepGoing || keepGoing(); });
    // An empty keepGoing counts as "go on", so the file is then read to its end; the progress
    // figures are dropped.
    return ICalendarFileSource::open(
        path, [keepGoing](qint64, qint64) { return !keepGoing || keepGoing(); });
}

AutomationFactory CalendarFileOpener::factoryFor(std::shared_ptr<CalendarSource> source)
{
    // The lambda shares ownership of the source, so the factory can outlive the caller's pointer.
    // compare() gives 0 on a match, so any other name throws.
    return [source](const QString& programId) -> AutomationPtr {
        if (!source ||
            programId.compare(QStringLiteral("Outlook.Application"), Qt::CaseInsensitive))
            throw AutomationError(QStringLiteral("cannot create ") + programId);
        return CalendarSource::application(source);
    };
}

QString CalendarFileOpener::fileFilter()
{
    return QStringLiteral("Calendar files (*.pst *.ost *.ics *.PST *.OST *.ICS);;Outlook data "
                          "files (*.pst *.ost *.PST *.OST);;iCalendar files (*.ics *.ICS);;All "
                          "files (*)");
}
