#include "cli/TaskListing.h"

#include "platform/DateSerial.h"
#include "store/FilterState.h"
#include "store/GridTable.h"
#include "store/StoreCommand.h"
#include "store/StoreTables.h"
#include "store/Utility.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace {

// Text without a comma, quote or line break is returned unchanged. Otherwise a "b", c becomes "a
// ""b"", c".
QString csvField(const QString& text)
{
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) &&
        !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    // Inner quotes are doubled before the outer pair is added; the other way round the outer pair
    // would be doubled too.
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString orDash(const QString& text)
{
    return text.isEmpty() ? QStringLiteral("-") : text;
}

} // namespace

namespace TaskListing {

// Rows are first reduced to a parsed key and a row number, those small records are sorted, and
// only then are the cells copied. The table itself keeps its order. With from greater than to, the
// list is empty.
QList<ListedTask> datedTasks(const GridTable& store, int from, int to, const FilterState& filter)
{
    struct Found
    {
        // Parsed once per row, so that the sort does not parse keys again at every comparison.
        KeyValue order;
        int row;
    };
    std::vector<Found> found;
    for (int r = store.nextStoredRow(1); r < store.rowCount(); r = store.nextStoredRow(r + 1)) {
        const QString& key = store.cellUnchecked(StoreColumn::Key, r);
        // A row without a key has no date to compare, so it is left out before KeyDate is asked.
        if (key.isEmpty())
            continue;
        const int date = KeyDate(key);
        if (date < from || date > to)
            continue;
        if (!filter.PassesFilter(store.cellUnchecked(StoreColumn::Done, r),
                                 store.cellUnchecked(StoreColumn::Category, r)))
            continue;
        found.push_back({ParseKey(key), r});
    }
    // Stable, so rows with equal keys stay in table order.
    std::stable_sort(found.begin(), found.end(),
                     [](const Found& a, const Found& b) { return a.order < b.order; });
    QList<ListedTask> tasks;
    tasks.reserve(qsizetype(found.size()));
    for (const Found& f : found) {
        ListedTask t;
        t.key = store.cellUnchecked(StoreColumn::Key, f.row);
        t.date = DateSerial::toDate(KeyDate(t.key));
        t.time = store.cellUnchecked(StoreColumn::Time, f.row);
        t.category = store.cellUnchecked(StoreColumn::Category, f.row);
        t.notes = store.cellUnchecked(StoreColumn::Notes, f.row);
        // Only the exact text "Yes" counts as set; an empty cell gives false.
        t.done = store.cellUnchecked(StoreColumn::Done, f.row) == QLatin1String("Yes");
        t.alarm = store.cellUnchecked(StoreColumn::Alarm, f.row) == QLatin1String("Yes");
        tasks.append(t);
    }
    return tasks;
}

QList<ListedTask> todoTasks(const GridTable& todo, const FilterState& filter)
{
    QList<ListedTask> tasks;
    for (int r = 1; r < todo.rowCount(); ++r) {
        // Skipped rows still count, because the key comes from the row number: with row 2 empty,
        // rows 1 and 3 are keyed by 1 and 3.
        if (todo.isRowEmpty(r))
            continue;
        const QString& done = todo.cell(TodoColumn::Done, r);
        const QString& category = todo.cell(TodoColumn::Category, r);
        if (!filter.PassesFilter(done, category))
            continue;
        ListedTask t;
        t.key = StoreCommands::TodoKey(r);
        t.category = category;
        t.notes = todo.cell(TodoColumn::Notes, r);
        t.done = done == QLatin1String("Yes");
        tasks.append(t);
    }
    return tasks;
}

QByteArray format(const QList<ListedTask>& tasks, Format format, bool todo)
{
    QString out;
    switch (format) {
    case Format::Text:
        for (const ListedTask& t : tasks) {
            // A dated task gets two marks, for example "x-" for done without alarm and "-!" for an
            // open task with one; a to-do task gets one.
            QString marks = t.done ? QStringLiteral("x") : QStringLiteral("-");
            QStringList fields{t.key};
            if (!todo) {
                fields << t.date.toString(Qt::ISODate) << orDash(t.time);
                marks += t.alarm ? QLatin1Char('!') : QLatin1Char('-');
            }
            fields << marks << orDash(t.category) << FirstLine(t.notes);
            out += fields.join(QLatin1String("  ")) + QLatin1Char('\n');
        }
        break;
    case Format::Json: {
        QJsonArray array;
        for (const ListedTask& t : tasks) {
            QJsonObject o;
            o[QLatin1String("key")] = t.key;
            if (!todo) {
                o[QLatin1String("date")] = t.date.toString(Qt::ISODate);
                o[QLatin1String("time")] = t.time;
            }
            o[QLatin1String("category")] = t.category;
            // The replacement runs on a copy, since the task is const.
            o[QLatin1String("notes")] =
                QString(t.notes).replace(QLatin1String("\r\n"), QLatin1String("\n"));
            o[QLatin1String("done")] = t.done;
            if (!todo)
                o[QLatin1String("alarm")] = t.alarm;
            array.append(o);
        }
        // Returns here because toJson already gives UTF-8 bytes; the other two formats share the
        // conversion at the end.
        return QJsonDocument(array).toJson(QJsonDocument::Indented);
    }
    case Format::Csv:
        out = todo ? QStringLiteral("key,category,notes,done\n")
                   : QStringLiteral("key,date,time,category,notes,done,alarm\n");
        for (const ListedTask& t : tasks) {
            QStringList fields{t.key};
            if (!todo)
                fields << t.date.toString(Qt::ISODate) << csvField(t.time);
            fields << csvField(t.category) << csvField(t.notes) << YesNo(t.done);
            if (!todo)
                fields << YesNo(t.alarm);
            out += fields.join(QLatin1Char(',')) + QLatin1Char('\n');
        }
        break;
    }
    return out.toUtf8();
}

} // namespace TaskListing
