/*
 * Checks how recurring calendar components are expanded and how a single changed or removed
 * occurrence is written back into them. Calendar parses iCalendar text with libical, sorts its
 * events and to-dos into masters and overrides, and turns them into sorted "start summary"
 * strings. Those strings are compared with literal lists, or with what reference() gets from a
 * Python script run over the same file and range. Both sides print local time, so the time zone
 * set before the first test has to hold for this process and for Python. Where the reference is
 * missing, the comparison is skipped, not failed.
 */
#include "importing/ICalendarSeries.h"
#include "importing/ICalendarTask.h"
#include "importing/ICalendarZones.h"
#include "support/Files.h"
#include "support/TestEnvironment.h"

#include <QFileInfo>
#include <QProcess>
#include <QtTest>

#include <ctime>

namespace {

// reference() looks for this exact path and does not search PATH; if the file is absent, the
// comparisons with Python are skipped.
const QString python = QStringLiteral("/usr/bin/python3");

// A parsed calendar and its series: every task component by UID, masters and overrides.
struct Calendar
{
    // root owns the whole tree. masters and overrides hold plain pointers into it, so they must
    // not be used after the Calendar is destroyed.
    explicit Calendar(const QByteArray& text) : root(icalparser_parse_string(text.constData()))
    {
        // Text that cannot be parsed leaves root null and both collections empty. occurrences()
        // then gives an empty list, so a null root has to be checked separately to tell a bad file
        // from an empty range.
        if (!root)
            return;
        zones.addAllOf(root);
        // Only direct children of the root are visited, so a VALARM inside an event is not seen
        // here. The kind check below drops the other children, such as VTIMEZONE.
        for (icalcomponent* c = icalcomponent_get_first_component(root, ICAL_ANY_COMPONENT); c;
             c = icalcomponent_get_next_component(root, ICAL_ANY_COMPONENT)) {
            const icalcomponent_kind kind = icalcomponent_isa(c);
            if (kind != ICAL_VEVENT_COMPONENT && kind != ICAL_VTODO_COMPONENT)
                continue;
            const QString uid = QString::fromUtf8(
                icalproperty_get_uid(icalcomponent_get_first_property(c, ICAL_UID_PROPERTY)));
            // A RECURRENCE-ID makes a component the replacement of one occurrence. It is filed
            // under its UID so that occurrences() can hand it to the master with the same UID,
            // wherever the two stand in the file.
            if (icalcomponent_get_first_property(c, ICAL_RECURRENCEID_PROPERTY))
                overrides[uid].append(c);
            else
                masters.append({uid, c});
        }
    }
    ~Calendar()
    {
        if (root)
            icalcomponent_free(root);
    }
    // "start summary" of every occurrence in the range, in local time, sorted.
    QStringList occurrences(const QDate& from, const QDate& to) const
    {
        QStringList out;
        // The masters drive the expansion: an override whose UID has no master produces no line. A
        // series without overrides gets an empty list from value().
        for (const auto& [uid, master] : masters) {
            const ICalendarSeries::Expansion e =
                ICalendarSeries::expand(master, overrides.value(uid), zones, from, to);
            for (const ICalendarSeries::Occurrence& o : e.occurrences) {
                // The start comes from the expansion, but the text must come from the override
                // where there is one, or a renamed occurrence would be listed under the title of
                // its series.
                icalcomponent* source = o.override ? o.override : master;
                const auto task = ICalendarTask::fromIcal(source, zones);
                // These two forms must match the ones the Python script prints: "2026-03-31" for a
                // whole day, "2026-03-05T18:00" for a time. Only the first line of the notes is
                // kept, since that is where the summary stands.
                out.append((o.dateOnly ? o.start.date().toString(Qt::ISODate)
                                       : o.start.toString(QStringLiteral("yyyy-MM-ddTHH:mm"))) +
                           QLatin1Char(' ') + task->notes.section(QStringLiteral("\r\n"), 0, 0));
            }
        }
        // Occurrences arrive series by series. ISO dates sort by time as plain text, and the
        // script sorts its lines too, so the lists can be compared element by element.
        out.sort();
        return out;
    }
    icalcomponent* root;
    ICalendarZones zones;
    QList<std::pair<QString, icalcomponent*>> masters;
    QHash<QString, QList<icalcomponent*>> overrides;
};

// The same occurrences as python3-recurring-ical-events lists them; nothing, and the reason in
// *why, when it is not installed or cannot read the file.
std::optional<QStringList> reference(const QString& path, const QDate& from, const QDate& to,
                                     QString* why = nullptr)
{
    // *why stays untouched here, and the caller takes an empty reason to mean that the reference
    // is not installed.
    if (!QFileInfo::exists(python))
        return std::nullopt;
    QProcess process;
    // The script gets the path and the two dates as sys.argv[1] to [3]. It asks for one day more
    // than the range, because between() ends before its second date, and then drops lines whose
    // local date lies outside. For a range ending on 2026-03-31 it asks up to 2026-04-01.
    // astimezone() uses the TZ inherited from this process.
    process.start(python, {QStringLiteral("-c"), QStringLiteral(R"(
import sys, datetime, icalendar, recurring_ical_events
cal = icalendar.Calendar.from_ical(open(sys.argv[1], 'rb').read())
a = datetime.date.fromisoformat(sys.argv[2]); b = datetime.date.fromisoformat(sys.argv[3])
out = []
for e in recurring_ical_events.of(cal, components=['VEVENT', 'VTODO']).between(a, b + datetime.timedelta(days=1)):
    s = e.get('DTSTART') or e.get('DUE')
    v = s.dt
    if isinstance(v, datetime.datetime):
        if v.tzinfo is not None:
            v = v.astimezone()
        text = v.strftime('%Y-%m-%dT%H:%M')
    else:
        text = v.isoformat()
    if text[:10] > sys.argv[3] or text[:10] < sys.argv[2]:
        continue
    out.append(text + ' ' + str(e.get('SUMMARY', '')))
for line in sorted(out): print(line)
)"),
                           path, from.toString(Qt::ISODate), to.toString(Qt::ISODate)});
    // A missing Python module also ends here, with a non-zero exit code. The last line of a Python
    // traceback names the exception, so that line alone is passed on as the reason.
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        if (why)
            *why = QString::fromUtf8(process.readAllStandardError()).trimmed().section('\n', -1);
        return std::nullopt;
    }
    // An empty list is a valid answer, meaning no occurrences in the range; only nullopt means
    // that there is no reference.
    return QString::fromUtf8(process.readAllStandardOutput())
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

class tst_ICalendarSeries final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The expected times below are Berlin times. A start at 10:00 in Los Angeles on 6 November
        // 2012 is 18:00 UTC and is listed as 19:00. tzset() makes the C library take up the new
        // TZ.
        qputenv("TZ", "Europe/Berlin");
        tzset();
    }

    void againstRecurringIcalEvents_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::newRow("recur_instances")
            << "icaljs/recur_instances.ics" << QDate(2012, 9, 1) << QDate(2013, 12, 31);
        QTest::newRow("daily_recur")
            << "icaljs/daily_recur.ics" << QDate(2012, 1, 1) << QDate(2013, 1, 1);
        QTest::newRow("multiple_rrules")
            << "icaljs/multiple_rrules.ics" << QDate(2012, 3, 1) << QDate(2012, 8, 1);
        QTest::newRow("yearly whole day")
            << "icaljs/day_long_recur_yearly.ics" << QDate(2012, 1, 1) << QDate(2030, 1, 1);
        QTest::newRow("weekly series")
            << "weekly_series.ics" << QDate(2026, 3, 1) << QDate(2026, 6, 30);
        // The range opens after the series has begun, so COUNT still has to be counted from the
        // first occurrence on 5 March and not from the start of the range.
        QTest::newRow("range inside")
            << "weekly_series.ics" << QDate(2026, 3, 20) << QDate(2026, 3, 31);
    }

    // The occurrences of other projects' series agree with python3-recurring-ical-events.
    void againstRecurringIcalEvents()
    {
        QFETCH(QString, file);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        // The same fixture path goes to both sides, here as bytes and below as a file name for
        // Python.
        const Calendar calendar(fileBytes(fixture(QStringLiteral("importing/") + file)));
        QVERIFY(calendar.root);
        QString why;
        const std::optional<QStringList> expected =
            reference(fixture(QStringLiteral("importing/") + file), from, to, &why);
        if (!expected)
            QSKIP(qPrintable(why.isEmpty() ? QStringLiteral("python3-recurring-ical-events is "
                                                            "not installed")
                                           : QStringLiteral("the reference fails: ") + why));
        // Whole lists are compared, so a missing, an additional or a doubled occurrence fails the
        // row.
        QCOMPARE(calendar.occurrences(from, to), *expected);
    }

    // A moved occurrence replaces the one it names instead of standing beside it; an EXDATE
    // leaves its occurrence out; a multi-day whole-day event starts on its first day.
    void weeklySeries()
    {
        const Calendar calendar(fileBytes(fixture(QStringLiteral("importing/weekly_series.ics"))));
        const QStringList all = calendar.occurrences(QDate(2026, 3, 1), QDate(2026, 6, 30));
        // The rule gives six Thursdays from 5 March to 9 April. 19 March is left out and 26 March
        // has moved to the 27th, which leaves five lines. An occurrence that is left out still
        // uses up one of the COUNT.
        QCOMPARE(all.filter(QStringLiteral("Yoga")),
                 QStringList({"2026-03-05T18:00 Yoga class", "2026-03-12T18:00 Yoga class",
                              "2026-03-27T19:00 Yoga class (moved)", "2026-04-02T18:00 Yoga class",
                              "2026-04-09T18:00 Yoga class"}));
        // Whole-day occurrences carry no time. The day follows the length of the month: 31, 30,
        // 31. The range includes 30 June, so the missing fourth line shows that the series has
        // ended by then.
        QCOMPARE(all.filter(QStringLiteral("rent")),
                 QStringList({"2026-03-31 Pay the rent", "2026-04-30 Pay the rent",
                              "2026-05-31 Pay the rent"}));
        // ical.js's sample: the moved instance of 2 October 2012 shows once, at its new time.
        const Calendar sample(
            fileBytes(fixture(QStringLiteral("importing/icaljs/recur_instances.ics"))));
        // Unreplaced, the occurrence of 2 October at 10:00 in Los Angeles would be listed as
        // 2012-10-02T19:00.
        const QStringList october = sample.occurrences(QDate(2012, 10, 1), QDate(2012, 10, 31));
        QCOMPARE(october, QStringList({"2012-10-03T00:00 Crazy Event Thingy!"}));
        // Its RDATEs (a PERIOD among them) and EXDATEs, and an override named in UTC.
        QCOMPARE(sample.occurrences(QDate(2012, 11, 1), QDate(2013, 2, 28)),
                 QStringList({"2012-11-06T19:00 Crazy Event Thingy!",
                              "2012-11-07T05:00 Crazy Event Thingy!",
                              "2012-11-10T19:00 Crazy Event Thingy!",
                              "2012-11-30T19:00 Crazy Event Thingy!",
                              "2013-01-01T19:00 Crazy Event Thingy!"}));
        // Two RRULEs of one event, each to its UNTIL (the reference reads only one).
        const Calendar two(
            fileBytes(fixture(QStringLiteral("importing/icaljs/multiple_rrules.ics"))));
        // The range runs on to the end of August, past the last expected occurrence, so it is
        // UNTIL that ends the list and not the range.
        const QStringList both = two.occurrences(QDate(2012, 3, 1), QDate(2012, 8, 31));
        // Mondays from 26 March to 23 July and Sundays from 1 April to 29 July are 18 weeks each.
        // If one rule were dropped, only half would remain.
        QCOMPARE(both.size(), 36); // 18 Mondays, 18 Sundays
        QCOMPARE(both.first(), QStringLiteral("2012-03-26T20:00 sahaja <> frashed"));
        QCOMPARE(both.last(), QStringLiteral("2012-07-29T20:00 sahaja <> frashed"));
        // A whole-day EXDATE of a timed series leaves out its day, as ical.js reads it.
        const Calendar daily(
            fileBytes(fixture(QStringLiteral("importing/icaljs/rdate_exdate.ics"))));
        QCOMPARE(daily.occurrences(QDate(2024, 6, 1), QDate(2024, 7, 1)).size(), 3);
    }

    // One occurrence changed or left out is written back into the series' object; the
    // other occurrences and the rule stay, and other programs read the result.
    void writeBack()
    {
        TestEnvironment env(QDateTime(QDate(2026, 3, 1), QTime(9, 0)));
        const QByteArray object = fileBytes(fixture(QStringLiteral("importing/weekly_series.ics")));
        // The occurrence of Thursday 12 March at 18:00 is moved to Friday 13 March at 07:30.
        CalendarTask changed;
        changed.date = QDate(2026, 3, 13);
        changed.time = QTime(7, 30);
        changed.notes = QStringLiteral("Yoga class\r\nin the park");
        // A comma separates values in CATEGORIES, so this single category has to be written as
        // "Health\, Fitness" or it would be read back as two.
        changed.category = QStringLiteral("Health, Fitness");
        changed.done = true;
        // The occurrence is named by the start the rule gives it, not by its new date. The result
        // is the whole object again, and an empty array means failure.
        QByteArray after = ICalendarSeries::withOverride(
            object, QStringLiteral("weekly-class@fixture"), QStringLiteral("20260312T180000"),
            changed, QTimeZone("Europe/Berlin"));
        QVERIFY(!after.isEmpty());
        // This works on the result of the step before, so both changes end up in one object. 26
        // March is the original start of the occurrence that an override had moved to the 27th;
        // excluding it has to remove that override's line as well.
        after = ICalendarSeries::withExdate(after, QStringLiteral("weekly-class@fixture"),
                                            QStringLiteral("20260326T180000"));
        QVERIFY(!after.isEmpty());
        // The rule keeps its COUNT of 6 although one occurrence has been taken out.
        QVERIFY(after.contains("RRULE:FREQ=WEEKLY;COUNT=6"));
        QVERIFY2(after.contains("CATEGORIES:Health\\, Fitness"), after.constData());
        const Calendar back(after);
        // 12 March now shows on the 13th, and neither 26 nor 27 March is left.
        QCOMPARE(back.occurrences(QDate(2026, 3, 1), QDate(2026, 6, 30)).filter("Yoga"),
                 QStringList({"2026-03-05T18:00 Yoga class", "2026-03-13T07:30 Yoga class",
                              "2026-04-02T18:00 Yoga class", "2026-04-09T18:00 Yoga class"}));
        const QString path = env.homeFile(QStringLiteral("after.ics"));
        QVERIFY(writeFileBytes(path, after));
        const std::optional<QStringList> expected =
            reference(path, QDate(2026, 3, 1), QDate(2026, 6, 30));
        if (!expected)
            QSKIP("python3-recurring-ical-events is not installed");
        // Not filtered this time, so the other series in the file must have come through the
        // rewriting unchanged too.
        QCOMPARE(back.occurrences(QDate(2026, 3, 1), QDate(2026, 6, 30)), *expected);
        // An unknown UID gives an empty array, not the object unchanged, so a caller can tell that
        // nothing was written.
        QVERIFY(ICalendarSeries::withOverride(object, QStringLiteral("nobody"),
                                              QStringLiteral("20260312T180000"), changed)
                    .isEmpty());
    }

    void overrideKeepsItsReminders_data()
    {
        QTest::addColumn<QByteArray>("masterAlarm");
        QTest::addColumn<QByteArray>("overrideAlarm");
        QTest::addColumn<bool>("alarm");
        QTest::addColumn<QByteArray>("trigger"); // of the occurrence written; empty: none
        const QByteArray fifteen =
            "BEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:Yoga\r\nTRIGGER:-PT15M\r\n"
            "END:VALARM\r\n";
        // replace() changes the array it is called on, hence the copy.
        const QByteArray five = QByteArray(fifteen).replace("-PT15M", "-PT5M");
        QTest::newRow("the series' reminder")
            << fifteen << QByteArray() << true << QByteArray("TRIGGER:-PT15M");
        QTest::newRow("the occurrence's own")
            << fifteen << five << true << QByteArray("TRIGGER:-PT5M");
        // With no reminder to take over, the alarm is set to the start itself, a trigger of zero
        // seconds.
        QTest::newRow("none before: at the start")
            << QByteArray() << QByteArray() << true << QByteArray("TRIGGER:PT0S");
        // Switching the alarm off removes the reminder of the occurrence, even its own, while the
        // master keeps its 15 minutes.
        QTest::newRow("alarm off") << fifteen << five << false << QByteArray();
    }

    // An occurrence written with its alarm keeps the reminder it had (its own, else the
    // series'); the task only says whether there is one.
    void overrideKeepsItsReminders()
    {
        QFETCH(QByteArray, masterAlarm);
        QFETCH(QByteArray, overrideAlarm);
        QFETCH(bool, alarm);
        QFETCH(QByteArray, trigger);
        TestEnvironment env(QDateTime(QDate(2026, 3, 1), QTime(9, 0)));
        // The alarms are inserted just before END:VEVENT, because a VALARM has to lie inside its
        // event; an empty one adds nothing. The override already moves 12 March from 18:00 to
        // 19:00, so the write below meets an existing override.
        const QByteArray object =
            "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other//EN\r\nBEGIN:VEVENT\r\n"
            "UID:yoga\r\nDTSTAMP:20260101T000000Z\r\nDTSTART:20260305T180000\r\n"
            "RRULE:FREQ=WEEKLY;COUNT=4\r\nSUMMARY:Yoga\r\n" +
            masterAlarm +
            "END:VEVENT\r\nBEGIN:VEVENT\r\nUID:yoga\r\nDTSTAMP:20260101T000000Z\r\n"
            "RECURRENCE-ID:20260312T180000\r\nDTSTART:20260312T190000\r\nSUMMARY:Yoga "
            "late\r\n" +
            overrideAlarm + "END:VEVENT\r\nEND:VCALENDAR\r\n";
        CalendarTask changed;
        changed.date = QDate(2026, 3, 12);
        changed.time = QTime(19, 30);
        changed.notes = QStringLiteral("Yoga later");
        changed.alarm = alarm;
        // The RECURRENCE-ID of 18:00 names the occurrence, not the 19:00 at which it currently
        // starts.
        const QByteArray after = ICalendarSeries::withOverride(
            object, QStringLiteral("yoga"), QStringLiteral("20260312T180000"), changed);
        QVERIFY(!after.isEmpty());
        QString text = QString::fromUtf8(after);
        // Long iCalendar lines are folded with a line break and a space. They are joined again so
        // that whole lines can be compared.
        text.replace(QLatin1String("\r\n "), QString());
        // The two events, the written occurrence the one with a RECURRENCE-ID.
        const QStringList events = text.split(QStringLiteral("BEGIN:VEVENT")).mid(1);
        // Still two events: the new override has taken the place of the old one instead of being
        // added as a third.
        QCOMPARE(events.size(), 2);
        // The order of the two events in the result is left open, so they are told apart by their
        // RECURRENCE-ID.
        const bool first = events.at(0).contains(QLatin1String("RECURRENCE-ID"));
        const QStringList occurrence = events.at(first ? 0 : 1).split(QStringLiteral("\r\n"));
        const QStringList master = events.at(first ? 1 : 0).split(QStringLiteral("\r\n"));
        QVERIFY(occurrence.contains(QLatin1String("SUMMARY:Yoga later")));
        // Comparing the filtered list also fails on a second TRIGGER, as when the series' reminder
        // is added beside the occurrence's own.
        QCOMPARE(occurrence.filter(QLatin1String("TRIGGER")),
                 trigger.isEmpty() ? QStringList() : QStringList{QString::fromLatin1(trigger)});
        // The series keeps its own.
        QCOMPARE(master.filter(QLatin1String("TRIGGER")),
                 masterAlarm.isEmpty() ? QStringList() : QStringList{"TRIGGER:-PT15M"});
    }

    // The rule kept with the tasks, and the RECURRENCE-ID of an override in the master's
    // terms whatever form it was written in.
    void ruleAndIds()
    {
        const Calendar sample(
            fileBytes(fixture(QStringLiteral("importing/icaljs/recur_instances.ics"))));
        icalcomponent* master = sample.masters.first().second;
        const QString rule = ICalendarSeries::ruleText(master);
        // The start comes first and keeps its zone, because the rule and the exclusions that
        // follow are read relative to it.
        QVERIFY(
            rule.startsWith(QLatin1String("DTSTART;TZID=America/Los_Angeles:20121002T100000\n")));
        QVERIFY(rule.contains(QLatin1String("\nRRULE:FREQ=MONTHLY;BYDAY=1TU")));
        QVERIFY(rule.contains(QLatin1String("\nEXDATE;TZID=America/Los_Angeles:20121204T100000")));
        QStringList ids;
        for (icalcomponent* c : sample.overrides.value(sample.masters.first().first))
            ids << ICalendarSeries::recurrenceIdOf(c, master, sample.zones);
        // Both ids are in the master's Los Angeles time without a zone. An id given as 18:00 UTC
        // on 5 November 2012 becomes 10:00, eight hours earlier.
        QCOMPARE(ids, QStringList({"20121002T100000", "20121105T100000"}));
    }
};

// No test needs a window, so a main function without the GUI application is enough.
QTEST_GUILESS_MAIN(tst_ICalendarSeries)
#include "tst_ICalendarSeries.moc"
