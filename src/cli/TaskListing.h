#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

class FilterState;
class GridTable;

// One task as orvenda-cli lists it.
struct ListedTask
{
    QString key; // store key "date.sequence", or "todo.N" for a to-do task
    QDate date;  // null for a to-do task
    QString time;
    QString category;
    QString notes; // as stored: lines separated by CR LF
    bool done = false;
    bool alarm = false;
};

// The tasks a query selects, and their text, JSON and CSV forms.
namespace TaskListing {

enum class Format
{
    Text,
    Json,
    Csv
};

// The store's tasks from date serial `from` to `to` (both included) that pass the filter, in
// key order. The store need not be sorted.
QList<ListedTask> datedTasks(const GridTable& store, int from, int to, const FilterState& filter);
// The to-do list's tasks that pass the filter, in list order, keyed by their row.
QList<ListedTask> todoTasks(const GridTable& todo, const FilterState& filter);

// Text: one task a line, "key  date  time  marks  category  first line of the notes", the
// marks "x" for done and "!" for an alarm ("-" otherwise), "-" for an empty category; a to-do
// task has no date, time or alarm. JSON: an array of objects with every field. CSV: a
// heading line, then one record per task (RFC 4180 quoting, notes whole).
QByteArray format(const QList<ListedTask>& tasks, Format format, bool todo);

} // namespace TaskListing
