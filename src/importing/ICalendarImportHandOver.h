#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>

#include <optional>

class TaskStore;

// An iCalendar import asked for by orvenda-cli: run where the task files are (handed over the
// single-instance socket to the running organiser, or under its lock), with its answer in the
// words and exit status the shell prints. One JSON line each way.
namespace ICalendarImportHandOver {

struct Request
{
    QString path; // absolute
    QString category;
    QDate after;
};

struct Answer
{
    int status = 2; // 0 imported, 1 nothing found, 2 data error
    QString out;    // what was added and updated
    QString err;    // what was left out, and why
};

QByteArray request(const Request& request);
bool isRequest(const QByteArray& json);
std::optional<Request> requestFromJson(const QByteArray& json);
QByteArray toJson(const Answer& answer);
std::optional<Answer> fromJson(const QByteArray& json);

// Imports the file into the loaded tasks (ICalendarImport, events and to-dos) and says how it
// went; a failed save is a data error (memory keeps the change).
Answer run(TaskStore& tasks, const Request& request);

} // namespace ICalendarImportHandOver
