#pragma once

#include <QByteArray>
#include <QString>
#include <QTime>

#include <functional>
#include <optional>

class TaskStore;

// A change of the task files asked for from the shell (orvenda-cli). It is applied either by
// the program itself, under the organiser's lock, or handed as one JSON line over the
// single-instance socket to the running organiser, which applies it as if typed.
struct StoreCommand
{
    enum class Kind
    {
        Add,
        TodoAdd,
        Done,
        Delete
    };

    Kind kind = Kind::Add;
    int date = 0; // Add: the date serial
    QTime time;   // Add: the time of day; invalid for a task without a time
    QString category;
    QString text; // Add, TodoAdd: the notes
    bool alarm = false;
    QString key; // Done, Delete: a store key "date.sequence" or a to-do key "todo.N"
    // Seconds the sender waits for a change that the running organiser holds while one of its
    // dialogs is open; 0: it does not wait, and the change is refused then.
    int wait = 0;

    QByteArray toJson() const;
    static std::optional<StoreCommand> fromJson(const QByteArray& json);
};

// What a command did: the key of the task it touched, or why it did nothing.
struct StoreCommandResult
{
    enum class Status
    {
        Done,
        NotFound, // no task has the key
        Refused   // bad input or a failed save
    };

    Status status = Status::Done;
    QString key;
    QString error;
    // Told beside a change that was made, as a sentence: the tasks of the date that took other
    // keys so that the day stays in time order ("... 46371.102 is now 46371.103").
    QString note;

    QByteArray toJson() const;
    static std::optional<StoreCommandResult> fromJson(const QByteArray& json);
};

namespace StoreCommands {

// The to-do key of data row `row` of the to-do list, and the row of such a key (0 for a text
// that is not one).
QString TodoKey(int row);
int TodoRow(const QString& key);

// The task text as stored: line breaks become CR LF, and TABs blanks when the text has line
// breaks (the file form cannot carry both). Nothing when the text is empty or holds other
// control characters; `error` then says why.
std::optional<QString> NotesText(const QString& text, QString* error);

// The key the change's task has (a new task's key, or the command's key), told once the change
// is made and before the file is written; the running organiser tells it to the sender, which
// can then look in the file when no answer comes.
using BeforeSave = std::function<void(const QString& key)>;

// Applies the command to the loaded tables and saves the file it changed (grid.grd after
// every change of the dated tasks, gridNon.grd after a to-do change). A new dated task goes
// into its date in time order, after the tasks of the same time, as the window's own Add
// sorts it; a task without a time goes before the timed ones. It takes the sequence after
// the task before it; the tasks after it that would then not be in order take the next
// sequences (told in the result's note). A failed save is reported as Refused and undoes the
// change in memory too: one change is either kept and saved, or not kept at all.
StoreCommandResult ApplyStoreCommand(TaskStore& tasks, const StoreCommand& command,
                                     const BeforeSave& beforeSave = {});

// True for a text shaped like a task key: "todo.N" or "date.sequence" (digits).
bool IsKeyText(const QString& key);

// The lines the running organiser sends before its answer to a handed-over request: the
// request waits for a dialog of the window to close (held), or the change is under way and
// its task has the key (applying; sent before the file is written).
struct Progress
{
    bool held = false;
    QString key;
};
QByteArray ProgressLine(const Progress& progress);
// Nothing for a line that is not one of these (an answer).
std::optional<Progress> ProgressOf(const QByteArray& line);
// The seconds a request (any of the JSON requests) says its sender waits while it is held.
int WaitOf(const QByteArray& request);

} // namespace StoreCommands
