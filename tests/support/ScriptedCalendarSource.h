#pragma once

#include "importing/CalendarSource.h"

#include <QList>

// A calendar source held in memory, for tests and benchmarks: folders with their items as
// given; an item property left empty fails when it is read, and an item marked unreadable
// fails as a whole.
class ScriptedCalendarSource final : public CalendarSource
{
public:
    struct Folder
    {
        QString name;
        int itemType = OtherItems;
        QList<OutlookItem> items;
        QList<int> unreadable; // 0-based indices of items that cannot be read
    };

    explicit ScriptedCalendarSource(QList<Folder> folders) : m_folders(std::move(folders)) {}

    QString storeName() const override { return QStringLiteral("Personal Folders"); }
    int folderCount() const override { return int(m_folders.size()); }
    QString folderName(int folder) const override { return m_folders.at(folder).name; }
    int folderItemType(int folder) const override { return m_folders.at(folder).itemType; }
    int itemCount(int folder) override { return int(m_folders.at(folder).items.size()); }
    OutlookItem item(int folder, int index) override
    {
        ++m_itemsRead;
        const Folder& source = m_folders.at(folder);
        if (source.unreadable.contains(index))
            throw AutomationError(QStringLiteral("item cannot be read"));
        return source.items.at(index);
    }
    // How many items were read (tests: Cancel stops at the next item).
    int itemsRead() const { return m_itemsRead; }

    // An appointment with every property set.
    static OutlookItem appointment(const QDateTime& start, const QString& subject,
                                   const QString& location = {}, const QString& body = {},
                                   int meetingStatus = 0, bool reminderSet = false)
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
    // A task with every property set.
    static OutlookItem task(const QString& subject, const QString& location = {},
                            const QString& body = {}, int status = 0)
    {
        OutlookItem item;
        item.subject = subject;
        item.location = location;
        item.body = body;
        item.status = status;
        return item;
    }

private:
    QList<Folder> m_folders;
    int m_itemsRead = 0;
};
