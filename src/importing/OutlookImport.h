#pragma once

#include "importing/AutomationObject.h"

#include <QDate>
#include <QString>

#include <functional>

class TaskStore;

// The import of appointments and tasks through the automation objects of
// "Outlook.Application": appointments of the folders whose defaultitemtype is 1 become dated
// tasks of the store (key day.100, time in the short time format, done when meetingstatus is
// 5, alarm when reminderset), tasks of the folders whose defaultitemtype is 3 become to-do
// tasks (done when status is 2). The notes are the subject, the location and the body, each
// present one on its own line. An item whose properties cannot be read is skipped and not
// counted. Repeating appointments are not expanded.
class OutlookImport final
{
public:
    struct Request
    {
        bool calendar = true;
        bool todos = true;
        QDate after; // appointments whose day is before it are left out
        QString category;
        int todoRow = 1; // the to-do list's current row: new to-dos go in there
    };

    // How the import shows progress: the status texts of the two imports, and keepGoing,
    // called before every item, which lets pending window messages run and answers false once
    // the user cancelled.
    struct Progress
    {
        std::function<void(const QString&)> calendarStatus = [](const QString&) {};
        std::function<void(const QString&)> todoStatus = [](const QString&) {};
        std::function<bool()> keepGoing = [] { return true; };
    };

    enum class Outcome
    {
        Done,
        Cancelled,
        ConnectFailed
    };

    explicit OutlookImport(TaskStore& tasks) : m_tasks(tasks) {}

    // Connects (creating "Outlook.Application"), then runs the calendar import and the to-do
    // import as asked. The store is sorted and saved after the calendar import, the to-do
    // list saved after the to-do import, also when cancelled; a failed save throws FileError
    // (memory keeps the added tasks).
    Outcome run(const AutomationFactory& create, const Request& request, const Progress& progress);
    Outcome run(const AutomationFactory& create, const Request& request);

    int calendarAdded() const { return m_calendarAdded; }
    int todosAdded() const { return m_todosAdded; }

    // The notes of an item: subject, location and body joined by CR LF, leaving out an empty
    // location or body.
    static QString notesOf(const QString& subject, const QString& location, const QString& body);

private:
    // Folder k (from 1) as the name space's folders → getfirst → folders(k).
    AutomationPtr folder(int k);
    bool importCalendar(const Request& request, const Progress& progress);
    bool importTodos(const Request& request, const Progress& progress);

    TaskStore& m_tasks;
    AutomationPtr m_space;
    int m_folderCount = 0;
    int m_calendarAdded = 0;
    int m_todosAdded = 0;
};
