// The sync's task form: canonical() must give the same for a task and for what it reads back
// as after a trip through its calendar object, for every text (the sync matches tasks by it),
// and change nothing more.
#include "support/TestEnvironment.h"
#include "sync/SyncICalendarMapping.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QtTest>

namespace {

// Makes a task whose three texts vary while the rest stays fixed: the day is 39083, which is
// 2007-01-01 in the day count used here (46392 further down is 2027-01-05, 7309 days later), and
// the alarm is set. The kind is left at its default; a test that wants a to-do sets it afterwards.
SyncTask dated(const QString& time, const QString& category, const QString& notes)
{
    SyncTask task;
    task.date = 39083;
    task.time = time;
    task.category = category;
    task.notes = notes;
    task.alarm = true;
    return task;
}

} // namespace

// QtTest calls a slot's _data partner first and then runs the slot once for each row it added. A
// slot without such a partner runs once, so the random texts and the zone rules loop over their
// cases themselves.
class tst_SyncICalendarMapping final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void canonicalIsTheTripThroughAnObject_data();
    void canonicalIsTheTripThroughAnObject();
    void canonicalOfRandomTexts();
    void utcTimesCarryNoZoneName_data();
    void utcTimesCarryNoZoneName();
    void zoneRulesFromTheObjectsDayOn();

private:
    void verifyCanonical(const SyncTask& task);

    SyncICalendarMapping m_mapping;
};

// Writes the task as a calendar object, reads that back, and compares the canonical forms of the
// two. A failed check returns from this helper only, not from the slot that called it, so a caller
// that loops has to ask QTest::currentTestFailed() itself.
void tst_SyncICalendarMapping::verifyCanonical(const SyncTask& task)
{
    const SyncTaskMapping::Parsed back =
        m_mapping.fromCalendarObject(m_mapping.toCalendarObject(task, QStringLiteral("u1"), {}));
    QVERIFY(back.ok);
    const SyncTask canonical = m_mapping.canonical(task);
    // Percent-encodes the texts for the failure message, because many cases differ only in blanks,
    // CR, LF or control characters, which would not show in a log. The encoded text is plain
    // ASCII, so fromLatin1() loses nothing.
    const auto show = [](const SyncTask& t) {
        return QString::fromLatin1(
            (t.time + QLatin1Char('|') + t.category + QLatin1Char('|') + t.notes)
                .toUtf8()
                .toPercentEncoding());
    };
    // The task read back is made canonical as well before it is compared. The object may thus hold
    // a text in another form than the task did, as long as both come down to the same canonical
    // one.
    QVERIFY2(m_mapping.canonical(back.task) == canonical,
             qPrintable(show(task) + QStringLiteral(" -> ") + show(canonical) +
                        QStringLiteral(", read back ") + show(back.task)));
    // canonical() applied to its own result must change nothing. If a second pass still altered
    // something, a task would match or not depending on how often it had been through the
    // function.
    QVERIFY2(m_mapping.canonical(canonical) == canonical,
             qPrintable(show(canonical) + QStringLiteral(" -> ") +
                        show(m_mapping.canonical(canonical))));
}

// The rows take the texts an iCalendar object is most likely to alter: separators, the escape
// character, blanks at the edges, the kinds of line end, and characters outside ASCII. Each row is
// used twice, for the default kind of task and for a to-do.
void tst_SyncICalendarMapping::canonicalIsTheTripThroughAnObject_data()
{
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("notes");
    QTest::newRow("plain") << QStringLiteral("09:00") << QStringLiteral("Work")
                           << QStringLiteral("Dentist\r\nbring the card");
    QTest::newRow("time as typed") << QStringLiteral("9:00 AM") << QString() << QStringLiteral("x");
    QTest::newRow("no time that reads")
        << QStringLiteral("soon") << QString() << QStringLiteral("x");
    // In iCalendar a comma divides the values of CATEGORIES, so one inside a name has to be
    // escaped, or "Health, Fitness" would read back as two categories.
    QTest::newRow("category with a comma")
        << QString() << QStringLiteral("Health, Fitness") << QStringLiteral("Run");
    // The C++ literal is the text a;b\c with a single backslash. Semicolon and backslash both need
    // escaping in an iCalendar text value, and the escaping has to be undone exactly once on
    // reading.
    QTest::newRow("category with ; and \\")
        << QString() << QStringLiteral("a;b\\c") << QStringLiteral("Run");
    QTest::newRow("blanks around")
        << QString() << QStringLiteral(" Work\t") << QStringLiteral("  Dentist ");
    // iCalendar text has a single escape for a line break, so whether it was CR LF, LF or CR
    // cannot be told after the trip. This row and those with LF only and CR only hold canonical()
    // to the same choice as the reader.
    QTest::newRow("notes end in CR LF") << QString() << QString() << QStringLiteral("Dentist\r\n");
    QTest::newRow("blank description") << QString() << QString() << QStringLiteral("Dentist\r\n ");
    QTest::newRow("LF only") << QString() << QString() << QStringLiteral("a\nb\nc");
    QTest::newRow("CR only") << QString() << QString() << QStringLiteral("a\rb");
    QTest::newRow("empty first line") << QString() << QString() << QStringLiteral("\r\nb");
    QTest::newRow("blank lines inside")
        << QString() << QString() << QStringLiteral("a\r\n\r\n  b  \r\n");
    QTest::newRow("tab inside") << QString() << QString() << QStringLiteral("a\tb");
    // The letter after \x01 must not be a hex digit: C++ takes as many hex digits as follow, so
    // "\x01b" would be the one character 0x1b. The z ends the escape.
    QTest::newRow("control character") << QString() << QString() << QStringLiteral("a\x01z");
    QTest::newRow("non-Latin") << QString() << QStringLiteral("Здоровье")
                               << QStringLiteral("Zahnarzt 🦷\r\nÄrztehaus");
    QTest::newRow("empty") << QString() << QString() << QString();
}

void tst_SyncICalendarMapping::canonicalIsTheTripThroughAnObject()
{
    TestEnvironment env;
    QFETCH(QString, time);
    QFETCH(QString, category);
    QFETCH(QString, notes);
    verifyCanonical(dated(time, category, notes));
    // The same texts again as a to-do. Date, time and alarm stay set, so canonical() has to treat
    // them for a to-do just as the trip through the object does.
    SyncTask todo = dated(time, category, notes);
    todo.kind = SyncTask::Kind::Todo;
    verifyCanonical(todo);
}

void tst_SyncICalendarMapping::canonicalOfRandomTexts()
{
    TestEnvironment env;
    // A fixed seed, so that a failing text turns up again when the same build is run again.
    QRandomGenerator random(7);
    // CR and LF are there singly and as a pair, so random neighbours also form mixes such as CR CR
    // LF. The emoji is two UTF-16 units and four UTF-8 bytes, which shows up any step that cuts a
    // character in half.
    const QList<QString> pieces{QStringLiteral("a"),    QStringLiteral("Bö"),  QStringLiteral(" "),
                                QStringLiteral("\t"),   QStringLiteral("\r"),  QStringLiteral("\n"),
                                QStringLiteral("\r\n"), QStringLiteral(","),   QStringLiteral(";"),
                                QStringLiteral("\\"),   QStringLiteral(":"),   QStringLiteral("\""),
                                QStringLiteral("😀"),    QStringLiteral("\x7f")};
    // Joins 0 to most pieces, since bounded(most + 1) excludes its upper end. The count is of
    // pieces and not of characters: text(8) can be empty or up to 16 UTF-16 units long, as some
    // pieces have two.
    const auto text = [&](int most) {
        QString out;
        const int length = random.bounded(most + 1);
        for (int i = 0; i < length; ++i)
            out += pieces.at(random.bounded(int(pieces.size())));
        return out;
    };
    const QStringList times{QString(), QStringLiteral("00:00"), QStringLiteral("7:05 PM"),
                            QStringLiteral(" 23:59 ")};
    // Stops at the first failure. verifyCanonical() cannot leave this loop by itself, and without
    // the second condition one fault could be reported up to 2000 times.
    for (int i = 0; i < 2000 && !QTest::currentTestFailed(); ++i)
        verifyCanonical(dated(times.at(random.bounded(int(times.size()))), text(4), text(8)));
}

void tst_SyncICalendarMapping::utcTimesCarryNoZoneName_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QByteArray>("start"); // of the object on the server; empty: none
    QTest::addColumn<bool>("series");
    // Two zones with nine rows each: one new task, then four ways to write the start, each as a
    // single event and as a series. Etc/UTC makes local time and UTC agree; in Berlin 09:00 UTC is
    // 10:00 on that January day, so a mix-up of the two shows.
    for (const char* zone : {"Etc/UTC", "Europe/Berlin"}) {
        const QByteArray z(zone);
        QTest::addRow("%s, a new task", zone) << z << QByteArray() << false;
        for (const char* start :
             {"DTSTART:20270105T090000Z", "DTSTART;TZID=Etc/UTC:20270105T090000",
              "DTSTART;TZID=Etc/UTC:20270105T090000Z", "DTSTART;TZID=UTC:20270105T090000Z"}) {
            QTest::addRow("%s, an event %s", zone, start) << z << QByteArray(start) << false;
            QTest::addRow("%s, a series %s", zone, start) << z << QByteArray(start) << true;
        }
    }
}

// A time in UTC (a value ending in "Z") is written without a zone name: RFC 5545 allows no
// TZID beside it. Another program's object that has both is read as UTC (the "Z" holds) and
// written back in the plain form; the task reads back at the time it was given.
void tst_SyncICalendarMapping::utcTimesCarryNoZoneName()
{
    QFETCH(QByteArray, zone);
    QFETCH(QByteArray, start);
    QFETCH(bool, series);
    const QByteArray tz = qgetenv("TZ");
    qputenv("TZ", zone);
    tzset();
    // QVERIFY and QCOMPARE return from the slot when they fail, so the zone is put back by a guard
    // that runs on every way out. tzset() has to follow each change, as it makes the C library
    // read TZ again.
    const auto restore = qScopeGuard([&] {
        qputenv("TZ", tz);
        tzset();
    });
    // The end is made from the start: mid(7) drops the word DTSTART and keeps parameters and
    // value, and T09 becomes T10. "DTSTART;TZID=UTC:20270105T090000Z" gives
    // "DTEND;TZID=UTC:20270105T100000Z", so both ends have the same form.
    const QByteArray previous =
        start.isEmpty()
            ? QByteArray()
            : "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other//EN\r\nBEGIN:VEVENT\r\n"
              "UID:u1\r\nDTSTAMP:20070101T000000Z\r\n" +
                  start + "\r\nDTEND" + start.mid(7).replace("T09", "T10") + "\r\n" +
                  (series ? "RRULE:FREQ=WEEKLY;COUNT=4\r\n" : "") +
                  "SUMMARY:Class\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    // Read as 09:00 UTC, whatever the form.
    const QTime nine =
        QDateTime(QDate(2027, 1, 5), QTime(9, 0), QTimeZone::utc()).toLocalTime().time();
    QByteArray written;
    SyncTask task;
    if (previous.isEmpty()) {
        task = dated(QStringLiteral("12:00"), QStringLiteral("Work"), QStringLiteral("Class"));
        written = m_mapping.toCalendarObject(task, QStringLiteral("u1"), {});
    } else {
        const SyncTaskMapping::Parsed parsed = m_mapping.fromCalendarObject(previous);
        QVERIFY(parsed.ok);
        QCOMPARE(parsed.series, series);
        if (series) {
            QCOMPARE(parsed.occurrences.size(), 4);
            QCOMPARE(parsed.occurrences.first().task.time, nine.toString(QStringLiteral("HH:mm")));
            task = parsed.occurrences.at(1).task;
            task.time = QStringLiteral("12:00");
            // Of the four weekly occurrences (5, 12, 19 and 26 January) the second moves to 12:00
            // local time and the third is taken out by passing nullopt. Three remain below: the
            // first as it was, the moved one, and the former fourth, still at its old time because
            // Berlin does not change its clocks in January.
            written =
                m_mapping.withOccurrences(previous, QStringLiteral("u1"),
                                          {{parsed.occurrences.at(1).recurrenceId, task},
                                           {parsed.occurrences.at(2).recurrenceId, std::nullopt}});
        } else {
            QCOMPARE(parsed.task.time, nine.toString(QStringLiteral("HH:mm")));
            task = parsed.task;
            task.notes = QStringLiteral("Class moved");
            written = m_mapping.toCalendarObject(task, QStringLiteral("u1"), previous);
        }
    }
    QVERIFY(!written.isEmpty());
    QString text = QString::fromUtf8(written);
    // iCalendar folds long lines with CR LF and a space. They are joined first, or a TZID and the
    // Z that ends its value could stand on two lines and slip past the check.
    text.replace(QLatin1String("\r\n "), QString());
    for (const QString& line : text.split(QStringLiteral("\r\n")))
        QVERIFY2(!(line.contains(QLatin1String(";TZID=")) && line.endsWith(QLatin1Char('Z'))),
                 qPrintable(line + QStringLiteral(" in\n") + text));
    const SyncTaskMapping::Parsed back = m_mapping.fromCalendarObject(written);
    QVERIFY(back.ok);
    if (series) {
        QCOMPARE(back.occurrences.size(), 3);
        QCOMPARE(back.occurrences.at(1).task.time, QStringLiteral("12:00"));
        QCOMPARE(back.occurrences.at(2).task.time, nine.toString(QStringLiteral("HH:mm")));
    } else {
        QCOMPARE(back.task.time, task.time);
        QCOMPARE(back.task.notes, task.notes);
    }
}

// A new object, and one whose task moved into a zone it did not declare, carry the zone's
// rules in force from the task's day on, not its history (Berlin's went back to 1948 with
// single dates; before that to 1893); the time reads back as given.
void tst_SyncICalendarMapping::zoneRulesFromTheObjectsDayOn()
{
    const QByteArray tz = qgetenv("TZ");
    qputenv("TZ", "Europe/Berlin");
    tzset();
    const auto restore = qScopeGuard([&] {
        qputenv("TZ", tz);
        tzset();
    });
    SyncTask task = dated(QStringLiteral("09:00"), QString(), QStringLiteral("Dentist"));
    task.date = 46392; // 2027-01-05
    // An event in UTC that declares no zone, on 2026-12-01. 08:00 UTC is 09:00 in Berlin that day,
    // so the task differs from it in the date and not in the local time, and writing the task has
    // to add the zone.
    const QByteArray other =
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other//EN\r\nBEGIN:VEVENT\r\nUID:u1\r\n"
        "DTSTAMP:20070101T000000Z\r\nDTSTART:20261201T080000Z\r\nSUMMARY:Dentist\r\n"
        "END:VEVENT\r\nEND:VCALENDAR\r\n";
    for (const QByteArray& previous : {QByteArray(), other}) {
        const QByteArray written = m_mapping.toCalendarObject(task, QStringLiteral("u1"), previous);
        QVERIFY2(written.contains("TZID:Europe/Berlin"), written.constData());
        // The rules of 1981 and 1996 and those after 2037; none that ended before 1981.
        const QString text = QString::fromUtf8(written);
        // The pattern finds a DTSTART without parameters in the years 1000 to 1899 or 1900 to
        // 1979, so 1893 and 1948 are caught while 1981 and 1996 pass. RDATE is how a zone lists
        // changes on single dates.
        QVERIFY2(!text.contains(QLatin1String("RDATE")) &&
                     !text.contains(QRegularExpression(QStringLiteral("DTSTART:(1[0-8]|19[0-7])"))),
                 written.constData());
        const SyncTaskMapping::Parsed back = m_mapping.fromCalendarObject(written);
        QVERIFY(back.ok);
        QCOMPARE(back.task.date, task.date);
        QCOMPARE(back.task.time, task.time);
    }
}

QTEST_GUILESS_MAIN(tst_SyncICalendarMapping)
#include "tst_SyncICalendarMapping.moc"
