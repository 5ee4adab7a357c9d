/*
 * Applies add, done and delete requests to the task tables and converts requests and results to
 * and from compact JSON. ApplyStoreCommand picks a handler by kind; each handler checks its input
 * before it touches a table, changes the row and then has the TaskStore sort or save. Dated tasks
 * are looked up by their key text, to-do entries by a key that holds their row number. A FileError
 * thrown on the way becomes a refused result.
 */
#include "store/StoreCommand.h"

#include "platform/DateTimeFormat.h"
#include "store/FileError.h"
#include "store/StoreTables.h"
#include "store/TaskStore.h"
#include "store/Utility.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Longest task text accepted from the shell; the editor's memo never holds more in practice.
constexpr qsizetype kMaxTextLength = 32 * 1024;
// The editor limits categories to 20 characters.
constexpr qsizetype kMaxCategoryLength = 20;

// These names are the exchanged form: toJson writes them and kindOf matches against them, so both
// ends must agree on them.
const char* kindName(StoreCommand::Kind kind)
{
    switch (kind) {
    case StoreCommand::Kind::Add:
        return "add";
    case StoreCommand::Kind::TodoAdd:
        return "todo-add";
    case StoreCommand::Kind::Done:
        return "done";
    case StoreCommand::Kind::Delete:
        return "delete";
    }
    return "";
}

// A new kind must be added to this list as well as to kindName, or fromJson rejects it. The match
// is case-sensitive.
std::optional<StoreCommand::Kind> kindOf(const QString& name)
{
    for (auto kind : {StoreCommand::Kind::Add, StoreCommand::Kind::TodoAdd,
                      StoreCommand::Kind::Done, StoreCommand::Kind::Delete})
        if (name == QLatin1String(kindName(kind)))
            return kind;
    return std::nullopt;
}

// TAB, CR and LF count as control characters here, which is what holds a category to one line.
bool hasControlCharacter(const QString& text)
{
    for (QChar ch : text)
        if (ch.unicode() < 0x20 || ch.unicode() == 0x7f)
            return true;
    return false;
}

StoreCommandResult refused(const QString& error)
{
    return {StoreCommandResult::Status::Refused, QString(), error};
}

StoreCommandResult notFound(const QString& key)
{
    return {StoreCommandResult::Status::NotFound, QString(),
            QStringLiteral("No task has the key %1").arg(key)};
}

// The first store row whose key is the text, or -1.
int storeRowOfKey(const GridTable& store, const QString& key)
{
    // Starts at the first row of the key's date and stops at the first row of another date, so the
    // rows must ascend by date. Keys are compared as text: "45000.1" does not find "45000.10",
    // although both have the same numeric value.
    const int date = KeyDate(key);
    for (int r = LowerBoundOfDate(store, date); r < store.rowCount(); ++r) {
        const QString& cell = store.cell(StoreColumn::Key, r);
        if (cell == key)
            return r;
        if (KeyDate(cell) != date)
            break;
    }
    return -1;
}

// With two rows, the header and one data row, the data row is emptied instead of removed. addTask
// recognises that blank row and fills it rather than inserting another.
void removeOrEmpty(GridTable& table, int row)
{
    if (table.rowCount() == 2)
        table.setRow(row, {});
    else
        table.removeRow(row);
}

StoreCommandResult addTask(TaskStore& tasks, const StoreCommand& command)
{
    QString error;
    const auto notes = StoreCommands::NotesText(command.text, &error);
    if (!notes)
        return refused(error);
    // JSON without a date yields 0 and without a readable time an invalid QTime, so incomplete
    // requests stop here, before the store is changed.
    if (command.date <= 0 || !command.time.isValid())
        return refused(QStringLiteral("The task needs a date and a valid time"));
    if (command.category.size() > kMaxCategoryLength || hasControlCharacter(command.category))
        return refused(QStringLiteral("A category is one line of at most 20 characters"));
    GridTable& store = tasks.store();
    const QString key = MakeKey(command.date, tasks.FindNextStoreFraction(command.date));
    // The new task is the last of its date: it goes in front of the next date's rows.
    int row = LowerBoundOfDate(store, command.date + 1);
    // A store without tasks holds one empty data row, which the new task takes.
    if (store.rowCount() == 2 && store.isRowEmpty(1))
        row = 1;
    else
        store.insertRow(row);
    // setRow assigns by position, so the list must keep the column order: key, time, category,
    // notes, done, alarm.
    store.setRow(row, {key, FormatTime(QStringLiteral("t"), command.time), command.category, *notes,
                       YesNo(false), YesNo(command.alarm)});
    tasks.SortGridStore();
    return {StoreCommandResult::Status::Done, key, QString()};
}

StoreCommandResult addTodo(TaskStore& tasks, const StoreCommand& command)
{
    QString error;
    const auto notes = StoreCommands::NotesText(command.text, &error);
    if (!notes)
        return refused(error);
    if (command.category.size() > kMaxCategoryLength || hasControlCharacter(command.category))
        return refused(QStringLiteral("A category is one line of at most 20 characters"));
    GridTable& todo = tasks.nonday();
    // May return a blank row in the middle of the list, so a new entry is not necessarily the last
    // one.
    const int row = FindOrAddEmptyRow(todo);
    todo.setRow(row, {command.category, *notes, YesNo(false)});
    tasks.saveNonday();
    return {StoreCommandResult::Status::Done, StoreCommands::TodoKey(row), QString()};
}

StoreCommandResult changeTask(TaskStore& tasks, const StoreCommand& command)
{
    const bool remove = command.kind == StoreCommand::Kind::Delete;
    if (const int todoRow = StoreCommands::TodoRow(command.key); todoRow > 0) {
        GridTable& todo = tasks.nonday();
        // The row number comes from the caller, so it may lie past the end or name a blank row;
        // both count as not found.
        if (todoRow >= todo.rowCount() || todo.isRowEmpty(todoRow))
            return notFound(command.key);
        if (remove)
            removeOrEmpty(todo, todoRow);
        else
            todo.setCell(TodoColumn::Done, todoRow, YesNo(true));
        tasks.saveNonday();
        return {StoreCommandResult::Status::Done, command.key, QString()};
    }
    // A blank store row has an empty key cell, which an empty key could otherwise match.
    if (command.key.isEmpty())
        return notFound(command.key);
    GridTable& store = tasks.store();
    const int row = storeRowOfKey(store, command.key);
    if (row < 0)
        return notFound(command.key);
    if (remove)
        removeOrEmpty(store, row);
    else
        store.setCell(StoreColumn::Done, row, YesNo(true));
    tasks.SortGridStore();
    return {StoreCommandResult::Status::Done, command.key, QString()};
}

} // namespace

// Writes just the fields the kind uses. The time is cut to minutes, so seconds do not survive the
// trip.
QByteArray StoreCommand::toJson() const
{
    QJsonObject o;
    o[QLatin1String("command")] = QLatin1String(kindName(kind));
    if (kind == Kind::Add) {
        o[QLatin1String("date")] = date;
        o[QLatin1String("time")] = time.toString(QStringLiteral("HH:mm"));
        o[QLatin1String("alarm")] = alarm;
    }
    if (kind == Kind::Add || kind == Kind::TodoAdd) {
        o[QLatin1String("category")] = category;
        o[QLatin1String("text")] = text;
    } else {
        o[QLatin1String("key")] = key;
    }
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// Rejects only JSON that is not an object or has an unknown command. Other fields that are absent
// or of the wrong type become 0, false, empty or an invalid time, and the handlers judge them
// later.
std::optional<StoreCommand> StoreCommand::fromJson(const QByteArray& json)
{
    const QJsonDocument doc = QJsonDocument::fromJson(json);
    if (!doc.isObject())
        return std::nullopt;
    const QJsonObject o = doc.object();
    const auto kind = kindOf(o.value(QLatin1String("command")).toString());
    if (!kind)
        return std::nullopt;
    StoreCommand command;
    command.kind = *kind;
    command.date = o.value(QLatin1String("date")).toInt();
    command.time =
        QTime::fromString(o.value(QLatin1String("time")).toString(), QStringLiteral("HH:mm"));
    command.alarm = o.value(QLatin1String("alarm")).toBool();
    command.category = o.value(QLatin1String("category")).toString();
    command.text = o.value(QLatin1String("text")).toString();
    command.key = o.value(QLatin1String("key")).toString();
    return command;
}

QByteArray StoreCommandResult::toJson() const
{
    QJsonObject o;
    o[QLatin1String("status")] = status == Status::Done       ? QLatin1String("done")
                                 : status == Status::NotFound ? QLatin1String("not-found")
                                                              : QLatin1String("refused");
    o[QLatin1String("key")] = key;
    o[QLatin1String("error")] = error;
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// An unknown status gives nothing, so the default Done never stands in for an answer that was not
// understood.
std::optional<StoreCommandResult> StoreCommandResult::fromJson(const QByteArray& json)
{
    const QJsonDocument doc = QJsonDocument::fromJson(json);
    if (!doc.isObject())
        return std::nullopt;
    const QJsonObject o = doc.object();
    const QString status = o.value(QLatin1String("status")).toString();
    StoreCommandResult result;
    if (status == QLatin1String("done"))
        result.status = Status::Done;
    else if (status == QLatin1String("not-found"))
        result.status = Status::NotFound;
    else if (status == QLatin1String("refused"))
        result.status = Status::Refused;
    else
        return std::nullopt;
    result.key = o.value(QLatin1String("key")).toString();
    result.error = o.value(QLatin1String("error")).toString();
    return result;
}

namespace StoreCommands {

QString TodoKey(int row)
{
    return QStringLiteral("todo.%1").arg(row);
}

int TodoRow(const QString& key)
{
    if (!key.startsWith(QLatin1String("todo.")))
        return 0;
    bool ok = false;
    const int row = key.mid(5).toInt(&ok);
    return ok && row > 0 ? row : 0;
}

// Works on LF alone until the end, so each check sees one character per line break. The error
// pointer is written without a null test and must be valid.
std::optional<QString> NotesText(const QString& text, QString* error)
{
    QString notes = text;
    // Pairs go first; replacing lone CRs first would turn each CR LF into two breaks.
    notes.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    notes.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    while (notes.endsWith(QLatin1Char('\n')))
        notes.chop(1);
    if (notes.trimmed().isEmpty()) {
        *error = QStringLiteral("The task text is empty");
        return std::nullopt;
    }
    // Measured before LF grows back to CR LF, so the returned text can exceed the limit by one
    // character per line break.
    if (notes.size() > kMaxTextLength) {
        *error = QStringLiteral("The task text is longer than %1 characters").arg(kMaxTextLength);
        return std::nullopt;
    }
    const bool multiLine = notes.contains(QLatin1Char('\n'));
    for (QChar& ch : notes) {
        if (ch == QLatin1Char('\t') && multiLine)
            ch = QLatin1Char(' ');
        else if (ch != QLatin1Char('\n') && ch != QLatin1Char('\t') &&
                 (ch.unicode() < 0x20 || ch.unicode() == 0x7f)) {
            *error = QStringLiteral("The task text holds a control character");
            return std::nullopt;
        }
    }
    // Must follow the control character check, which would refuse the CRs added here.
    notes.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return notes;
}

StoreCommandResult ApplyStoreCommand(TaskStore& tasks, const StoreCommand& command)
{
    try {
        switch (command.kind) {
        case StoreCommand::Kind::Add:
            return addTask(tasks, command);
        case StoreCommand::Kind::TodoAdd:
            return addTodo(tasks, command);
        case StoreCommand::Kind::Done:
        case StoreCommand::Kind::Delete:
            return changeTask(tasks, command);
        }
    } catch (const FileError& e) {
        return refused(e.message());
    }
    // Reached only when kind holds a value outside the enumeration.
    return refused(QStringLiteral("Unknown command"));
}

} // namespace StoreCommands
