/*
 * Turns a requested change of the tasks into JSON and back, and applies it to the loaded tables.
 * ApplyStoreCommand copies both tables, then hands the command to a worker that checks the input,
 * makes the change, tells the task's key through beforeSave and saves. Dated tasks are edited in a
 * copy of their date's rows, put back in one call; to-do tasks are edited in place and known by
 * their row number. A FileError from the save brings both copied tables back and becomes a Refused
 * result. Results and progress lines travel as JSON objects too, told apart by their "status" and
 * "progress" members.
 */
#include "store/StoreCommand.h"

#include "platform/DateTimeFormat.h"
#include "store/FileError.h"
#include "store/StoreTables.h"
#include "store/TaskStore.h"
#include "store/Utility.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>

namespace {

// Longest task text accepted from the shell; the editor's memo never holds more in practice.
constexpr qsizetype kMaxTextLength = 32 * 1024;
// The editor limits categories to 20 characters.
constexpr qsizetype kMaxCategoryLength = 20;

// These words are the command names in the JSON, and kindOf searches through them, so writing and
// reading cannot drift apart. A new kind needs a case here and a place in kindOf's list.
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

// Compares the name with kindName of each listed kind; the match is exact and case-sensitive. An
// unknown name gives nothing, and fromJson then rejects the whole command.
std::optional<StoreCommand::Kind> kindOf(const QString& name)
{
    for (auto kind : {StoreCommand::Kind::Add, StoreCommand::Kind::TodoAdd,
                      StoreCommand::Kind::Done, StoreCommand::Kind::Delete})
        if (name == QLatin1String(kindName(kind)))
            return kind;
    return std::nullopt;
}

// TAB, CR and LF count as control characters here, so a category that passes is a single line.
// Notes have their own check in NotesText, which lets line breaks and some TABs through.
bool hasControlCharacter(const QString& text)
{
    for (QChar ch : text)
        if (ch.unicode() < 0x20 || ch.unicode() == 0x7f)
            return true;
    return false;
}

StoreCommandResult refused(const QString& error)
{
    return {StoreCommandResult::Status::Refused, QString(), error, QString()};
}

// The key goes into the error text; the result's own key stays empty, as in every result that
// changed nothing.
StoreCommandResult notFound(const QString& key)
{
    return {StoreCommandResult::Status::NotFound, QString(),
            QStringLiteral("No task has the key %1").arg(key), QString()};
}

// The store rows of the date, in store order, and where they start.
struct DateRows
{
    int first = 0;
    QList<QStringList> rows;
};

// Relies on the store being sorted by date: it starts at the lower bound and stops at the first
// row of another date. The rows are copies, so edits reach the store when replaceRowsOfDate gets
// them. A date without tasks gives an empty list.
DateRows rowsOfDate(const GridTable& store, int date)
{
    DateRows of;
    of.first = LowerBoundOfDate(store, date);
    for (int r = of.first; r < store.rowCount() && RowDate(store, r) == date; ++r)
        of.rows.append(store.row(r));
    return of;
}

// The sequence of a store key (the number after its first "."), 0 for none.
int sequenceOf(const QString& key)
{
    // "46371.102" gives 102. The result 0 also stands for a sequence that is not a number.
    const qsizetype dot = key.indexOf(QLatin1Char('.'));
    return dot < 0 ? 0 : IntOrZero(key.mid(dot + 1));
}

// Minutes after midnight of a stored time; -1 for a task without a time (or one that does
// not read as a time), which comes before the timed tasks.
int minutesOf(const QString& time)
{
    bool ok = false;
    const QTime t = time.isEmpty() ? QTime() : StrToTime(time, &ok);
    return ok && t.isValid() ? t.hour() * 60 + t.minute() : -1;
}

// Row 0 is the header row, so two rows mean a single data row. That one is emptied instead of
// removed, which keeps at least one data row in the table.
void removeOrEmpty(GridTable& table, int row)
{
    if (table.rowCount() == 2)
        table.setRow(row, {});
    else
        table.removeRow(row);
}

// The callback is optional, and calling an empty std::function would throw.
void tellKey(const StoreCommands::BeforeSave& beforeSave, const QString& key)
{
    if (beforeSave)
        beforeSave(key);
}

// All checks come before the first change, so a refusal needs no undoing. The place in the day,
// the new key and the renumbering are worked out on the copied rows.
StoreCommandResult addTask(TaskStore& tasks, const StoreCommand& command,
                           const StoreCommands::BeforeSave& beforeSave)
{
    QString error;
    const auto notes = StoreCommands::NotesText(command.text, &error);
    if (!notes)
        return refused(error);
    if (command.date <= 0)
        return refused(QStringLiteral("The task needs a date"));
    if (command.category.size() > kMaxCategoryLength || hasControlCharacter(command.category))
        return refused(QStringLiteral("A category is one line of at most 20 characters"));
    DateRows day = rowsOfDate(tasks.store(), command.date);
    // After the last task that is not later, as a sort by time puts a task added last.
    const int minutes =
        command.time.isValid() ? command.time.hour() * 60 + command.time.minute() : -1;
    // Looks at the whole day and keeps the place after the last row that is not later. With rows
    // at no time, 09:00, 09:00 and 14:00, a new 09:00 task (540 minutes) gets place 3; a task
    // without a time (-1) gets place 1, after the other untimed one.
    qsizetype at = 0;
    for (qsizetype i = 0; i < day.rows.size(); ++i)
        if (minutesOf(day.rows.at(i).value(StoreColumn::Time)) <= minutes)
            at = i + 1;
    // The sequence after the task before it (100 for the first of a date, as from the
    // window); the tasks after it move up while they would not stay in order.
    int sequence = at > 0 ? sequenceOf(day.rows.at(at - 1).value(StoreColumn::Key)) + 1 : 100;
    // A task before it with a sequence below 99, or with a key that has none, would give a number
    // under 100.
    sequence = std::max(sequence, 100);
    const QString key = MakeKey(command.date, sequence);
    QStringList moved;
    // Renumbers no further than needed. With sequences 100, 101 and 105 and a new task after 100,
    // the new one takes 101, the old 101 becomes 102, and 105 is already above 102, so the loop
    // ends there.
    for (qsizetype i = at, last = sequence; i < day.rows.size(); ++i) {
        QString& otherKey = day.rows[i][StoreColumn::Key];
        if (sequenceOf(otherKey) > last)
            break;
        const QString newKey = MakeKey(command.date, int(++last));
        // The note needs the old key, and otherKey refers to the cell itself, so this must come
        // before the assignment below.
        moved << QStringLiteral("%1 is now %2").arg(otherKey, newKey);
        otherKey = newKey;
    }
    // Inserted after the renumbering, because the loop starts at `at` and would otherwise give the
    // new task itself another key. The cells follow the store's column order: key, time, category,
    // notes, done, alarm.
    day.rows.insert(
        at,
        {key, command.time.isValid() ? FormatTime(QStringLiteral("t"), command.time) : QString(),
         command.category, *notes, YesNo(false), YesNo(command.alarm)});
    tellKey(beforeSave, key);
    tasks.replaceRowsOfDate(command.date, day.rows);
    const QString note = moved.isEmpty() ? QString()
                                         : QStringLiteral("The day stays in time order: ") +
                                               moved.join(QLatin1String(", "));
    return {StoreCommandResult::Status::Done, key, QString(), note};
}

// Takes an empty row of the list if there is one, else a new row, and that row number becomes the
// key. The list is changed in place before the save, so a failed save depends on ApplyStoreCommand
// to restore it.
StoreCommandResult addTodo(TaskStore& tasks, const StoreCommand& command,
                           const StoreCommands::BeforeSave& beforeSave)
{
    QString error;
    const auto notes = StoreCommands::NotesText(command.text, &error);
    if (!notes)
        return refused(error);
    if (command.category.size() > kMaxCategoryLength || hasControlCharacter(command.category))
        return refused(QStringLiteral("A category is one line of at most 20 characters"));
    GridTable& todo = tasks.nonday();
    const int row = FindOrAddEmptyRow(todo);
    todo.setRow(row, {command.category, *notes, YesNo(false)});
    tellKey(beforeSave, StoreCommands::TodoKey(row));
    tasks.saveNonday();
    return {StoreCommandResult::Status::Done, StoreCommands::TodoKey(row), QString(), QString()};
}

// Handles both Done and Delete, for either sort of key. Marking a task that is already done
// succeeds again and saves again.
StoreCommandResult changeTask(TaskStore& tasks, const StoreCommand& command,
                              const StoreCommands::BeforeSave& beforeSave)
{
    const bool remove = command.kind == StoreCommand::Kind::Delete;
    const StoreCommandResult done{StoreCommandResult::Status::Done, command.key, QString(),
                                  QString()};
    if (const int todoRow = StoreCommands::TodoRow(command.key); todoRow > 0) {
        GridTable& todo = tasks.nonday();
        // An emptied row still exists in the table but holds no task, so its key counts as not
        // found.
        if (todoRow >= todo.rowCount() || todo.isRowEmpty(todoRow))
            return notFound(command.key);
        if (remove)
            removeOrEmpty(todo, todoRow);
        else
            todo.setCell(TodoColumn::Done, todoRow, YesNo(true));
        tellKey(beforeSave, command.key);
        tasks.saveNonday();
        return done;
    }
    // An empty key would compare equal to a row whose key cell is empty.
    if (command.key.isEmpty())
        return notFound(command.key);
    // Only the task's date changes, in the splice the window's own changes make: the rest of
    // the store is written as it was read.
    const int date = KeyDate(command.key);
    // KeyDate narrows the search to one date, then the key must match as text: "46371.0102" does
    // not find "46371.102".
    DateRows day = rowsOfDate(tasks.store(), date);
    qsizetype at = 0;
    while (at < day.rows.size() && day.rows.at(at).value(StoreColumn::Key) != command.key)
        ++at;
    if (at == day.rows.size())
        return notFound(command.key);
    // The other tasks of the date keep their keys, so a deletion leaves a gap in the sequences.
    if (remove)
        day.rows.removeAt(at);
    else
        day.rows[at][StoreColumn::Done] = YesNo(true);
    tellKey(beforeSave, command.key);
    tasks.replaceRowsOfDate(date, day.rows);
    return done;
}

} // namespace

// Writes just the members that the kind uses, and leaves out a wait of 0; fromJson fills what is
// missing with defaults. A task without a time is written as an empty string, which reads back as
// an invalid QTime. Seconds of a time are dropped.
QByteArray StoreCommand::toJson() const
{
    QJsonObject o;
    o[QLatin1String("command")] = QLatin1String(kindName(kind));
    if (kind == Kind::Add) {
        o[QLatin1String("date")] = date;
        o[QLatin1String("time")] =
            time.isValid() ? time.toString(QStringLiteral("HH:mm")) : QString();
        o[QLatin1String("alarm")] = alarm;
    }
    if (wait > 0)
        o[QLatin1String("wait")] = wait;
    if (kind == Kind::Add || kind == Kind::TodoAdd) {
        o[QLatin1String("category")] = category;
        o[QLatin1String("text")] = text;
    } else {
        o[QLatin1String("key")] = key;
    }
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// Rejects text that is not a JSON object or has an unknown command. Other members that are missing
// or of the wrong type become 0, false or empty, and are judged when the command is applied: a
// missing date becomes 0, which addTask refuses.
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
    // A negative wait counts as not waiting.
    command.wait = std::max(0, o.value(QLatin1String("wait")).toInt());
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
    if (!note.isEmpty())
        o[QLatin1String("note")] = note;
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// An unknown or missing status gives nothing, so a progress line, which has no "status", is not
// taken for an answer.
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
    result.note = o.value(QLatin1String("note")).toString();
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

// Works with plain LF inside and turns it into CR LF at the end: "a\r\nb\rc\n\n" becomes
// "a\r\nb\r\nc". Line breaks at the end are dropped, blanks at the start are kept. `error` must
// point to a string and is set only when nothing is returned.
std::optional<QString> NotesText(const QString& text, QString* error)
{
    QString notes = text;
    // CR LF goes first; replacing single CRs first would turn each CR LF into two line breaks.
    notes.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    notes.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    while (notes.endsWith(QLatin1Char('\n')))
        notes.chop(1);
    if (notes.trimmed().isEmpty()) {
        *error = QStringLiteral("The task text is empty");
        return std::nullopt;
    }
    // Counted in UTF-16 units while a line break is still one character, so the stored text can be
    // longer than the limit.
    if (notes.size() > kMaxTextLength) {
        *error = QStringLiteral("The task text is longer than %1 characters").arg(kMaxTextLength);
        return std::nullopt;
    }
    // Tested after the trailing line breaks are gone, so "a\tb\n" counts as one line and keeps its
    // TAB.
    const bool multiLine = notes.contains(QLatin1Char('\n'));
    for (QChar& ch : notes) {
        // In a cell line of the file a TAB stands for a CR, so a TAB kept beside line breaks would
        // read back as part of one.
        if (ch == QLatin1Char('\t') && multiLine)
            ch = QLatin1Char(' ');
        else if (ch != QLatin1Char('\n') && ch != QLatin1Char('\t') &&
                 (ch.unicode() < 0x20 || ch.unicode() == 0x7f)) {
            *error = QStringLiteral("The task text holds a control character");
            return std::nullopt;
        }
    }
    notes.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return notes;
}

// beforeSave may already have told a key when the save fails, so a told key does not prove that
// the change was kept; the result decides. Exceptions other than FileError pass through without
// the tables being restored.
StoreCommandResult ApplyStoreCommand(TaskStore& tasks, const StoreCommand& command,
                                     const BeforeSave& beforeSave)
{
    // What the tables held before, to put back when the save fails (copies share the rows
    // read from the file, so this costs a few bytes a row).
    const GridTable store = tasks.store();
    const GridTable todo = tasks.nonday();
    try {
        switch (command.kind) {
        case StoreCommand::Kind::Add:
            return addTask(tasks, command, beforeSave);
        case StoreCommand::Kind::TodoAdd:
            return addTodo(tasks, command, beforeSave);
        case StoreCommand::Kind::Done:
        case StoreCommand::Kind::Delete:
            return changeTask(tasks, command, beforeSave);
        }
    } catch (const FileError& e) {
        tasks.store() = store;
        tasks.nonday() = todo;
        return refused(e.message() + QStringLiteral("; nothing was changed"));
    }
    // Reached when kind holds a value outside the four enumerators.
    return refused(QStringLiteral("Unknown command"));
}

bool IsKeyText(const QString& key)
{
    static const QRegularExpression form(
        QStringLiteral("^(todo\\.[1-9][0-9]{0,8}|[0-9]{1,7}\\.[0-9]{1,9})$"));
    return form.match(key).hasMatch();
}

// The key is written for "applying" only; a held request has not been applied yet.
QByteArray ProgressLine(const Progress& progress)
{
    QJsonObject o;
    o[QLatin1String("progress")] =
        progress.held ? QLatin1String("held") : QLatin1String("applying");
    if (!progress.held)
        o[QLatin1String("key")] = progress.key;
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// Looks for "progress", which an answer from StoreCommandResult::toJson lacks, so a reader can try
// this first and treat the rest as answers.
std::optional<Progress> ProgressOf(const QByteArray& line)
{
    const QJsonDocument doc = QJsonDocument::fromJson(line);
    if (!doc.isObject())
        return std::nullopt;
    const QString kind = doc.object().value(QLatin1String("progress")).toString();
    if (kind == QLatin1String("held"))
        return Progress{true, QString()};
    if (kind == QLatin1String("applying"))
        return Progress{false, doc.object().value(QLatin1String("key")).toString()};
    return std::nullopt;
}

// Reads the one member "wait" without checking the command, so it also works for requests that
// StoreCommand::fromJson would reject. Text that is not a JSON object gives 0, as does a negative
// wait.
int WaitOf(const QByteArray& request)
{
    const QJsonDocument doc = QJsonDocument::fromJson(request);
    return doc.isObject() ? std::max(0, doc.object().value(QLatin1String("wait")).toInt()) : 0;
}

} // namespace StoreCommands
