/*
 * Expands recurrence rule texts with SeriesRule and compares the starts with those of
 * python-dateutil or with lists written out by hand. The expansion tests share one path: expand()
 * parses the rule, turns the start and range texts into Moments, calls occurrences() and gives the
 * starts back as ISO text. Further tests keep huge or unending rules within a time and size bound,
 * and check that bad rules are refused with a message, that the text form reads back unchanged and
 * how a moment with an invalid date compares. Without Python or its dateutil module the comparison
 * is skipped.
 */
#include "tasks/SeriesRule.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QtTest>

namespace {

using Moment = SeriesRule::Moment;

// A Moment is a date plus whole seconds since midnight: "2026-01-05T09:00:00" becomes that date
// and 32400. A text with a date alone means second 0 of that day.
Moment at(const QString& text)
{
    const QDateTime dt = QDateTime::fromString(text, Qt::ISODate);
    if (dt.isValid())
        return {dt.date(), dt.time().msecsSinceStartOfDay() / 1000};
    return {QDate::fromString(text, Qt::ISODate), 0};
}

// Gives the same form as Python's isoformat() for whole seconds, such as "2026-01-05T09:00:00", so
// the two lists can be compared as plain strings.
QString textOf(const Moment& m)
{
    return m.date.toString(Qt::ISODate) + QLatin1Char('T') + m.time().toString(Qt::ISODate);
}

// A rule that fails to parse comes back as a single "error: ..." entry, so a comparison with
// expected dates fails and shows the parser's message.
QStringList expand(const QString& rule, const QString& start, const QString& from,
                   const QString& to, QString* shortened = nullptr, bool dateOnly = false)
{
    QString error;
    const std::optional<SeriesRule> parsed = SeriesRule::parse(rule, &error);
    if (!parsed)
        return {QStringLiteral("error: ") + error};
    SeriesRule::Limits limits;
    limits.from = at(from);
    limits.to = at(to);
    // The end of the range is inclusive. A date-only end has second 0 and would cut off its last
    // day after midnight, so it is stretched to 86399, which is 23:59:59.
    limits.to.seconds = limits.to.seconds ? limits.to.seconds : 86399;
    const SeriesRule::Expansion expansion = parsed->occurrences(at(start), dateOnly, limits);
    // An empty text means the expansion was not cut short; otherwise it holds the reason.
    if (shortened)
        *shortened = expansion.shortened;
    QStringList out;
    for (const Moment& m : expansion.starts)
        out.append(textOf(m));
    return out;
}

const QString python = QStringLiteral("/usr/bin/python3");

} // namespace

// Qt Test calls a function ending in _data first to fill a table, then runs the test of the same
// name once for each row of it.
class tst_SeriesRule final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The rows pick rules where a near miss gives other dates. With WKST=SU, "weekly sunday start"
    // gives 4, 6, 18 and 20 January; weeks starting on Monday would give 4, 13, 18 and 27.
    // "monthly 31st" skips short months, which leaves 7 dates in 2026. "count before range" uses
    // up 334 of its 400 occurrences before 1 December, so counting has to begin at the start date
    // and not at the range.
    void againstDateutil_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        // Each rule starts on a date the rule itself gives, so that every reading agrees on
        // DTSTART.
        const QList<std::array<const char*, 5>> rows{
            {"weekly count", "FREQ=WEEKLY;COUNT=10", "2026-01-05T09:00:00", "2026-01-01",
             "2027-01-01"},
            {"weekly two days", "FREQ=WEEKLY;INTERVAL=2;BYDAY=MO,TH;UNTIL=20261231T235959",
             "2026-01-05T08:30:00", "2026-01-01", "2027-06-01"},
            {"weekly sunday start", "FREQ=WEEKLY;INTERVAL=2;BYDAY=SU,TU;WKST=SU",
             "2026-01-04T10:00:00", "2026-01-01", "2026-06-01"},
            {"monthly last day", "FREQ=MONTHLY;BYMONTHDAY=-1;COUNT=14", "2026-01-31T12:00:00",
             "2026-01-01", "2028-01-01"},
            {"monthly 31st", "FREQ=MONTHLY;BYMONTHDAY=31", "2026-01-31T12:00:00", "2026-01-01",
             "2027-01-01"},
            {"monthly second tuesday", "FREQ=MONTHLY;BYDAY=2TU", "2026-01-13T18:00:00",
             "2026-01-01", "2027-01-01"},
            {"monthly last friday", "FREQ=MONTHLY;BYDAY=-1FR;INTERVAL=3", "2026-01-30T18:00:00",
             "2026-01-01", "2029-01-01"},
            {"monthly fifth weekday", "FREQ=MONTHLY;BYDAY=5FR,5MO", "2026-01-30T07:00:00",
             "2026-01-01", "2027-01-01"},
            {"last workday", "FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-1", "2026-01-30T17:00:00",
             "2026-01-01", "2027-01-01"},
            {"yearly", "FREQ=YEARLY", "2026-03-15", "2026-01-01", "2046-01-01"},
            {"yearly leap day", "FREQ=YEARLY", "2024-02-29T09:00:00", "2024-01-01", "2041-01-01"},
            {"thanksgiving", "FREQ=YEARLY;BYMONTH=11;BYDAY=4TH", "2026-11-26T12:00:00",
             "2026-01-01", "2036-01-01"},
            {"yearly 20th monday", "FREQ=YEARLY;BYDAY=20MO", "2026-05-18T09:00:00", "2026-01-01",
             "2031-01-01"},
            {"yearly week 20", "FREQ=YEARLY;BYWEEKNO=20;BYDAY=MO", "2026-05-11T09:00:00",
             "2026-01-01", "2032-01-01"},
            {"yearly day 100 and last", "FREQ=YEARLY;BYYEARDAY=100,-1", "2026-04-10T09:00:00",
             "2026-01-01", "2030-01-01"},
            {"daily weekdays", "FREQ=DAILY;INTERVAL=2;BYDAY=SU,MO,TU,WE,TH,FR",
             "2026-01-01T06:00:00", "2026-01-01", "2026-03-01"},
            {"daily in january", "FREQ=DAILY;BYMONTH=1", "2026-01-01T06:00:00", "2026-01-01",
             "2028-03-01"},
            {"daily two times", "FREQ=DAILY;BYHOUR=9,17;BYMINUTE=0,30;COUNT=20",
             "2026-01-01T09:00:00", "2026-01-01", "2026-03-01"},
            {"hourly", "FREQ=HOURLY;INTERVAL=5;COUNT=30", "2026-01-01T06:00:00", "2026-01-01",
             "2026-03-01"},
            {"hourly filtered", "FREQ=HOURLY;BYHOUR=8,12;BYDAY=MO", "2026-01-05T08:00:00",
             "2026-01-01", "2026-03-01"},
            {"minutely", "FREQ=MINUTELY;INTERVAL=90;UNTIL=20260110T000000", "2026-01-01T00:00:00",
             "2026-01-01", "2026-03-01"},
            {"range in the middle", "FREQ=WEEKLY;BYDAY=WE", "2020-01-01T09:00:00", "2026-06-01",
             "2026-09-01"},
            {"count before range", "FREQ=DAILY;COUNT=400", "2026-01-01T09:00:00", "2026-12-01",
             "2027-12-01"},
        };
        // The first text names the row in the test output; the other four must follow the order of
        // the columns above.
        for (const auto& row : rows)
            QTest::newRow(row[0]) << QString::fromLatin1(row[1]) << QString::fromLatin1(row[2])
                                  << QString::fromLatin1(row[3]) << QString::fromLatin1(row[4]);
    }

    // The occurrences agree with python-dateutil's reading of the same rule.
    void againstDateutil()
    {
        QFETCH(QString, rule);
        QFETCH(QString, start);
        QFETCH(QString, from);
        QFETCH(QString, to);
        if (!QFileInfo::exists(python))
            QSKIP("no python3");
        QProcess process;
        // expand() reads a date-only start as midnight, so Python is given midnight too and both
        // sides begin at the same moment.
        const QString dtstart = start.contains(QLatin1Char('T')) ? start : start + "T00:00:00";
        // The values travel as arguments, so the rule text needs no quoting inside the script.
        // With -c, sys.argv[0] is "-c" and the rule is argv[1]. inc=True keeps occurrences that
        // lie exactly on either end of the range, as the inclusive limits in expand() do.
        process.start(
            python,
            {QStringLiteral("-c"),
             QStringLiteral("import sys\n"
                            "from datetime import datetime as D\n"
                            "from dateutil.rrule import rrulestr\n"
                            "r = rrulestr(sys.argv[1], dtstart=D.fromisoformat(sys.argv[2]))\n"
                            "for d in r.between(D.fromisoformat(sys.argv[3]), "
                            "D.fromisoformat(sys.argv[4]), inc=True): print(d.isoformat())\n"),
             rule, dtstart, from + "T00:00:00", to + "T23:59:59"});
        QVERIFY(process.waitForFinished(30000));
        // A missing module is a reason to skip. Other script errors, such as a rule dateutil
        // rejects, go on to the exit code check and fail the test.
        if (process.exitCode() != 0 &&
            process.readAllStandardError().contains("ModuleNotFoundError"))
            QSKIP("no python3-dateutil");
        QCOMPARE(process.exitCode(), 0);
        const QStringList expected = QString::fromUtf8(process.readAllStandardOutput())
                                         .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Two empty lists would compare as equal and prove nothing, so a row must have at least
        // one date in its range.
        QVERIFY(!expected.isEmpty());
        QCOMPARE(expand(rule, start, from, to), expected);
    }

    // Rules the Repeat dialog's patterns become, each against the dates that pattern makes.
    void dialogPatterns()
    {
        // Every 2 days from a Thursday, Saturdays avoided: dropped, not moved.
        QCOMPARE(
            expand("FREQ=DAILY;INTERVAL=2;BYDAY=SU,MO,TU,WE,TH,FR", "2026-01-01", "2026-01-01",
                   "2026-01-13", nullptr, true),
            QStringList({"2026-01-01T00:00:00", "2026-01-05T00:00:00", "2026-01-07T00:00:00",
                         "2026-01-09T00:00:00", "2026-01-11T00:00:00", "2026-01-13T00:00:00"}));
        // The last day of February, every year from a 29 February.
        QCOMPARE(expand("FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=-1", "2008-02-29", "2008-01-01",
                        "2011-12-31", nullptr, true),
                 QStringList({"2008-02-29T00:00:00", "2009-02-28T00:00:00", "2010-02-28T00:00:00",
                              "2011-02-28T00:00:00"}));
    }

    // A rule that would give a billion occurrences, or that never gives one, ends fast with a
    // bounded result and says why.
    void boundedWork_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("start");
        // An upper bound on the number of starts, not the exact number expected.
        QTest::addColumn<int>("most");
        QTest::addColumn<bool>("shortened");
        QTest::newRow("secondly billion") << "FREQ=SECONDLY;COUNT=1000000000"
                                          << "2026-01-01" << 10000 << true;
        // 9497 days, or 820540800 seconds, pass before the range begins in 2026. That is less than
        // the count of a billion, so the rule still has occurrences inside the range.
        QTest::newRow("secondly from long ago") << "FREQ=SECONDLY;COUNT=1000000000"
                                                << "2000-01-01" << 10000 << true;
        // DTSTART is always the first occurrence, whether the rule gives it or not; the days
        // that cannot match are passed over a day at a time.
        QTest::newRow("never matches") << "FREQ=SECONDLY;BYMONTH=2;BYMONTHDAY=30"
                                       << "2026-01-01" << 1 << false;
        // Nothing in the rule ends it, and the range up to April 2046 holds over ten million
        // minutes.
        QTest::newRow("minutely no end") << "FREQ=MINUTELY"
                                         << "2026-01-01" << 10000 << true;
        // One hour a day gives 3600 starts, so the bound of 10000 is reached on the third day.
        QTest::newRow("secondly in one hour a day") << "FREQ=SECONDLY;BYHOUR=3"
                                                    << "2026-01-01" << 10000 << true;
    }

    void boundedWork()
    {
        QFETCH(QString, rule);
        QFETCH(QString, start);
        QFETCH(int, most);
        QFETCH(bool, shortened);
        QElapsedTimer timer;
        timer.start();
        QString why;
        const QStringList starts = expand(rule, start, "2026-01-01", "2046-04-05", &why);
        // The time covers parsing, expanding and making the texts. On failure the message shows
        // the milliseconds taken.
        QVERIFY2(timer.elapsed() < 3000, qPrintable(QString::number(timer.elapsed())));
        QVERIFY(starts.size() <= most);
        QCOMPARE(!why.isEmpty(), shortened);
    }

    void parseErrors_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::newRow("no freq") << "COUNT=3";
        QTest::newRow("bad freq") << "FREQ=SOMETIMES";
        QTest::newRow("bad day") << "FREQ=WEEKLY;BYDAY=XX";
        QTest::newRow("count and until") << "FREQ=DAILY;COUNT=2;UNTIL=20260101";
        QTest::newRow("zero interval") << "FREQ=DAILY;INTERVAL=0";
        QTest::newRow("month 13") << "FREQ=YEARLY;BYMONTH=13";
        QTest::newRow("rscale") << "RSCALE=HEBREW;FREQ=YEARLY";
    }

    // A refused rule must do both: return no value and fill in the error text, which expand()
    // relies on for its "error: " entry.
    void parseErrors()
    {
        QFETCH(QString, rule);
        QString error;
        QVERIFY(!SeriesRule::parse(rule, &error));
        QVERIFY(!error.isEmpty());
    }

    // The text form reads back as the same rule.
    void textRoundTrip()
    {
        // The parts stand in the order toText() writes them, since the result is compared letter
        // by letter. The samples also hold the forms easily lost on the way: a numbered weekday
        // (-1FR), an UNTIL in UTC with its Z, and an UNTIL with a date alone.
        for (const char* text : {"FREQ=WEEKLY;INTERVAL=2;COUNT=10;BYDAY=MO,-1FR;WKST=SU",
                                 "FREQ=MONTHLY;UNTIL=20261231T100000Z;BYMONTHDAY=1,-1;BYSETPOS=-1",
                                 "FREQ=YEARLY;UNTIL=20300101;BYMONTH=2;BYMONTHDAY=-1"}) {
            const auto rule = SeriesRule::parse(QString::fromLatin1(text));
            QVERIFY(rule);
            QCOMPARE(rule->toText(), QString::fromLatin1(text));
            // Equal text alone would not show that the parsed values are equal, so the reparsed
            // rule is compared as well.
            QCOMPARE(SeriesRule::parse(rule->toText()), rule);
        }
    }

    // A moment of a day that does not exist (a RECURRENCE-ID of 1013-01-63) matches no real
    // moment and lies before all of them.
    void momentOfNoDay()
    {
        // QDate has no 63 January, so this date is invalid. The seconds are the same 64800 (18:00)
        // in the three moments, which leaves the date alone to decide each comparison.
        const SeriesRule::Moment none{QDate(1013, 1, 63), 64800};
        // Julian day 0 is a valid QDate far before any real task, so an invalid date must sort
        // below even this one.
        const SeriesRule::Moment first{QDate::fromJulianDay(0), 64800};
        QVERIFY(!(none == first));
        QVERIFY(none < first);
        const SeriesRule::Moment later{QDate(2026, 3, 19), 64800};
        QVERIFY(none < later);
    }
};

QTEST_GUILESS_MAIN(tst_SeriesRule)
#include "tst_SeriesRule.moc"
