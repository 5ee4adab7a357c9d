// A series made here with the Repeat dialog goes to the server as one series (one VEVENT with
// its RRULE, EXDATEs for copies deleted here, overrides for copies changed alone) when RFC
// 5545 can say its dates, else as events of their own; after that, its changes travel as the
// changes of any series do. Against a server in memory, and against Radicale and Xandikos
// read back by python3-caldav.
#include "platform/DateSerial.h"
#include "store/SeriesLink.h"
#include "store/StoreTables.h"
#include "support/MemoryCalendarServer.h"
#include "support/RadicaleServer.h"
#include "support/SyncOrganiser.h"
#include "support/TestEnvironment.h"
#include "support/XandikosServer.h"
#include "sync/CalDavSyncEngine.h"
#include "sync/SyncICalendarMapping.h"
#include "sync/SyncState.h"
#include "tasks/Recurrence.h"
#include "tasks/SeriesEdit.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

#include <memory>

namespace {

using MassDeletion = CalDavSyncEngine::MassDeletion;
using Pattern = RecurrenceSettings::Pattern;

int serial(const char* date)
{
    return DateSerial::fromDate(QDate::fromString(QLatin1String(date), Qt::ISODate));
}

// The settings of a Repeat from 2027-01-01 to `end`.
RecurrenceSettings repeat(Pattern pattern, const char* end = "2027-12-31")
{
    RecurrenceSettings settings;
    settings.pattern = pattern;
    settings.startDate = serial("2027-01-01");
    settings.endDate = serial(end);
    return settings;
}

// Weekly on Tuesdays, from 2027-01-05.
RecurrenceSettings tuesdays(const char* end = "2027-12-31")
{
    RecurrenceSettings settings = repeat(Pattern::Weekly, end);
    settings.weeklyDays[2] = true;
    return settings;
}

// Makes the copies as the Repeat dialog does; the series' UID.
QString makeSeries(SyncOrganiser& here, const RecurrenceSettings& settings,
                   const QString& time = QStringLiteral("09:00"))
{
    const QList<int> dates = Recurrence::generate(settings);
    return Recurrence::insertEvents(
        here.tasks(), dates,
        {time, QStringLiteral("School"), QStringLiteral("Class"), QStringLiteral("No")},
        Recurrence::seriesRuleOf(settings, dates));
}

int rowOn(SyncOrganiser& here, const char* date)
{
    const GridTable& store = here.tasks().store();
    for (int r = 1; r < store.rowCount(); ++r)
        if (RowDate(store, r) == serial(date) &&
            store.cell(StoreColumn::Notes, r).startsWith(QLatin1String("Class")))
            return r;
    return -1;
}

// python3-caldav reads the calendar: each object's VEVENTs (UID, RRULE, RECURRENCE-ID) and
// the starts python3-recurring-ical-events expands the object to.
const char kPeer[] = R"(import json, sys, datetime
import caldav, recurring_ical_events
client = caldav.DAVClient(url=sys.argv[1], username=sys.argv[2], password=sys.argv[3])
calendar = [c for c in client.principal().calendars()
            if str(c.url).rstrip('/').endswith('/' + sys.argv[4].lower())][0]
objects = []
for obj in calendar.events():
    cal = obj.icalendar_instance
    events = []
    for e in cal.walk('VEVENT'):
        rid = e.get('recurrence-id')
        events.append({'uid': str(e.get('uid')),
                       'rrule': e['rrule'].to_ical().decode() if 'rrule' in e else '',
                       'rid': rid.dt.strftime('%Y%m%d') if rid else '',
                       'summary': str(e.get('summary', ''))})
    starts = [o['dtstart'].dt.strftime('%Y%m%dT%H%M') for o in
              recurring_ical_events.of(cal).between(datetime.date(2026, 1, 1),
                                                    datetime.date(2030, 1, 1))]
    objects.append({'events': events, 'starts': sorted(starts)})
print(json.dumps(objects))
)";

} // namespace

Q_DECLARE_METATYPE(RecurrenceSettings)

class tst_RepeatSeriesObject final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void repeatGoesAsOneSeries_data();
    void repeatGoesAsOneSeries();
    void copiesChangedOrDeletedAlone();
    void copiesNoRuleCanSayGoAlone();
    void seriesSentBeforeAsEventsStaysSo();
    void brokenOffUploadIsNotDoubled_data();
    void brokenOffUploadIsNotDoubled();
    void laterChangeIsOneWrite();
    void otherClientSeesOneSeries_data();
    void otherClientSeesOneSeries();

private:
    SyncSummary sync(SyncOrganiser& organiser, MassDeletion choice = MassDeletion::Ask);
    // Every object's UID and whether it is a series.
    QStringList objectsOnServer() const;

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<MemoryCalendarServer> m_server;
    SyncICalendarMapping m_mapping;
};

void tst_RepeatSeriesObject::init()
{
    m_env = std::make_unique<TestEnvironment>();
    m_server = std::make_unique<MemoryCalendarServer>();
}

void tst_RepeatSeriesObject::cleanup()
{
    m_server.reset();
    m_env.reset();
}

SyncSummary tst_RepeatSeriesObject::sync(SyncOrganiser& organiser, MassDeletion choice)
{
    CalDavSyncEngine engine(*m_server, m_mapping, organiser.tasks(), organiser.statePath());
    engine.setMassDeletion(choice);
    return engine.run();
}

QStringList tst_RepeatSeriesObject::objectsOnServer() const
{
    QStringList out;
    for (const MemoryCalendarServer::Stored& object : m_server->objects()) {
        const SyncTaskMapping::Parsed parsed = m_mapping.fromCalendarObject(object.data);
        out << parsed.uid + (parsed.series ? QStringLiteral(" series") : QStringLiteral(" event"));
    }
    out.sort();
    return out;
}

void tst_RepeatSeriesObject::repeatGoesAsOneSeries_data()
{
    QTest::addColumn<RecurrenceSettings>("settings");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("rule"); // COUNT: the number of copies

    RecurrenceSettings weekly = repeat(Pattern::Weekly);
    weekly.weeklyDays[2] = true; // Tuesday
    QTest::newRow("weekly for a year") << weekly << "09:00"
                                       << "FREQ=WEEKLY;COUNT=%1;BYDAY=TU;WKST=SU";
    RecurrenceSettings twice = repeat(Pattern::Weekly, "2027-06-30");
    twice.weeklyEvery = 2;
    twice.weeklyDays[1] = twice.weeklyDays[4] = true; // Monday, Thursday
    QTest::newRow("two days every other week")
        << twice << ""
        << "FREQ=WEEKLY;INTERVAL=2;COUNT=%1;BYDAY=MO,TH;WKST=SU";
    RecurrenceSettings monthDay = repeat(Pattern::DaysOfMonth);
    monthDay.monthDays[14] = true; // the 15th
    QTest::newRow("monthly on the 15th") << monthDay << "18:30"
                                         << "FREQ=MONTHLY;COUNT=%1;BYMONTHDAY=15";
    RecurrenceSettings last = repeat(Pattern::DaysOfMonth);
    last.lastDayOfMonth = true;
    QTest::newRow("monthly on the last day") << last << "09:00"
                                             << "FREQ=MONTHLY;COUNT=%1;BYMONTHDAY=-1";
    RecurrenceSettings nth = repeat(Pattern::WeekOfMonth);
    nth.ordinals[RecurrenceSettings::Last] = true;
    nth.weekOfMonthDays[5] = true; // the last Friday
    QTest::newRow("the last Friday of each month") << nth << "16:00"
                                                   << "FREQ=MONTHLY;COUNT=%1;BYDAY=-1FR";
    QTest::newRow("yearly") << repeat(Pattern::Annual, "2036-12-31") << ""
                            << "FREQ=YEARLY;COUNT=%1";
    RecurrenceSettings days = repeat(Pattern::Daily, "2027-03-31");
    days.dailyEvery = 3;
    QTest::newRow("every three days") << days << "07:15"
                                      << "FREQ=DAILY;INTERVAL=3;COUNT=%1";
}

// One object, one write, its rule the dialog's with COUNT; the second sync finds nothing to do
// and another organiser gets the same tasks, linked as one series.
void tst_RepeatSeriesObject::repeatGoesAsOneSeries()
{
    QFETCH(RecurrenceSettings, settings);
    QFETCH(QString, time);
    QFETCH(QString, rule);
    const int tasks = int(Recurrence::generate(settings).size());
    rule = rule.arg(tasks);
    SyncOrganiser here;
    here.addDated(serial("2027-01-04"), QStringLiteral("08:00"), QStringLiteral("Dentist"));
    const QString uid = makeSeries(here, settings, time);
    QCOMPARE(here.tasksText().size(), tasks + 1);
    const int writes = m_server->writes();
    QCOMPARE(sync(here).text(), QStringLiteral("Synced: %1 sent.").arg(tasks + 1));
    QCOMPARE(m_server->writes() - writes, 2);
    QCOMPARE(objectsOnServer().size(), 2);
    QByteArray object;
    for (const MemoryCalendarServer::Stored& stored : m_server->objects())
        if (stored.data.contains(uid.toUtf8()))
            object = stored.data;
    QString text = QString::fromUtf8(object);
    text.replace(QLatin1String("\r\n "), QString());
    QVERIFY2(text.contains(QStringLiteral("\r\nRRULE:") + rule + QStringLiteral("\r\n")),
             qPrintable(text));
    QVERIFY2(!text.contains(QLatin1String("EXDATE")), qPrintable(text));
    QVERIFY(!text.contains(QLatin1String("RECURRENCE-ID")));
    QCOMPARE(sync(here).text(), QStringLiteral("Synced: no changes."));

    SyncOrganiser laptop;
    QCOMPARE(sync(laptop).text(), QStringLiteral("Synced: %1 received.").arg(tasks + 1));
    QCOMPARE(laptop.tasksText(), here.tasksText());
    // Each organiser's link knows the series with every task in it.
    for (SyncOrganiser* organiser : {&here, &laptop}) {
        const SeriesLink link =
            SeriesLink::load(SeriesLink::pathFor(organiser->tasks().storePath()));
        const QList<SeriesLink::Occurrence> linked =
            link.occurrencesOf(organiser->tasks().store(), uid);
        QCOMPARE(linked.size(), tasks);
        for (const SeriesLink::Occurrence& o : linked)
            QVERIFY(o.row > 0);
    }
    QCOMPARE(sync(here).text(), QStringLiteral("Synced: no changes."));
}

// Before the first sync one copy was deleted, one changed alone and one moved alone: an
// EXDATE and two overrides, and the tasks read back as they are.
void tst_RepeatSeriesObject::copiesChangedOrDeletedAlone()
{
    SyncOrganiser here;
    const RecurrenceSettings weekly = tuesdays("2027-03-31");
    const QString uid = makeSeries(here, weekly);
    SeriesEdit edit(here.tasks());
    SeriesEdit::Change remove;
    remove.remove = true;
    QCOMPARE(edit.apply(rowOn(here, "2027-01-19"), remove, SeriesEdit::Scope::One).tasks, 1);
    SeriesEdit::Change later;
    later.time = QStringLiteral("10:30");
    QCOMPARE(edit.apply(rowOn(here, "2027-02-02"), later, SeriesEdit::Scope::One).tasks, 1);
    SeriesEdit::Change move;
    move.days = 1;
    QCOMPARE(edit.apply(rowOn(here, "2027-03-02"), move, SeriesEdit::Scope::One).tasks, 1);
    here.tasks().store().setCell(StoreColumn::Done, rowOn(here, "2027-01-05"),
                                 QStringLiteral("Yes"));
    const QStringList before = here.tasksText();
    QCOMPARE(before.size(), 12);

    QCOMPARE(sync(here).text(), QStringLiteral("Synced: 12 sent."));
    QCOMPARE(objectsOnServer(), QStringList{uid + QStringLiteral(" series")});
    QString text = QString::fromUtf8(m_server->objects().first().data);
    text.replace(QLatin1String("\r\n "), QString());
    QVERIFY2(text.contains(QLatin1String("EXDATE")) && text.contains(QLatin1String("20270119")),
             qPrintable(text));
    QCOMPARE(text.count(QLatin1String("RECURRENCE-ID")), 3);
    QCOMPARE(sync(here).text(), QStringLiteral("Synced: no changes."));
    QCOMPARE(here.tasksText(), before);
    SyncOrganiser laptop;
    QVERIFY(sync(laptop).ok);
    QCOMPARE(laptop.tasksText(), before);
}

// Copies that no one object can say go as events of their own, as before: two copies of one
// date (the 31st that is also the month's last day), and a copy moved alone onto the date of
// another one.
void tst_RepeatSeriesObject::copiesNoRuleCanSayGoAlone()
{
    SyncOrganiser here;
    RecurrenceSettings both = repeat(Pattern::DaysOfMonth, "2027-04-30");
    both.monthDays[30] = true;
    both.lastDayOfMonth = true;
    makeSeries(here, both);
    const int copies = here.tasksText().size();
    QVERIFY(copies > 4);
    QCOMPARE(sync(here).text(), QStringLiteral("Synced: %1 sent.").arg(copies));
    QCOMPARE(objectsOnServer().size(), copies);
    QVERIFY(!objectsOnServer().join(QLatin1Char('\n')).contains(QLatin1String("series")));
    QCOMPARE(sync(here).text(), QStringLiteral("Synced: no changes."));
}

// A series the previous build sent as events of their own stays so: extended here since, its
// new copies go as events too, and none of the old ones is written over or doubled.
void tst_RepeatSeriesObject::seriesSentBeforeAsEventsStaysSo()
{
    SyncOrganiser here;
    const RecurrenceSettings weekly = tuesdays("2027-02-28");
    makeSeries(here, weekly);
    // As the previous build did: every copy an event of its own (the state says so).
    {
        const QString path = SeriesLink::pathFor(here.tasks().storePath());
        QVERIFY(QFile::rename(path, path + QStringLiteral(".kept")));
        QCOMPARE(sync(here).text(), QStringLiteral("Synced: 8 sent."));
        QFile::remove(path);
        QVERIFY(QFile::rename(path + QStringLiteral(".kept"), path));
    }
    const QMap<QString, MemoryCalendarServer::Stored> before = m_server->objects();
    QCOMPARE(before.size(), 8);
    SeriesEdit edit(here.tasks());
    QVERIFY(edit.endOn(rowOn(here, "2027-01-05"), QDate(2027, 3, 31)).tasks > 0);
    const int added = here.tasksText().size() - 8;
    QCOMPARE(added, 5);
    QCOMPARE(sync(here).text(), QStringLiteral("Synced: 5 sent."));
    QCOMPARE(m_server->objects().size(), 13);
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        QCOMPARE(m_server->objects().value(it.key()).data, it->data);
    QVERIFY(!objectsOnServer().join(QLatin1Char('\n')).contains(QLatin1String("series")));
    QCOMPARE(sync(here).text(), QStringLiteral("Synced: no changes."));
}

void tst_RepeatSeriesObject::brokenOffUploadIsNotDoubled_data()
{
    QTest::addColumn<bool>("changedSince");
    QTest::newRow("as it was sent") << false;
    QTest::newRow("one task changed here since") << true;
}

// The series' PUT stored, its answer lost: the next sync finds the object and binds the tasks
// to it (no second object, no doubled task, each task linked once); a task changed here since
// goes into the series as an override.
void tst_RepeatSeriesObject::brokenOffUploadIsNotDoubled()
{
    QFETCH(bool, changedSince);
    SyncOrganiser here;
    const RecurrenceSettings weekly = tuesdays("2027-03-31");
    const QString uid = makeSeries(here, weekly);
    m_server->failAt(3, true); // discovery, the listing, then the series' PUT
    QVERIFY(!sync(here).ok);
    m_server->clearFailure();
    QCOMPARE(objectsOnServer(), QStringList{uid + QStringLiteral(" series")});
    if (changedSince) {
        SeriesEdit edit(here.tasks());
        SeriesEdit::Change later;
        later.time = QStringLiteral("10:30");
        QCOMPARE(edit.apply(rowOn(here, "2027-02-02"), later, SeriesEdit::Scope::One).tasks, 1);
    }
    const QStringList before = here.tasksText();
    QCOMPARE(sync(here).text(), changedSince ? QStringLiteral("Synced: 1 sent.")
                                             : QStringLiteral("Synced: no changes."));
    QCOMPARE(objectsOnServer(), QStringList{uid + QStringLiteral(" series")});
    QCOMPARE(here.tasksText(), before);
    const SeriesLink link = SeriesLink::load(SeriesLink::pathFor(here.tasks().storePath()));
    QCOMPARE(link.occurrencesOf(here.tasks().store(), uid).size(), before.size());
    QCOMPARE(link.memberCount(), before.size());
    QCOMPARE(sync(here).text(), QStringLiteral("Synced: no changes."));
    SyncOrganiser laptop;
    QVERIFY(sync(laptop).ok);
    QCOMPARE(laptop.tasksText(), before);
}

// After it went as one series, a change of "this and all later" tasks is one PUT of that
// series; another organiser gets it.
void tst_RepeatSeriesObject::laterChangeIsOneWrite()
{
    SyncOrganiser here;
    const RecurrenceSettings weekly = tuesdays();
    makeSeries(here, weekly);
    QVERIFY(sync(here).ok);
    SyncOrganiser laptop;
    QVERIFY(sync(laptop).ok);
    SeriesEdit edit(here.tasks());
    SeriesEdit::Change c;
    c.time = QStringLiteral("19:30");
    QCOMPARE(edit.apply(rowOn(here, "2027-07-06"), c, SeriesEdit::Scope::Later).tasks, 26);
    const int writes = m_server->writes();
    const SyncSummary summary = sync(here);
    QVERIFY2(summary.ok, qPrintable(summary.text()));
    QCOMPARE(summary.conflicts, 0);
    QCOMPARE(m_server->writes() - writes, 1);
    QCOMPARE(m_server->objects().size(), 1);
    QCOMPARE(sync(here).text(), QStringLiteral("Synced: no changes."));
    QVERIFY(sync(laptop).ok);
    QCOMPARE(laptop.tasksText(), here.tasksText());
}

// Against Radicale and Xandikos: python3-caldav reads one object, one master with its rule, whose
// expansion gives the tasks' starts; after a change of the later tasks, the same series
// changed.
void tst_RepeatSeriesObject::otherClientSeesOneSeries_data()
{
    QTest::addColumn<bool>("xandikos");
    QTest::newRow("Radicale") << false;
    QTest::newRow("Xandikos") << true;
}

void tst_RepeatSeriesObject::otherClientSeesOneSeries()
{
    QFETCH(bool, xandikos);
    std::unique_ptr<LocalCalDavServer> server;
    if (xandikos)
        server = std::make_unique<XandikosServer>();
    else
        server = std::make_unique<RadicaleServer>();
    LocalCalDavServer& dav = *server;
    if (!dav.available())
        QSKIP(qPrintable(dav.name() + QStringLiteral(" is not installed")));
    if (!QFileInfo::exists(QStringLiteral("/usr/lib/python3/dist-packages/caldav")))
        QSKIP("python3-caldav is not installed");
    QVERIFY(dav.start());
    const CalDavAccount account = dav.account();
    const auto syncWith = [&](SyncOrganiser& organiser) {
        CalDavSyncEngine engine(account, m_mapping, organiser.tasks(), organiser.statePath());
        return engine.run();
    };
    const auto peer = [&] {
        QProcess python;
        python.start(QStringLiteral("/usr/bin/python3"),
                     {QStringLiteral("-c"), QString::fromLatin1(kPeer), dav.url().toString(),
                      account.user, account.password, account.calendar});
        if (!python.waitForFinished(60000) || python.exitCode() != 0)
            qWarning("%s", python.readAllStandardError().constData());
        return QJsonDocument::fromJson(python.readAllStandardOutput()).array();
    };
    const auto startsHere = [](SyncOrganiser& organiser) {
        QStringList out;
        const GridTable& store = organiser.tasks().store();
        for (int r = 1; r < store.rowCount(); ++r)
            out << DateSerial::toDate(RowDate(store, r)).toString(QStringLiteral("yyyyMMdd")) +
                       QLatin1Char('T') + store.cell(StoreColumn::Time, r).remove(QLatin1Char(':'));
        out.sort();
        return out;
    };

    SyncOrganiser here;
    const RecurrenceSettings weekly = tuesdays();
    const QString uid = makeSeries(here, weekly);
    SeriesEdit edit(here.tasks());
    SeriesEdit::Change remove;
    remove.remove = true;
    QCOMPARE(edit.apply(rowOn(here, "2027-03-02"), remove, SeriesEdit::Scope::One).tasks, 1);
    const SyncSummary first = syncWith(here);
    QVERIFY2(first.ok, qPrintable(first.text()));
    QCOMPARE(first.text(), QStringLiteral("Synced: 51 sent."));

    for (int pass = 0; pass < 2; ++pass) {
        const QJsonArray objects = peer();
        QCOMPARE(objects.size(), 1);
        const QJsonObject series = objects.at(0).toObject();
        int masters = 0;
        for (const QJsonValue& e : series.value(QLatin1String("events")).toArray()) {
            QCOMPARE(e.toObject().value(QLatin1String("uid")).toString(), uid);
            if (!e.toObject().value(QLatin1String("rrule")).toString().isEmpty()) {
                ++masters;
                QCOMPARE(e.toObject().value(QLatin1String("rrule")).toString(),
                         QStringLiteral("FREQ=WEEKLY;COUNT=52;BYDAY=TU;WKST=SU"));
            }
        }
        QCOMPARE(masters, 1);
        QStringList theirs;
        for (const QJsonValue& s : series.value(QLatin1String("starts")).toArray())
            theirs << s.toString();
        QCOMPARE(theirs, startsHere(here));
        if (pass == 1)
            break;
        // This and all later tasks from July at half past seven.
        SeriesEdit::Change c;
        c.time = QStringLiteral("19:30");
        QCOMPARE(edit.apply(rowOn(here, "2027-07-06"), c, SeriesEdit::Scope::Later).tasks, 26);
        const SyncSummary again = syncWith(here);
        QVERIFY2(again.ok, qPrintable(again.text()));
        QCOMPARE(again.conflicts, 0);
    }
    QCOMPARE(syncWith(here).text(), QStringLiteral("Synced: no changes."));
}

QTEST_GUILESS_MAIN(tst_RepeatSeriesObject)
#include "tst_RepeatSeriesObject.moc"
