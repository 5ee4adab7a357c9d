#pragma once

#include "store/SeriesLink.h"

#include <QDate>
#include <QDateTime>
#include <QLatin1String>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class TaskStore;

// The user's changes to the tasks of a series (the copies the Repeat dialog made, the tasks an
// iCalendar series became): a change of the time, text, category, done state or alarm, a move
// by some days, or a delete, made to one task, to it and every later task of its series, or to
// every task of the series; the end of a series moved earlier or later; and the last of these
// series changes undone.
//
// A change sets only the fields it names: a task that was changed alone before keeps its own
// value of every other field. "Later" is by occurrence (the RECURRENCE-ID), as RFC 5545 reads
// THISANDFUTURE. The series link and the series' rule follow every change, so that the rule
// still says the series' dates: a delete of one task is an EXDATE, a delete of the later tasks
// ends the rule before them (UNTIL). For a series made here (its UID ends in "@orvenda"), a
// move of every task moves the rule, and a change of the later tasks ends the series before
// the task and makes the later tasks a series of their own from it, with the rest of the rule.
// A series another calendar made (an imported one, one from the server) keeps its UID and its
// occurrences' RECURRENCE-IDs, by which that calendar finds them again: there a change or a
// move of the later or all tasks is a change of each occurrence (an override in its terms).
//
// Every change ends with the store sorted and saved ("grid.grd") and the link saved beside it;
// a failed save throws FileError (memory keeps the change, as after any failed save).
class SeriesEdit final
{
public:
    enum class Scope
    {
        One,
        Later,
        All
    };
    // What the change does, for the question's wording.
    enum class Verb
    {
        Change,
        Move,
        Delete
    };

    // The fields a change sets (the texts as the store holds them) and what it does besides.
    struct Change
    {
        std::optional<QString> time;
        std::optional<QString> category;
        std::optional<QString> notes;
        std::optional<QString> done;
        std::optional<QString> alarm;
        int days = 0; // moves the tasks by this many days
        bool remove = false;
        bool isEmpty() const
        {
            return !time && !category && !notes && !done && !alarm && days == 0 && !remove;
        }
    };

    // A task's series, as far as its tasks are found in the store.
    struct Membership
    {
        QString uid;
        QString recurrenceId;
        int day = 0;
        int tasks = 0;   // the series' tasks found in the store
        QDate firstDate; // of its first and last occurrence with a task
        QDate lastDate;
        bool canExtend = false; // a rule can make more tasks
    };

    struct Outcome
    {
        QString key;     // the changed task's key now (empty when it was deleted)
        int tasks = 0;   // tasks changed, moved, deleted or added
        QString refusal; // nothing was done, and why
        QString note;    // done, with this to tell (tasks an undo could not put back)
    };

    static constexpr QLatin1String NoRuleText{"This series has no repeat rule to add tasks by."};
    static constexpr QLatin1String NothingToUndoText{"There is no series change to undo."};

    explicit SeriesEdit(TaskStore& tasks);

    // The question, through the message-box seam: "Only this task" (the default), "This and
    // all later tasks of the series", "All tasks of the series"; nothing on cancel (Escape).
    static std::optional<Scope> askScope(Verb verb, const QString& notes, int tasks);

    // The change from one day-list row to another (time, category, notes, done, alarm), in
    // the new row's texts: a time counts when it reads as another minute, notes when they
    // differ beyond their trailing line breaks.
    static Change changeBetween(const QStringList& before, const QStringList& after);

    // The store row of a row of the day list showing date: the filtered store row of the date
    // with the same cells (the n-th such row for the n-th such day row); -1 when none is.
    static int storeRowOfDayRow(const TaskStore& tasks, int date, int dayRow);
    // The store row of the date with these day-list cells (time, category, notes, done,
    // alarm), the n-th of equal ones; -1 when there is none.
    static int storeRowOf(const TaskStore& tasks, int date, const QStringList& dayCells,
                          int nth = 0);

    // The series of the store row's task, when it has at least one other task in the store;
    // nothing for a task outside any series, or whose series cannot be found.
    std::optional<Membership> seriesOf(int row);

    // Changes the store row's task, and with Later or All the other tasks of its series (a task
    // outside any series is changed alone, whatever the scope). joinLast makes the change part
    // of the series change just made, so that one undo takes both back.
    Outcome apply(int row, const Change& change, Scope scope, bool joinLast = false);
    // The series of the store row's task ends on the date: its tasks after it are deleted, or,
    // for a later date, tasks are added by its rule up to it (within the Repeat dialog's
    // range; copies of its last task, not done).
    Outcome endOn(int row, const QDate& lastDate, bool joinLast = false);
    // Makes the store row's task the series' own (the task its Repeat was made from): an
    // occurrence on its date, the rule starting there when that is one of its days.
    void join(const QString& uid, int row);

    // Before a change of one task made elsewhere (the notes panel): its link, kept with
    // relink() after the change, when the task belongs to a series.
    struct Held
    {
        QString uid;
        QString recurrenceId;
        int day = 0;
        int date = 0;
    };
    std::optional<Held> hold(int row);
    // The task, now with these day-list cells on its date, keeps the link held.
    void relink(const Held& held, const QStringList& dayCells);
    // Tasks moved to other days under new keys (Move tasks forward): each store row keeps the
    // link held before the move; the link is saved once.
    void relinkMoved(const QList<std::pair<Held, int>>& moved);

    bool canUndo() const { return m_last.has_value(); }
    // Puts back every task of the last series change (apply with Later or All, endOn) and the
    // link as it was; a task changed again since is left as it is (said in the note).
    Outcome undo();

    // The link as its file now holds it (read again when another writer changed the file).
    const SeriesLink& link();

private:
    struct Pair
    {
        std::optional<QStringList> before; // the store row before the change
        std::optional<QStringList> after;  // after it
    };
    struct Record
    {
        QList<Pair> pairs;
        SeriesLink link;     // as before the change
        QStringList uids;    // the series it changed (or made)
        bool series = false; // a change of more than one task, or of the series' end
    };
    // A row the change puts into the store, linked afterwards.
    struct Placed
    {
        QStringList cells;
        QString uid;
        QString recurrenceId;
        int day = 0;
    };

    SeriesLink& loadedLink();
    void saveLink();
    // Sorts and saves the store, links the placed rows, saves the link; throws FileError
    // after both saves were tried.
    void finish(const QList<Placed>& placed);
    // The record a change adds its pairs to: the last change's when joinLast.
    Record start(bool joinLast) const;
    // A pair of the change; a row the same user action changed before is one pair.
    static void addPair(Record& record, Pair pair);
    void remember(Record record, bool series);

    TaskStore& m_tasks;
    SeriesLink m_link;
    QString m_loadedPath;
    QDateTime m_loadedTime;
    qint64 m_loadedSize = -2;
    std::optional<Record> m_previous; // the last change, of one task or more
    std::optional<Record> m_last;     // the last series change
};
