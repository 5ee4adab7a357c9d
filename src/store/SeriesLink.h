#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

class GridTable;

// Which tasks belong to which series: the dated copies that the Repeat dialog made of one
// task, the dated tasks an iCalendar series became, and a lone imported event or to-do (a
// series of one), each known by its series' UID and its occurrence (the RECURRENCE-ID of
// the occurrence in iCalendar form, "20260105T090000", "20260105T080000Z" or "20260105",
// and a day number: for the days of a multi-day all-day event the day counted from 0, for a
// second copy of one date the copy counted from 0). The series keeps
// its rule (its DTSTART, RRULE, RDATE and EXDATE lines), from which it can be extended.
//
// The link is kept beside the store in a file of its own (pathFor), so that the task files
// stay as they are. A task is bound by its key and the fingerprint of its notes' first line:
// when the key no longer holds that task (the tasks of its date were renumbered), the task of
// the same date with that fingerprint is taken. A link whose task cannot be found is ignored
// (and kept). The file, UTF-8 with LF line ends:
//   orvenda series links 1
//   S <TAB> uid <TAB> rule                           one line per series, numbered from 0
//   T <TAB> key <TAB> fingerprint <TAB> series <TAB> occurrence [<TAB> day]
// with TAB, LF, CR and backslash in a uid or rule written as \t \n \r \\; key "todo" for a
// to-do task, the fingerprint in 8 hex digits.
class SeriesLink final
{
public:
    static constexpr int Version = 1;

    struct Series
    {
        QString uid;
        QString rule;
    };
    // A task of a series as the link knows it.
    struct Occurrence
    {
        int row = -1; // the task's store (or to-do list) row now, -1 when it cannot be found
        QString recurrenceId;
        int day = 0;
    };

    // "series-links.txt" in the folder of the store file.
    static QString pathFor(const QString& storePath);
    // The file's link. A missing file gives an empty link. A damaged file (lines that do not
    // read) gives what could be read, a file of a newer version gives nothing; in both cases
    // the file is first copied aside as a damaged task file is (DamagedFile::copyPath), and
    // the user is told once.
    static SeriesLink load(const QString& path);
    // Writes the whole link atomically; false when that failed (the old file stays), and for
    // a link whose file could be neither read nor copied aside (so it is never written over).
    bool save(const QString& path) const;
    QByteArray toBytes() const;
    // Reads the bytes of a link file; *damaged tells that something was left out, *newer
    // that the file is of a later version (then nothing is read).
    static SeriesLink fromBytes(const QByteArray& bytes, bool* damaged, bool* newer);

    // The fingerprint that binds a task: of its notes' first line.
    static quint32 fingerprintOf(const QString& notes);

    bool isEmpty() const { return m_members.isEmpty() && m_series.isEmpty(); }
    int seriesCount() const { return int(m_series.size()); }
    int memberCount() const { return int(m_members.size()); }
    std::optional<Series> series(const QString& uid) const;
    // Adds the series or sets its rule.
    void setSeries(const QString& uid, const QString& rule);
    // Forgets the series and every link to it.
    void removeSeries(const QString& uid);

    // Links the store row (its key and notes) as the occurrence of the series (added with an
    // empty rule when unknown). A link of the same occurrence is replaced.
    void linkRow(const QString& uid, const GridTable& store, int row, const QString& recurrenceId,
                 int day = 0);
    // Links a to-do task by its notes.
    void linkTodo(const QString& uid, const QString& notes, const QString& recurrenceId);
    // Forgets the link of one occurrence.
    void unlink(const QString& uid, const QString& recurrenceId, int day = 0);

    // The series and occurrence of a store row; nothing when it has none.
    struct Found
    {
        Series series;
        QString recurrenceId;
        int day = 0;
    };
    std::optional<Found> linkOf(const GridTable& store, int row) const;
    // The store row of an occurrence, -1 when it has no link or its task cannot be found.
    int rowOf(const GridTable& store, const QString& uid, const QString& recurrenceId,
              int day = 0) const;
    // The to-do row of a linked to-do task, -1 when it cannot be found.
    int todoRowOf(const GridTable& todos, const QString& uid, const QString& recurrenceId) const;
    // Every occurrence linked to the series, in the order linked; those whose task cannot be
    // found have row -1 (to-do tasks are left out).
    QList<Occurrence> occurrencesOf(const GridTable& store, const QString& uid) const;

    // Brings the keys of the links up to the store's rows (after the tasks of a date were
    // renumbered), so that the file binds them by key again.
    void rebind(const GridTable& store);

private:
    enum class IdKind : quint8
    {
        None,
        Date,
        Local,
        Utc,
        Text // kept as text in m_textIds
    };
    struct Member
    {
        int date = 0;      // the task's date serial (0 for a to-do task)
        int sequence = -1; // the key's sequence; -1 for a key of another form
        quint32 fingerprint = 0;
        int series = 0;
        qint64 id = 0; // the occurrence as wall-clock seconds
        IdKind kind = IdKind::None;
        quint16 day = 0;
        bool todo = false;
    };
    struct IdKey
    {
        int series;
        qint64 id;
        int kindAndDay;
        bool operator==(const IdKey&) const = default;
    };
    friend size_t qHash(const IdKey& key, size_t seed)
    {
        return qHashMulti(seed, key.series, key.id, key.kindAndDay);
    }

    static void packId(const QString& text, Member& member, QString* asText);
    QString idText(int memberIndex) const;
    IdKey idKeyOf(int memberIndex) const;
    std::optional<IdKey> idKeyFor(int series, const QString& recurrenceId, int day) const;
    int memberOf(const QString& uid, const QString& recurrenceId, int day) const;
    int seriesIndex(const QString& uid) const { return m_byUid.value(uid, -1); }
    int addMember(const Member& member, const QString& textId);
    void removeMember(int index);
    // The rows of the members of a date: each member in the order linked takes the row of
    // its date with its key and fingerprint, else the first row left with its fingerprint.
    // Kept until the store or the link changes.
    const QHash<int, int>& resolvedDate(const GridTable& store, int date) const;
    int resolve(const GridTable& store, int memberIndex) const;
    void index();
    // The look-up tables of the members, made at the first look-up.
    void ensureIndex() const;
    void changed() const { m_resolved.clear(); }

    QList<Series> m_series;
    QHash<QString, int> m_byUid;
    QList<Member> m_members;
    QHash<int, QString> m_textIds;         // member -> occurrence text of another form
    mutable QHash<IdKey, int> m_byId;      // occurrence -> member
    mutable QMultiHash<int, int> m_byDate; // date -> members
    mutable bool m_indexed = false;
    bool m_keepFile = false;
    mutable QHash<int, QHash<int, int>> m_resolved; // date -> member -> row
    mutable const GridTable* m_resolvedFor = nullptr;
    mutable quint64 m_resolvedStamp = 0;
};
