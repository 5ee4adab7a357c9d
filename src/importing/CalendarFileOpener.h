#pragma once

#include "importing/AutomationObject.h"
#include "importing/CalendarSource.h"

#include <QString>

#include <functional>
#include <memory>

// Opens the file a user chose as a calendar source: an Outlook data file (.pst, .ost) when it
// starts like one, else an iCalendar file (.ics). The file's name does not decide.
class CalendarFileOpener final
{
public:
    // keepGoing is called now and then while the file is read; false stops the reading.
    // Nothing when the file is neither kind or cannot be read.
    static std::shared_ptr<CalendarSource> open(const QString& path,
                                                const std::function<bool()>& keepGoing = {});
    // "Outlook.Application" over the source; fails for any other program or no source.
    static AutomationFactory factoryFor(std::shared_ptr<CalendarSource> source);
    // The file chooser's filter.
    static QString fileFilter();
};
