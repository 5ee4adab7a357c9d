/*
 * Carries a change to one task, or to part of its series, as a single JSON line and applies it to
 * the loaded tasks. toJson and fromJson mirror each other and share the words of kindName, so a
 * new kind has to be added there and to the loop in fromJson. apply turns the key into a row,
 * checks the request, builds a change and passes it to SeriesEdit. Failures come back as a result
 * with a status and a message.
 */
#include "tasks/SeriesRequest.h"

#include "store/FileError.h"
#include "store/StoreTables.h"
#include "store/TaskStore.h"
#include "store/Utility.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

const char* kindName(SeriesRequest::Kind kind)
{
    switch (kind) {
    case SeriesRequest::Kind::Done:
        return "done";
    case SeriesRequest::Kind::Delete:
        return "delete";
    case SeriesRequest::Kind::Move:
        return "move";
    }
    return "";
}

const char* scopeName(SeriesEdit::Scope scope)
{
    switch (scope) {
    case SeriesEdit::Scope::One:
        return "one";
    case SeriesEdit::Scope::Later:
        return "later";
    case SeriesEdit::Scope::All:
        return "all";
    }
    return "";
}

StoreCommandResult refused(const QString& error)
{
    return {StoreCommandResult::Status::Refused, QString(), error, QString()};
}

StoreCommandResult notFound(const QString& error)
{
    return {StoreCommandResult::Status::NotFound, QString(), error, QString()};
}

} // namespace

QByteArray SeriesRequest::toJson() const
{
    QJsonObject o;
    o[QLatin1String("command")] = QLatin1String("series");
    o[QLatin1String("action")] = QLatin1String(kindName(kind));
    o[QLatin1String("key")] = key;
    o[QLatin1String("series")] = QLatin1String(scopeName(scope));
    if (kind == Kind::Move)
        o[QLatin1String("date")] = date;
    o[QLatin1String("wait")] = wait;
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

std::optional<SeriesRequest> SeriesRequest::fromJson(const QByteArray& json)
{
    const QJsonDocument doc = QJsonDocument::fromJson(json);
    if (!doc.isObject())
        return std::nullopt;
    const QJsonObject o = doc.object();
    if (o.value(QLatin1String("command")).toString() != QLatin1String("series"))
        return std::nullopt;
    SeriesRequest r;
    const QString action = o.value(QLatin1String("action")).toString();
    bool known = false;
    for (const Kind kind : {Kind::Done, Kind::Delete, Kind::Move})
        if (action == QLatin1String(kindName(kind))) {
            r.kind = kind;
            known = true;
        }
    const QString scope = o.value(QLatin1String("series")).toString();
    // scopeOf accepts just the two words for a wider scope, so the "one" that toJson writes has to
    // be matched here. Without this case each request for a single task would be turned away.
    const auto named =
        scope == QLatin1String("one") ? std::optional(SeriesEdit::Scope::One) : scopeOf(scope);
    if (!known || !named)
        return std::nullopt;
    r.scope = *named;
    r.key = o.value(QLatin1String("key")).toString();
    // A missing date or one that is not a number reads as 0, which apply refuses for a move and
    // ignores for the other kinds.
    r.date = o.value(QLatin1String("date")).toInt();
    r.wait = o.value(QLatin1String("wait")).toInt();
    return r;
}

std::optional<SeriesEdit::Scope> SeriesRequest::scopeOf(const QString& word)
{
    if (word == QLatin1String("later"))
        return SeriesEdit::Scope::Later;
    if (word == QLatin1String("all"))
        return SeriesEdit::Scope::All;
    return std::nullopt;
}

StoreCommandResult SeriesRequest::apply(TaskStore& tasks, SeriesEdit& edit) const
{
    const GridTable& store = tasks.store();
    const int keyDate = KeyDate(key);
    int row = -1;
    // The key's date narrows the search to the rows of that day. This relies on the rows being in
    // date order, as the scan ends at the first row with another date.
    for (int r = LowerBoundOfDate(store, keyDate);
         r < store.rowCount() && RowDate(store, r) == keyDate; ++r)
        if (store.cell(StoreColumn::Key, r) == key) {
            row = r;
            break;
        }
    if (key.isEmpty() || row < 0)
        return notFound(QStringLiteral("No task has the key %1").arg(key));
    // A single task needs no series link, but the wider scopes have nothing to work on without
    // one.
    if (scope != SeriesEdit::Scope::One && !edit.link().linkOf(store, row))
        return notFound(QStringLiteral("The task %1 is not one of the tasks of a series").arg(key));
    SeriesEdit::Change change;
    switch (kind) {
    case Kind::Done:
        change.done = YesNo(true);
        break;
    case Kind::Delete:
        change.remove = true;
        break;
    case Kind::Move:
        // The move is a difference of two date serials, so both the key's date and the target must
        // be real ones.
        if (keyDate <= 0 || date <= 0)
            return refused(QStringLiteral("The task needs a date to move to"));
        // From serial 46000 to 46003 the shift is 3 days, and to 45998 it is -2.
        change.days = date - keyDate;
        // A move to the day the task already has succeeds with the same key, and the edit is never
        // called.
        if (change.days == 0)
            return {StoreCommandResult::Status::Done, key, QString(), QString()};
        break;
    }
    try {
        const SeriesEdit::Outcome outcome = edit.apply(row, change, scope);
        if (!outcome.refusal.isEmpty())
            return refused(outcome.refusal);
        // An empty key in the outcome means there is no new key to report, so the requested one is
        // returned.
        return {StoreCommandResult::Status::Done, outcome.key.isEmpty() ? key : outcome.key,
                QString(), QString()};
    } catch (const FileError& e) {
        return refused(e.message());
    }
}
