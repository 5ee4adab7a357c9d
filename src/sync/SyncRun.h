#pragma once

#include "sync/CalendarServer.h"
#include "sync/MassDeletion.h"
#include "sync/SyncState.h"
#include "sync/SyncSummary.h"
#include "sync/SyncTaskMapping.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QMultiHash>
#include <QSet>
#include <QString>
#include <QUrl>

#include <atomic>
#include <functional>

class SeriesLink;
class TaskStore;

// One sync, phase by phase: open the collection, list what changed there, bind the tasks here
// to what was synced, fetch the objects needed, plan every change, check the deletions, apply
// the plan here, send the changes made here, and take the collection's new token. A calendar
// object stands for one task, or for the dated tasks of a series (each known by its
// RECURRENCE-ID, and linked to the series beside the store); a change of one of those is
// written back into the series as an override or an EXDATE.
class SyncRun final
{
public:
    struct Context
    {
        CalendarServer& server;
        const SyncTaskMapping& mapping;
        TaskStore& tasks;
        SyncState& state;
        SeriesLink& link;
        SyncSummary& summary;
        QString accountKey;
        QDateTime localChangeTime;
        MassDeletion massDeletion;
        std::function<void(int, int)> progress;
        const std::atomic_bool* cancel;
        bool& localChanged;   // the task tables were changed
        bool& linkChanged;    // the series link was changed
        bool& applied;        // the plan went into the tables and the state
        QSet<QString> reread; // objects to read again, as new
    };
    explicit SyncRun(const Context& context) : m(context) {}

    void openCollection();
    void listChanges();
    void bindLocalTasks();
    void fetchObjects();
    void plan();
    // False when the plan deletes too much to go on without the user's word.
    bool checkDeletions();
    void applyHere();
    void sendDeletions();
    void sendUpdates();
    // The series made here by the Repeat dialog and new to the server, each as one object.
    void sendNewSeries();
    void sendNewTasks();
    void refreshToken();

private:
    struct LocalRow
    {
        SyncTask task; // canonical
        int row = -1;  // data row of the store or the to-do list
        QString href;  // bound object; empty for a task new here
        QString rid;   // the occurrence of a series it is
        bool changed = false;
        bool linked = false; // found by the series link
    };
    // A task to put into the tables; bound to href (and an occurrence) when it came from
    // there, else it is also sent there as new.
    struct Arrival
    {
        SyncTask task;
        QString href;
        QString rid;
    };
    // A task the server has that no task here stands for yet.
    struct NewEntry
    {
        QString href;
        QString rid;
        SyncTask task;
    };
    struct Push
    {
        enum Kind
        {
            Update,
            Delete,
            Series,      // occurrences of a series changed or left out
            SeriesAgain, // a series lost on the server, sent again (with the changes here)
            Again        // an object lost on the server, sent again (previous, patched)
        } kind;
        QString href;
        QString etag;
        SyncTask task;
        QByteArray previous;
        QList<SyncTaskMapping::OccurrenceChange> changes;
        bool patch = false; // Again: the task changed here is written into previous
    };
    using Entries = QMap<QString, SyncTask>; // RECURRENCE-ID ("" for a lone task) -> task
    // A series made here sent as one object: its tasks' indices into m_rows.
    struct NewSeries
    {
        QString uid;
        QByteArray object;
        SyncTaskMapping::Parsed parsed;
        QList<std::pair<QString, QString>> occurrenceIds; // the link's -> the object's
        QList<int> rows;
    };

    static QString keyOf(const QString& href, const QString& rid);
    static Entries entriesOf(const SyncState::Item& item);
    SyncState::Item itemOf(const SyncTaskMapping::Parsed& parsed,
                           const CalendarServer::Object& object) const;
    void step();
    void discoverCollection();
    void listOnce();
    void takeChanges(const CalendarServer::Changes& changes, bool complete);
    void bindByLink();
    void bindByContent();
    void bindByLikeness();
    void bind(int index, const QString& href, const QString& rid, const SyncTask& synced);
    void planKnownObject(const QString& href);
    void planSeriesAgain(const QString& href, const SyncState::Item& item);
    void planAgain(const QString& href, const SyncState::Item& item);
    void planNewObjects();
    // The copies of a Repeat series, all new here, that go as one series object.
    void planNewSeries();
    int rowOfOwnUid(const NewEntry& entry, const QMultiHash<QByteArray, int>& unbound);
    int rowOfOwnSeries(const NewEntry& entry);
    void bindAsConflict(int row, const NewEntry& entry);
    // The object's content, read once (a series from the item's first day).
    const SyncTaskMapping::Parsed& parsedOf(const QString& href);
    int rowIndexOf(const QString& href, const QString& rid) const;
    void keepAsNew(int index);
    void removeHere(int index);
    void receiveInto(int index, const SyncTask& task);
    void conflictCopy(SyncTask task);
    void writeRow(int row, const SyncTask& task, bool newKey);
    int addRow(const SyncTask& task);
    QString nextKey(int date);
    QString nameFor(const QString& uid) const;
    void updateLinks();

    Context m;
    QUrl m_collection;
    bool m_syncCollection = false;
    bool m_knownCollection = false; // taken from the state, not found by discovery now
    bool m_madeAnew = false;        // the collection was made by this discovery, or is missing
    bool m_missing = false;         // the collection is not there
    int m_stepsDone = 0;
    int m_stepsPlanned = 0;

    // What changed on the server since the last sync.
    QHash<QString, QString> m_remoteChanged; // href -> etag
    QSet<QString> m_remoteRemoved;
    QString m_newToken;

    // The tasks here, bound to the objects (and occurrences) they were synced as.
    QList<LocalRow> m_rows;
    QHash<QString, int> m_rowOf; // keyOf(href, rid) -> index into m_rows
    int m_tasksThere = 0;        // tasks the server's objects stood for at the last sync

    QHash<QString, CalendarServer::Object> m_fetched;
    QSet<QString> m_tooLarge;
    QHash<QString, SyncTaskMapping::Parsed> m_parsed;

    // The plan.
    QHash<int, SyncTask> m_replace; // index into m_rows -> the server's version
    QSet<int> m_removeHere;         // indices into m_rows
    QSet<int> m_moveOut;            // rows that go to the other table
    QList<Arrival> m_arrivals;
    QList<NewEntry> m_newEntries;
    QHash<QString, SyncState::Item> m_setItems;
    QSet<QString> m_dropItems;
    QList<Push> m_pushes;
    int m_deletionsThere = 0;
    QHash<QString, int> m_ownUids;     // UID a task new here was given -> index into m_rows
    QHash<int, int> m_indexOfStoreRow; // store row -> index into m_rows

    QList<NewSeries> m_newSeries;
    QSet<int> m_inNewSeries; // indices into m_rows

    // What is sent as new: the tasks here bound to nothing, and the conflict copies.
    QList<SyncTask> m_created;
    QHash<int, int> m_lastSequence; // date -> highest sequence in the store
};
