/*
 * Serves calendar items from folders in memory and counts the attempts to read one. The two static
 * builders fill items for such folders.
 */
#include "importing/ScriptedCalendarSource.h"

OutlookItem ScriptedCalendarSource::item(int folder, int index)
{
    // Counted before the lookup, so an attempt on an unreadable item counts too: two good reads
    // and one that throws leave the counter at 3.
    ++m_itemsRead;
    const Folder& source = m_folders.at(folder);
    // Checked before the item is fetched, so an index listed here fails even though items holds an
    // entry for it.
    if (source.unreadable.contains(index))
        throw AutomationError(QStringLiteral("item cannot be read"));
    return source.items.at(index);
}

OutlookItem ScriptedCalendarSource::appointment(const QDateTime& start, const QString& subject,
                                                const QString& location, const QString& body,
                                                int meetingStatus, bool reminderSet)
{
    OutlookItem item;
    item.start = start;
    item.subject = subject;
    item.location = location;
    item.body = body;
    item.meetingStatus = meetingStatus;
    item.reminderSet = reminderSet;
    return item;
}

OutlookItem ScriptedCalendarSource::task(const QString& subject, const QString& location,
                                         const QString& body, int status)
{
    OutlookItem item;
    item.subject = subject;
    item.location = location;
    item.body = body;
    item.status = status;
    return item;
}
