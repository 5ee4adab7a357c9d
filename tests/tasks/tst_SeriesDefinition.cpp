/*
 * Checks that a series held as iCalendar text (DTSTART, RRULE, EXDATE, RDATE) keeps its meaning
 * when it is split, moved, ended, thinned out or started earlier. Each test parses rule text,
 * applies one or more operations and expands the result with datesOf, which gives ISO texts to
 * compare. For split series the expected dates come from shifting the old dates one by one, so
 * they don't depend on how tail builds its rule. The new text is then also given to a python
 * iCalendar reader, where one is installed, as a second opinion.
 */
#include "tasks/SeriesDefinition.h"

#include <QFileInfo>
#include <QProcess>
#include <QtTest>

namespace {

using Moment = SeriesDefinition::Moment;

Moment at(const QString& text)
{
    const QDateTime dt = QDateTime::fromString(text, Qt::ISODate);
    // Seconds count from midnight, so 09:00:00 becomes 32400. A text with only a date ends up with
    // 0 seconds.
    if (dt.isValid())
        return {dt.date(), dt.time().msecsSinceStartOfDay() / 1000};
    return {QDate::fromString(text, Qt::ISODate), 0};
}

QString textOf(const Moment& m, bool dateOnly)
{
    return dateOnly
               ? m.date.toString(Qt::ISODate)
               : m.date.toString(Qt::ISODate) + QLatin1Char('T') + m.time().toString(Qt::ISODate);
}

QStringList datesOf(const SeriesDefinition& d, const QString& from = QStringLiteral("2000-01-01"),
                    const QString& to = QStringLiteral("2040-12-31"))
{
    QStringList out;
    Moment end = at(to);
    // 86399 is 23:59:59, so occurrences at any time of the last day are still inside the window.
    // The default window covers the years 2000 to 2040, as does the query in the python script.
    end.seconds = 86399;
    for (const Moment& m : d.occurrences(at(from), end).moments)
        out.append(textOf(m, d.form() == SeriesDefinition::Form::Date));
    return out;
}

QStringList moved(const QStringList& dates, int days, int seconds, bool dateOnly)
{
    QStringList out;
    for (const QString& d : dates) {
        const Moment m = at(d);
        // Moments are shifted as plain seconds with 86400 to a day and no time zone, so a clock
        // time stays the same across a summer time change. The cast to qint64 keeps the product
        // from overflowing an int.
        out.append(textOf(Moment::of(m.value() + qint64(days) * 86400 + seconds), dateOnly));
    }
    return out;
}

const QString python = QStringLiteral("/usr/bin/python3");

// The occurrences python-recurring-ical-events reads from the rule lines as a VEVENT's.
std::optional<QStringList> readByRecurringIcalEvents(const QString& rule, bool* skipped)
{
    *skipped = false;
    // Two outcomes share nullopt: with *skipped set, python or one of its modules is absent and
    // the comparison can't be made; without it, the run timed out or failed, which the caller
    // treats as a test failure.
    if (!QFileInfo::exists(python)) {
        *skipped = true;
        return std::nullopt;
    }
    const QString calendar =
        QStringLiteral("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//t//t//EN"
                       "\r\nBEGIN:VEVENT\r\nUID:t@x\r\nDTSTAMP:20260101T000000Z"
                       "\r\nSUMMARY:t\r\n") +
        QString(rule).replace(QLatin1Char('\n'), QLatin1String("\r\n")) +
        QStringLiteral("\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    QProcess process;
    // The script drops the zone before printing, so that zoned and UTC times have the same form as
    // those from textOf. It tests for datetime first because datetime is a subclass of date.
    process.start(python, {QStringLiteral("-c"),
                           QStringLiteral("import sys, datetime, icalendar, recurring_ical_events\n"
                                          "cal = icalendar.Calendar.from_ical(sys.stdin.read())\n"
                                          "for e in recurring_ical_events.of(cal).between("
                                          "datetime.date(2000, 1, 1), datetime.date(2041, 1, 1)):\n"
                                          "    d = e['DTSTART'].dt\n"
                                          "    if isinstance(d, datetime.datetime):\n"
                                          "        print(d.replace(tzinfo=None).isoformat())\n"
                                          "    else:\n"
                                          "        print(d.isoformat())\n")});
    process.write(calendar.toUtf8());
    // sys.stdin.read() returns only at end of input, so without closing the channel the script
    // would wait until the timeout.
    process.closeWriteChannel();
    if (!process.waitForFinished(60000))
        return std::nullopt;
    if (process.exitCode() != 0) {
        *skipped = process.readAllStandardError().contains("ModuleNotFoundError");
        return std::nullopt;
    }
    return QString::fromUtf8(process.readAllStandardOutput())
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

class tst_SeriesDefinition final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A rule that was not changed is written back as it came, folding and all.
    void unchangedTextStays()
    {
        const QString text = QStringLiteral("DTSTART;TZID=Europe/Berlin:20260105T090000\n"
                                            "RRULE:FREQ=WEEKLY;BYDAY=MO;COUNT=5\n"
                                            "EXDATE;TZID=Europe/Berlin:20260112T090000");
        const SeriesDefinition d = SeriesDefinition::parse(text);
        QCOMPARE(d.toText(), text);
        QCOMPARE(d.form(), SeriesDefinition::Form::Zoned);
        // COUNT=5 covers 5 January to 2 February. The excluded 12 January still uses up one of the
        // five, so four dates are left and none is added at the end.
        QCOMPARE(datesOf(d), (QStringList{"2026-01-05T09:00:00", "2026-01-19T09:00:00",
                                          "2026-01-26T09:00:00", "2026-02-02T09:00:00"}));
        QCOMPARE(d.idOf(at("2026-01-19T09:00:00")), QStringLiteral("20260119T090000"));
        // A UTC RECURRENCE-ID of it is read in the series' zone.
        QCOMPARE(d.momentOf(QStringLiteral("20260119T080000Z"))->seconds, 9 * 3600);
    }

    // The later part of a series, moved by days and a time: its own rule says the same dates
    // as the old one moved, whether the rule can be moved (a weekday, a day of the month) or
    // must become dates; other readers agree.
    void tailSaysTheMovedDates_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("days");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<bool>("keepsRule");
        QTest::newRow("weekly, one day on")
            << "DTSTART;VALUE=DATE:20260105\nRRULE:FREQ=WEEKLY;INTERVAL=1;BYDAY=MO;WKST=SU;"
               "UNTIL=20261228"
            << "2026-03-02" << 1 << 0 << true;
        QTest::newRow("weekly, not moved")
            << "DTSTART;VALUE=DATE:20260105\nRRULE:FREQ=WEEKLY;BYDAY=MO,TH;UNTIL=20261228\n"
               "EXDATE;VALUE=DATE:20260305,20260108"
            << "2026-03-02" << 0 << 0 << true;
        // The dates 3, 11 and 17 January become 4, 12 and 18. If weeks still began on Sunday, the
        // 4th and the 12th would fall in neighbouring weeks, which a fortnightly rule can't give;
        // the week start has to move along with the weekdays.
        QTest::newRow("fortnightly weekend across the week start")
            << "DTSTART;VALUE=DATE:20260103\nRRULE:FREQ=WEEKLY;INTERVAL=2;BYDAY=SA,SU;WKST=SU;"
               "UNTIL=20261231"
            << "2026-01-03" << 1 << 0 << true;
        QTest::newRow("monthly last day, a day on: the 1st")
            << "DTSTART;VALUE=DATE:20260131\nRRULE:FREQ=MONTHLY;INTERVAL=1;BYMONTHDAY=-1;"
               "UNTIL=20271231"
            << "2026-04-30" << 1 << 0 << true;
        // 28 February becomes the 26th and 31 March the 29th. Both are third from the end of their
        // month, so one negative month day still describes them.
        QTest::newRow("monthly last day, two days back")
            << "DTSTART;VALUE=DATE:20260131\nRRULE:FREQ=MONTHLY;BYMONTHDAY=-1;COUNT=24"
            << "2026-02-28" << -2 << 0 << true;
        // 31 March and 31 May move to 1 April and 1 June, but April has no 31st and so nothing
        // falls on 1 May. A rule for the 1st would add such dates, which is why a list is needed.
        QTest::newRow("monthly 31st, a day on: dates")
            << "DTSTART;VALUE=DATE:20260131\nRRULE:FREQ=MONTHLY;BYMONTHDAY=31;UNTIL=20271231"
            << "2026-03-31" << 1 << 0 << false;
        // The day after a second Tuesday isn't always the second Wednesday: July 2026 starts on a
        // Wednesday, so Tuesday the 14th moves to the 15th, the third Wednesday.
        QTest::newRow("second tuesday, a day on: dates")
            << "DTSTART;VALUE=DATE:20260113\nRRULE:FREQ=MONTHLY;BYDAY=2TU;UNTIL=20270101"
            << "2026-05-12" << 1 << 0 << false;
        // Four of the ten dates, 5 to 26 January, lie before the split, so the later part must
        // count six.
        QTest::newRow("count left") << "DTSTART;VALUE=DATE:20260105\nRRULE:FREQ=WEEKLY;COUNT=10"
                                    << "2026-02-02" << 7 << 0 << true;
        // The last occurrence is at 07:00 UTC, 09:00 in Berlin's summer time. UNTIL has to move
        // with the hour, or the date of 29 June would be lost.
        QTest::newRow("zoned, an hour later")
            << "DTSTART;TZID=Europe/Berlin:20260105T090000\nRRULE:FREQ=WEEKLY;BYDAY=MO;"
               "UNTIL=20260629T070000Z\nEXDATE;TZID=Europe/Berlin:20260413T090000"
            << "2026-03-02T09:00:00" << 0 << 3600 << true;
        QTest::newRow("utc, two days on")
            << "DTSTART:20260105T080000Z\nRRULE:FREQ=DAILY;INTERVAL=3;COUNT=40"
            << "2026-01-17T08:00:00" << 2 << 0 << true;
        QTest::newRow("daily weekdays, a day back")
            << "DTSTART;VALUE=DATE:20260105\nRRULE:FREQ=DAILY;INTERVAL=1;BYDAY=MO,TU,WE,TH,FR;"
               "UNTIL=20260601"
            << "2026-02-02" << -1 << 0 << true;
    }
    void tailSaysTheMovedDates()
    {
        QFETCH(QString, rule);
        QFETCH(QString, from);
        QFETCH(int, days);
        QFETCH(int, seconds);
        QFETCH(bool, keepsRule);
        const SeriesDefinition whole = SeriesDefinition::parse(rule);
        QVERIFY(whole.isExpandable());
        const bool dateOnly = whole.form() == SeriesDefinition::Form::Date;
        const QStringList later = datesOf(whole, from);
        QVERIFY(!later.isEmpty());
        const SeriesDefinition part = whole.tail(at(from), days, seconds);
        QCOMPARE(datesOf(part), moved(later, days, seconds, dateOnly));
        QCOMPARE(part.hasRule(), keepsRule);
        // The part is either a rule or a list of dates, never a mixture of the two.
        QCOMPARE(part.toText().contains(QLatin1String("RDATE")), !keepsRule);

        // The part, and the old series ended before it, read the same in python's reader.
        SeriesDefinition head = whole;
        // One second before the split is enough to keep the occurrence at the split out of the
        // head; for whole days it is 23:59:59 of the day before.
        head.endAt(Moment::of(at(from).value() - 1));
        QStringList before = datesOf(whole);
        // The expected head is the whole list without as many dates from its end as the tail took,
        // so no date may be lost or appear in both parts. It is empty when the split is at the
        // first occurrence.
        before = before.mid(0, before.size() - later.size());
        QCOMPARE(datesOf(head), before);
        bool skipped = false;
        const auto theirs = readByRecurringIcalEvents(part.toText(), &skipped);
        // The skip comes after the checks that need no python, so these run on a machine without
        // it too.
        if (skipped)
            QSKIP("no python3-recurring-ical-events");
        QVERIFY(theirs);
        QCOMPARE(*theirs, datesOf(part));
        if (!before.isEmpty()) {
            const auto theirHead = readByRecurringIcalEvents(head.toText(), &skipped);
            QVERIFY(theirHead);
            QCOMPARE(*theirHead, before);
        }
    }

    // A deleted occurrence becomes an EXDATE; an end moves UNTIL both ways and turns COUNT
    // into UNTIL.
    void exdateAndEnd()
    {
        SeriesDefinition d = SeriesDefinition::parse(
            QStringLiteral("DTSTART;VALUE=DATE:20260105\nRRULE:FREQ=WEEKLY;BYDAY=MO;COUNT=6"));
        // The six Mondays run to 9 February, and five remain: an excluded date isn't made up for
        // by a later one.
        d.addExdate(at("2026-01-19"));
        QCOMPARE(datesOf(d), (QStringList{"2026-01-05", "2026-01-12", "2026-01-26", "2026-02-02",
                                          "2026-02-09"}));
        d.endAt(at("2026-01-27"));
        QCOMPARE(datesOf(d), (QStringList{"2026-01-05", "2026-01-12", "2026-01-26"}));
        QVERIFY(d.toText().contains(QLatin1String("UNTIL=20260127")));
        QVERIFY(!d.toText().contains(QLatin1String("COUNT")));
        // Moving the end out again reaches 16 February, beyond the last date of the old count.
        // Seven Mondays less the excluded 19 January make six.
        d.endAt(at("2026-02-16"));
        QCOMPARE(datesOf(d).size(), 6);
        // A zoned series ends at a UTC UNTIL.
        SeriesDefinition zoned = SeriesDefinition::parse(
            QStringLiteral("DTSTART;TZID=Europe/Berlin:20260105T090000\nRRULE:FREQ=DAILY"));
        // 23:59:59 in Berlin is 22:59:59 UTC in January. The daily series then keeps the 5th, 6th
        // and 7th.
        zoned.endAt(at("2026-01-07T23:59:59"));
        QVERIFY2(zoned.toText().contains(QLatin1String("UNTIL=20260107T225959Z")),
                 qPrintable(zoned.toText()));
        QCOMPARE(datesOf(zoned).size(), 3);
    }

    // The task a Repeat was made from joins its series: the rule starts on its day when that is
    // one of the rule's days, else the day is an RDATE.
    void startingEarlier_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("earlier");
        QTest::addColumn<QString>("startsThere");
        QTest::newRow("weekly on its weekday")
            << "DTSTART;VALUE=DATE:20260112\nRRULE:FREQ=WEEKLY;INTERVAL=1;BYDAY=MO;WKST=SU;"
               "UNTIL=20261228"
            << "2026-01-05"
            << "DTSTART;VALUE=DATE:20260105";
        QTest::newRow("weekly on another day")
            << "DTSTART;VALUE=DATE:20260108\nRRULE:FREQ=WEEKLY;BYDAY=MO,TH;UNTIL=20261228"
            << "2026-01-07"
            << "RDATE;VALUE=DATE:20260107";
        // With the start a year earlier, COUNT has to grow from 10 to 11, or the last anniversary
        // would drop out.
        QTest::newRow("ten years") << "DTSTART;VALUE=DATE:20270315\nRRULE:FREQ=YEARLY;COUNT=10"
                                   << "2026-03-15"
                                   << "COUNT=11";
        // 5 January is a Monday, but starting there would shift the two-week rhythm to the 19th
        // and lose the 12th and 26th, so the day is added by itself.
        QTest::newRow("fortnightly, an odd week before")
            << "DTSTART;VALUE=DATE:20260112\nRRULE:FREQ=WEEKLY;INTERVAL=2;BYDAY=MO;UNTIL=20261228"
            << "2026-01-05"
            << "RDATE;VALUE=DATE:20260105";
    }
    void startingEarlier()
    {
        QFETCH(QString, rule);
        QFETCH(QString, earlier);
        QFETCH(QString, startsThere);
        const SeriesDefinition d = SeriesDefinition::parse(rule);
        const SeriesDefinition joined = d.startingEarlier(at(earlier));
        QVERIFY2(joined.toText().contains(startsThere), qPrintable(joined.toText()));
        // Whichever way the day joins, it must come first and the old dates must all stay as they
        // were.
        QCOMPARE(datesOf(joined), QStringList{earlier} + datesOf(d));
    }
};

QTEST_GUILESS_MAIN(tst_SeriesDefinition)
#include "tst_SeriesDefinition.moc"
