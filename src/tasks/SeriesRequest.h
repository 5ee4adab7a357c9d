#pragma once

#include "store/StoreCommand.h"
#include "tasks/SeriesEdit.h"

#include <QByteArray>
#include <QString>

#include <optional>

class TaskStore;

// A change of a task and, when asked, of the later or all tasks of its series, asked for from
// the shell (orvenda-cli done/delete --series, move): applied by the program itself under the
// organiser's lock, or handed as one JSON line to the running organiser, which applies it as
// its window's own change (Edit > Undo takes it back there too).
struct SeriesRequest
{
    enum class Kind
    {
        Done,
        Delete,
        Move
    };

    Kind kind = Kind::Done;
    QString key;  // a store key "date.sequence"
    int date = 0; // Move: the date serial the task moves to
    SeriesEdit::Scope scope = SeriesEdit::Scope::One;
    // Seconds the sender waits while the running organiser holds the request (a dialog is
    // open); 0: it does not wait.
    int wait = 0;

    QByteArray toJson() const;
    // Nothing for a line that is not a series request (another StoreCommand, a sync request).
    static std::optional<SeriesRequest> fromJson(const QByteArray& json);
    // "later" and "all" as the command line writes them; nothing for another word.
    static std::optional<SeriesEdit::Scope> scopeOf(const QString& word);

    // Applies the request to the loaded tables through the edit, which saves both files.
    // The result's key is the task's key afterwards (a moved task's new key).
    StoreCommandResult apply(TaskStore& tasks, SeriesEdit& edit) const;
};
