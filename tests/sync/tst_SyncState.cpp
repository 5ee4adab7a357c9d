// What the last sync left, in caldav-sync.json: every field read back as written, a save that
// fails leaves the old file whole, a restore's mark keeps what the file holds, and the
// previous version's file loads.
#include "support/ScopedFileSizeLimit.h"
#include "sync/SyncState.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The fixed category has a comma and some notes have CR LF, so each stored task also tests that
// such texts come back unchanged. The default day, 39083, is 2007-01-01.
SyncTask task(const QString& notes, int date = 39083)
{
    SyncTask t;
    t.date = date;
    t.time = QStringLiteral("09:00");
    t.category = QStringLiteral("Health, Fitness");
    t.notes = notes;
    t.alarm = true;
    return t;
}

// One state with an item of each sort: a lone task, a series with two occurrences, an object that
// could not be read, and another program's object kept whole. The account holds line breaks and
// the etags hold their own quotation marks, both of which the JSON must escape and restore.
SyncState sample()
{
    SyncState state;
    state.account = QStringLiteral("https://dav.example.org/\nann\nOrvenda");
    state.collection = QStringLiteral("https://dav.example.org/ann/orvenda/");
    state.syncCollection = true;
    state.token = QStringLiteral("http://example.org/sync/7");
    SyncState::Item lone;
    lone.uid = QStringLiteral("a@orvenda");
    lone.etag = QStringLiteral("\"1\"");
    lone.task = task(QStringLiteral("Dentist\r\nbring the card"));
    state.items.insert(QStringLiteral("/ann/orvenda/a.ics"), lone);
    SyncState::Item series;
    series.uid = QStringLiteral("standup");
    series.etag = QStringLiteral("\"2\"");
    series.shown = false;
    series.series = true;
    series.seriesFrom = 39084;
    // The object is kept as bytes; \xc3\xa9 is é in UTF-8. A save that took the bytes for Latin-1
    // on one side only would bring back other bytes.
    series.text = "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:standup\r\nRRULE:FREQ=WEEKLY\r\n"
                  "SUMMARY:Caf\xc3\xa9\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    series.occurrences.insert(QStringLiteral("20070102T090000"), task(QStringLiteral("Standup")));
    // The key keeps the day the occurrence had in the series, 9 January, while its task has moved
    // to 39092, which is 10 January. The two may differ, so the key cannot be worked out from the
    // task.
    series.occurrences.insert(QStringLiteral("20070109T090000"),
                              task(QStringLiteral("Standup (moved)"), 39092));
    state.items.insert(QStringLiteral("/ann/orvenda/standup.ics"), series);
    SyncState::Item unread;
    unread.etag = QStringLiteral("\"3\"");
    unread.shown = false;
    unread.unreadable = true;
    state.items.insert(QStringLiteral("/ann/orvenda/huge.ics"), unread);
    // Another program's object, kept whole, lost on the server and still to be sent again.
    SyncState::Item other;
    other.uid = QStringLiteral("phone-7");
    other.etag = QStringLiteral("\"4\"");
    other.task = task(QStringLiteral("Lunch"));
    other.text = "BEGIN:VCALENDAR\r\nPRODID:-//Phone//EN\r\nBEGIN:VEVENT\r\nUID:phone-7\r\n"
                 "X-PHONE-COLOUR:teal\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    other.lost = true;
    state.items.insert(QStringLiteral("/ann/orvenda/phone-7.ics"), other);
    return state;
}

// Compares two states field by field, so that a failure names the field. A field added to
// SyncState or its Item has to be added here too, or the tests that rely on this helper will not
// notice that it is lost.
void verifySame(const SyncState& a, const SyncState& b)
{
    QCOMPARE(a.account, b.account);
    QCOMPARE(a.collection, b.collection);
    QCOMPARE(a.syncCollection, b.syncCollection);
    QCOMPARE(a.token, b.token);
    QCOMPARE(a.merge, b.merge);
    // The sizes are compared first because the loop walks the items of a alone and would not see
    // extra ones in b. An item missing from b comes as a default Item from value(), which then
    // fails on its uid or etag.
    QCOMPARE(a.items.keys().size(), b.items.keys().size());
    for (auto it = a.items.cbegin(); it != a.items.cend(); ++it) {
        const SyncState::Item other = b.items.value(it.key());
        QCOMPARE(other.uid, it->uid);
        QCOMPARE(other.etag, it->etag);
        QCOMPARE(other.shown, it->shown);
        // The task counts only for a shown item. A series or an unreadable object has none that
        // matters, so a difference there is passed over; seriesHoldsNoTaskOfItsOwn() therefore
        // compares the task itself.
        if (it->shown)
            QVERIFY(other.task == it->task);
        QCOMPARE(other.series, it->series);
        QCOMPARE(other.seriesFrom, it->seriesFrom);
        QCOMPARE(other.occurrences.keys(), it->occurrences.keys());
        for (auto o = it->occurrences.cbegin(); o != it->occurrences.cend(); ++o)
            QVERIFY(other.occurrences.value(o.key()) == *o);
        QCOMPARE(other.unreadable, it->unreadable);
        QCOMPARE(other.text, it->text);
        QCOMPARE(other.lost, it->lost);
        QCOMPARE(other.recurring, it->recurring);
    }
}

} // namespace

class tst_SyncState final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void readsBackWhatItWrote();
    void failedSaveLeavesTheOldFile();
    void restoreMarkKeepsTheState();
    void previousVersionsFileLoads();
    void seriesHoldsNoTaskOfItsOwn();
};

void tst_SyncState::readsBackWhatItWrote()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("caldav-sync.json"));
    const SyncState state = sample();
    QVERIFY(state.save(path));
    verifySame(SyncState::load(path), state);
    // A file that is not there and bytes that are not JSON both load as a state without items, so
    // a first sync needs no file to start from.
    QVERIFY(SyncState::load(dir.filePath(QStringLiteral("none"))).items.isEmpty());
    QVERIFY(SyncState::fromBytes("{not json").items.isEmpty());
}

void tst_SyncState::failedSaveLeavesTheOldFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("caldav-sync.json"));
    QVERIFY(sample().save(path));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    SyncState bigger = sample();
    // Adds 200 copies of the lone task under new paths, 0.ics to 199.ics, to the four items there
    // already, so the new file would be many times the size of the old one.
    for (int i = 0; i < 200; ++i)
        bigger.items.insert(QStringLiteral("/ann/orvenda/%1.ics").arg(i),
                            bigger.items.value(QStringLiteral("/ann/orvenda/a.ics")));
    {
        // The limit lies 100 bytes above the old size, so a save can get through a good part of
        // its data before it fails. Writing straight over the old file would then leave it
        // damaged. The block ends the limit before the file is read again.
        const ScopedFileSizeLimit full(before.size() + 100);
        QVERIFY(!bigger.save(path));
    }
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
}

void tst_SyncState::restoreMarkKeepsTheState()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("caldav-sync.json"));
    QVERIFY(SyncState::requestMerge(path)); // no state: nothing to mark
    QVERIFY(!QFile::exists(path));
    const SyncState state = sample();
    QVERIFY(state.save(path));
    QVERIFY(SyncState::requestMerge(path));
    // The mark is checked and then cleared, because verifySame() compares it too and the sample
    // has none. What is left must equal the state as saved, so marking may not drop or change
    // anything else.
    SyncState marked = SyncState::load(path);
    QVERIFY(marked.merge);
    marked.merge = false;
    verifySame(marked, state);
}

// A file the previous version wrote (objects kept whole only for series, nothing marked as
// still to be sent) loads as it was, and gets those fields only when written again.
void tst_SyncState::previousVersionsFileLoads()
{
    const SyncState state =
        SyncState::load(QStringLiteral(ORVENDA_TEST_DATA "/sync/caldav-sync-previous.json"));
    QCOMPARE(state.collection, QStringLiteral("http://127.0.0.1:5232/ann/cal/"));
    QCOMPARE(state.token, QStringLiteral("tok-1"));
    QCOMPARE(state.items.size(), 3);
    const SyncState::Item lone = state.items.value(QStringLiteral("/ann/cal/a.ics"));
    QVERIFY(lone.shown && !lone.series && !lone.lost && lone.text.isEmpty());
    QCOMPARE(lone.task.notes, QStringLiteral("Dentist"));
    QCOMPARE(lone.task.category, QStringLiteral("Health, Fitness"));
    const SyncState::Item other = state.items.value(QStringLiteral("/ann/cal/phone-7.ics"));
    QVERIFY(other.shown && other.recurring && other.text.isEmpty());
    const SyncState::Item series = state.items.value(QStringLiteral("/ann/cal/standup.ics"));
    QVERIFY(series.series && !series.shown && !series.lost);
    QCOMPARE(series.seriesFrom, 39084);
    QCOMPARE(series.occurrences.keys(), QStringList{QStringLiteral("20070102T090000")});
    QVERIFY(series.text.contains("RRULE:FREQ=WEEKLY"));
    // The old state is saved in the present form and loaded again, so the values given to fields
    // the old file lacks must survive a save as well.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("caldav-sync.json"));
    QVERIFY(state.save(path));
    verifySame(SyncState::load(path), state);
}

// A series item that also names a task (a file edited by hand, or damaged): the task plays no
// part (a series stands for its occurrences), so that what is read is what is written.
void tst_SyncState::seriesHoldsNoTaskOfItsOwn()
{
    // The adjacent raw strings join into one line of JSON. Its single item has both "series" and
    // "task", and the series has to win: the item is not shown, and its task stays a default
    // SyncTask.
    const SyncState read = SyncState::fromBytes(
        R"({"version":1,"collection":"c","items":[{"href":"/s.ics","uid":"s","etag":"1",)"
        R"("series":[{"id":"20070102","task":{"notes":"Standup","date":39084}}],"from":39084,)"
        R"("task":{"notes":"Dentist","date":39083},"recurring":true}]})");
    const SyncState::Item item = read.items.value(QStringLiteral("/s.ics"));
    QVERIFY(item.series && !item.shown);
    QVERIFY(item.task == SyncTask{});
    QCOMPARE(item.occurrences.size(), 1);
    verifySame(SyncState::fromBytes(read.toBytes()), read);
    // verifySame() skips the task of an item that is not shown, so it is compared here on its own.
    // This would catch a stray task that came back on the second reading.
    QVERIFY(SyncState::fromBytes(read.toBytes()).items.value(QStringLiteral("/s.ics")).task ==
            item.task);
}

QTEST_GUILESS_MAIN(tst_SyncState)
#include "tst_SyncState.moc"
