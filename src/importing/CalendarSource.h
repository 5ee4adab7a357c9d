#pragma once

#include "importing/AutomationObject.h"

#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>

// What an item of a calendar or task folder answers; a property it does not have fails when
// it is read.
struct OutlookItem
{
    std::optional<QDateTime> start; // local time
    std::optional<QString> subject;
    std::optional<QString> location;
    std::optional<QString> body;
    std::optional<int> meetingStatus;
    std::optional<bool> reminderSet;
    std::optional<int> status;
};

// A file of folders of appointments and tasks, as the import reads it through the automation
// objects of application(): the name space's first folder holds the source's folders, each
// answering defaultitemtype (1 appointments, 3 tasks, 0 anything else), name and items.
// Folders and items are numbered from 0 here and from 1 in the automation calls.
class CalendarSource
{
public:
    enum ItemType
    {
        OtherItems = 0,
        AppointmentItems = 1,
        TaskItems = 3
    };

    virtual ~CalendarSource() = default;
    virtual QString storeName() const = 0;
    virtual int folderCount() const = 0;
    virtual QString folderName(int folder) const = 0;
    virtual int folderItemType(int folder) const = 0;
    virtual int itemCount(int folder) = 0;
    // Throws AutomationError when the item cannot be read.
    virtual OutlookItem item(int folder, int index) = 0;

    // "Outlook.Application" over the source: getnamespace("MAPI") → folders → getfirst →
    // folders (count, and folder k), each folder → defaultitemtype, name, items (count, item
    // j) → start, subject, location, body, meetingstatus, reminderset, status.
    static AutomationPtr application(std::shared_ptr<CalendarSource> source);
};
