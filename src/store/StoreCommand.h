#pragma once

#include <QByteArray>
#include <QString>
#include <QTime>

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
    QTime time;   // Add: the time of day
    QString category;
    QString text; // Add, TodoAdd: the notes
    bool alarm = false;
    QString key; // Done, Delete: a store key "date.sequence" or a to-do key "todo.N"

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

// Applies the command to the loaded tables and saves the file it changed (grid.grd after
// every change of the dated tasks, gridNon.grd after a to-do change). A failed save is
// reported as Refused; memory keeps the change, as after a failed save in the window.
StoreCommandResult ApplyStoreCommand(TaskStore& tasks, const StoreCommand& command);

} // namespace StoreCommands
