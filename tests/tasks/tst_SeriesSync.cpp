// A series change synced to a CalDAV server (Radicale) and read back by another client
// (python3-caldav): a change of the later tasks of a series that came from the server goes
// back as the same one series, its later occurrences changed, in one PUT, not as a calendar
// object per task; another organiser gets the same tasks.
#include "platform/DateSerial.h"
#include "store/SeriesLink.h"
#include "store/StoreTables.h"
#include "support/MemoryCalendarServer.h"
#include "support/RadicaleServer.h"
#include "support/SyncOrganiser.h"
#include "support/TestEnvironment.h"
#include "sync/CalDavClient.h"
#include "sync/CalDavSyncEngine.h"
#include "sync/SyncICalendarMapping.h"
#include "tasks/SeriesEdit.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

#include <memory>

namespace {

// python3-caldav reads the calendar: every VEVENT of every object, and the starts of the
// series as python3-recurring-ical-events expands it.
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
        events.append({'uid': str(e.get('uid')), 'rrule': 'rrule' in e,
                       'rid': rid.dt.strftime('%Y%m%dT%H%M') if rid else '',
                       'start': e['dtstart'].dt.strftime('%Y%m%dT%H%M'),
                       'summary': str(e.get('summary', ''))})
    starts = [o['dtstart'].dt.strftime('%Y%m%dT%H%M') for o in
              recurring_ical_events.of(cal).between(datetime.date(2006, 1, 1),
                                                    datetime.date(2008, 1, 1))]
    objects.append({'events': events, 'starts': sorted(starts)})
print(json.dumps(objects))
)";

} // namespace

class tst_SeriesSync final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void laterTasksGoBackAsTheOneSeries_data();
    void laterTasksGoBackAsTheOneSeries();
    void oneWriteForTheSeries();

private:
    CalDavAccount account() const;
    SyncSummary sync(SyncOrganiser& organiser, MassDeletion choice = MassDeletion::Ask);
    // What python3-caldav finds; empty (and skipped) without it.
    QJsonArray peerObjects();

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<RadicaleServer> m_server;
    SyncICalendarMapping m_mapping;
};

void tst_SeriesSync::init()
{
    m_env = std::make_unique<TestEnvironment>();
    m_server = std::make_unique<RadicaleServer>();
    if (!m_server->available())
        return;
    QVERIFY(m_server->start());
}

void tst_SeriesSync::cleanup()
{
    m_server.reset();
    m_env.reset();
}

CalDavAccount tst_SeriesSync::account() const
{
    return m_server->account();
}

SyncSummary tst_SeriesSync::sync(SyncOrganiser& organiser, MassDeletion choice)
{
    CalDavSyncEngine engine(account(), m_mapping, organiser.tasks(), organiser.statePath());
    engine.setMassDeletion(choice);
    return engine.run();
}

QJsonArray tst_SeriesSync::peerObjects()
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), QString::fromLatin1(kPeer), m_server->url().toString(),
                  account().user, account().password, account().calendar});
    if (!python.waitForFinished(60000) || python.exitCode() != 0) {
        qWarning("%s", python.readAllStandardError().constData());
        return {};
    }
    return QJsonDocument::fromJson(python.readAllStandardOutput()).array();
}

void tst_SeriesSync::laterTasksGoBackAsTheOneSeries_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QStringList>("starts");
    QTest::newRow("time") << "time"
                          << QStringList{"20070102T1800", "20070109T1800", "20070116T1930",
                                         "20070123T1930", "20070130T1930", "20070206T1930"};
    QTest::newRow("move") << "move"
                          << QStringList{"20070102T1800", "20070109T1800", "20070117T1800",
                                         "20070124T1800", "20070131T1800", "20070207T1800"};
    QTest::newRow("delete") << "delete" << QStringList{"20070102T1800", "20070109T1800"};
}

void tst_SeriesSync::laterTasksGoBackAsTheOneSeries()
{
    QFETCH(QString, change);
    QFETCH(QStringList, starts);
    if (!m_server->available())
        QSKIP("radicale is not installed");
    if (!QFileInfo::exists(QStringLiteral("/usr/lib/python3/dist-packages/caldav")))
        QSKIP("python3-caldav is not installed");
    // A weekly series of six made by another program.
    {
        CalDavClient client(account());
        const QUrl url = client.discover().url;
        QCOMPARE(client.put(url, QStringLiteral("choir.ics"),
                            "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Phone//EN\r\n"
                            "BEGIN:VEVENT\r\nUID:choir@example.org\r\nDTSTAMP:20070101T000000Z\r\n"
                            "DTSTART:20070102T180000\r\nDTEND:20070102T193000\r\n"
                            "RRULE:FREQ=WEEKLY;COUNT=6\r\nSUMMARY:Choir\r\nEND:VEVENT\r\n"
                            "END:VCALENDAR\r\n",
                            {}, nullptr),
                 CalDavClient::PutResult::Stored);
    }
    SyncOrganiser here;
    QVERIFY(sync(here).ok);
    QCOMPARE(here.tasksText().size(), 6);

    // The third and every later task, in Orvenda.
    SeriesEdit edit(here.tasks());
    const GridTable& store = here.tasks().store();
    const int third = DateSerial::fromDate(QDate(2007, 1, 16));
    int row = -1;
    for (int r = 1; r < store.rowCount(); ++r)
        if (RowDate(store, r) == third)
            row = r;
    QVERIFY(edit.seriesOf(row));
    QCOMPARE(edit.seriesOf(row)->tasks, 6);
    SeriesEdit::Change c;
    if (change == QLatin1String("time"))
        c.time = QStringLiteral("19:30");
    else if (change == QLatin1String("move"))
        c.days = 1;
    else
        c.remove = true;
    QCOMPARE(edit.apply(row, c, SeriesEdit::Scope::Later).tasks, 4);

    // (Four occurrences left out of six are many of the calendar's tasks: the sync asks
    // first, and the user said yes.)
    const SyncSummary summary = sync(here, c.remove ? MassDeletion::Delete : MassDeletion::Ask);
    QVERIFY2(summary.ok, qPrintable(summary.text()));
    QCOMPARE(summary.conflicts, 0);

    // The other client sees one series: one object, the master with its rule and the later
    // occurrences changed in it; its expansion gives the tasks' new starts.
    const QJsonArray objects = peerObjects();
    QCOMPARE(objects.size(), 1);
    const QJsonObject series = objects.at(0).toObject();
    const QJsonArray events = series.value(QLatin1String("events")).toArray();
    int masters = 0;
    for (const QJsonValue& e : events) {
        QCOMPARE(e.toObject().value(QLatin1String("uid")).toString(),
                 QStringLiteral("choir@example.org"));
        masters += e.toObject().value(QLatin1String("rrule")).toBool() ? 1 : 0;
    }
    QCOMPARE(masters, 1);
    QStringList theirs;
    for (const QJsonValue& s : series.value(QLatin1String("starts")).toArray())
        theirs << s.toString();
    QCOMPARE(theirs, starts);

    // Another organiser takes the same tasks, and a sync after it changes nothing.
    SyncOrganiser laptop;
    QVERIFY(sync(laptop).ok);
    QCOMPARE(laptop.tasksText(), here.tasksText());
    QCOMPARE(sync(here).text(), QStringLiteral("Synced: no changes."));
}

// Against a server that counts its writes: the change of four later tasks is one PUT.
void tst_SeriesSync::oneWriteForTheSeries()
{
    MemoryCalendarServer server;
    server.discover();
    server.putObject(QStringLiteral("choir.ics"),
                     "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Phone//EN\r\n"
                     "BEGIN:VEVENT\r\nUID:choir@example.org\r\nDTSTAMP:20070101T000000Z\r\n"
                     "DTSTART:20070102T180000\r\nRRULE:FREQ=WEEKLY;COUNT=6\r\n"
                     "SUMMARY:Choir\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    SyncOrganiser here;
    auto syncOnce = [&] {
        CalDavSyncEngine engine(server, m_mapping, here.tasks(), here.statePath());
        return engine.run();
    };
    QVERIFY(syncOnce().ok);
    const GridTable& store = here.tasks().store();
    int row = -1;
    for (int r = 1; r < store.rowCount(); ++r)
        if (RowDate(store, r) == DateSerial::fromDate(QDate(2007, 1, 16)))
            row = r;
    SeriesEdit edit(here.tasks());
    SeriesEdit::Change c;
    c.time = QStringLiteral("19:30");
    c.category = QStringLiteral("Music");
    QCOMPARE(edit.apply(row, c, SeriesEdit::Scope::Later).tasks, 4);
    const int before = server.writes();
    QVERIFY(syncOnce().ok);
    QCOMPARE(server.writes() - before, 1);
    QCOMPARE(server.objects().size(), 1);
}

QTEST_GUILESS_MAIN(tst_SeriesSync)
#include "tst_SeriesSync.moc"
