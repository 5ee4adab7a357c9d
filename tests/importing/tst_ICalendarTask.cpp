/*
 * Checks how a CalendarTask is turned into an iCalendar component and back, and how it maps to the
 * rows of the task files. toComponent writes the task's local date and time in a given zone;
 * fromComponent brings them back to local time, or gives no value when the text is no usable event
 * or to-do. uidFor derives a UID from part of the task, and assignUids makes equal ones in a list
 * distinct. Local time is Berlin's in each test, so the expected times can be worked out by hand.
 */
#include "importing/CalendarTask.h"
#include "importing/ICalendarTask.h"
#include "platform/LocaleFormats.h"
#include "support/ScopedManualClock.h"

#include <QtTest>

#include <ctime>

namespace {
// An invalid time stands for a whole day. The uid stays unset here, so the code under test has to
// derive one.
CalendarTask dated(QDate date, QTime time, const QString& notes, bool done = false,
                   bool alarm = false, const QString& category = QStringLiteral("Work"))
{
    CalendarTask task;
    task.date = date;
    task.time = time;
    task.notes = notes;
    task.done = done;
    task.alarm = alarm;
    task.category = category;
    return task;
}

// Leaves date and time unset, as a to-do has neither.
CalendarTask todo(const QString& notes, bool done = false)
{
    CalendarTask task;
    task.todo = true;
    task.notes = notes;
    task.done = done;
    task.category = QStringLiteral("Home");
    return task;
}

// Built before initTestCase sets TZ, which does no harm because the zone is looked up by name and
// not taken from the local time.
const QTimeZone berlin("Europe/Berlin");
} // namespace

class tst_ICalendarTask final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Local time is Berlin's, so that conversions show.
        qputenv("TZ", "Europe/Berlin");
        // Makes the C library take up the TZ value set just above.
        tzset();
        LocaleFormats::setCurrent(LocaleFormats());
    }

    void roundTrip_data()
    {
        QTest::addColumn<CalendarTask>("task");
        const QDate day(2026, 12, 15);
        QTest::newRow("timed") << dated(day, QTime(9, 30), QStringLiteral("Dentist"));
        // The invalid QTime must come back invalid and not as midnight, which is a real time and
        // has its own case further down.
        QTest::newRow("whole day") << dated(day, QTime(), QStringLiteral("Holiday"));
        QTest::newRow("done with alarm")
            << dated(day, QTime(23, 45), QStringLiteral("Call"), true, true);
        // Holds the characters that iCalendar text escapes (comma, semicolon, backslash, line
        // break) and an empty line in the middle that must not get lost.
        QTest::newRow("several lines") << dated(
            day, QTime(8, 0), QStringLiteral("Title\r\nsecond, line; with \\ marks\r\n\r\nlast"));
        // The summary is empty here, and the leading line break has to come back, or the body
        // would move up to become the title.
        QTest::newRow("first line empty")
            << dated(day, QTime(8, 0), QStringLiteral("\r\nbody only"));
        // The comma in the category must be escaped, because a bare comma separates categories and
        // would split this one in two.
        QTest::newRow("non-ASCII")
            << dated(day, QTime(12, 0), QStringLiteral("Grüße, Ærø; 東京 — ok"), false, false,
                     QStringLiteral("Büro,Haus"));
        QTest::newRow("1900") << dated(QDate(1900, 1, 2), QTime(9, 30), QStringLiteral("Old"));
        QTest::newRow("2200") << dated(QDate(2200, 7, 1), QTime(18, 0), QStringLiteral("Far"));
        // Midnight on 1 July in Berlin is 22:00 UTC on 30 June. Written in UTC the date changes,
        // and reading must restore it.
        QTest::newRow("summer time")
            << dated(QDate(2026, 7, 1), QTime(0, 0), QStringLiteral("Mid"));
        QTest::newRow("to-do") << todo(QStringLiteral("Buy milk\r\n2 litres"));
        QTest::newRow("done to-do") << todo(QStringLiteral("Paid"), true);
    }

    // A task written as a component reads back as the same task.
    void roundTrip()
    {
        QFETCH(CalendarTask, task);
        ScopedManualClock clock(QDateTime(QDate(2026, 12, 15), QTime(10, 0)));
        // The zone changes only how the time is written, not the task: 09:30 in Berlin is 08:30 in
        // UTC and 03:30 in New York on 15 December, and each form must read back as 09:30.
        for (const QTimeZone& zone : {berlin, QTimeZone::utc(), QTimeZone("America/New_York")}) {
            const QString text = ICalendarTask::toComponent(task, zone);
            const std::optional<CalendarTask> back = ICalendarTask::fromComponent(text);
            QVERIFY2(back.has_value(), qPrintable(text));
            CalendarTask expected = task;
            // The task had no UID, so writing derives one and reading returns it. Without this
            // line the comparison of the whole task would fail.
            expected.uid = ICalendarTask::uidFor(task);
            // Single fields are compared before the whole task, so that a failure shows which
            // field differs.
            QCOMPARE(back->notes, expected.notes);
            QCOMPARE(back->date, expected.date);
            QCOMPARE(back->time, expected.time);
            QCOMPARE(back->category, expected.category);
            QCOMPARE(*back, expected);
        }
    }

    void eventText()
    {
        // The time stamp is written in UTC: 10:00 in Berlin in December gives the 090000Z expected
        // below.
        ScopedManualClock clock(QDateTime(QDate(2026, 12, 15), QTime(10, 0)));
        const QString text =
            ICalendarTask::toComponent(dated(QDate(2026, 12, 15), QTime(9, 30),
                                             QStringLiteral("Dentist\r\nBring card"), true, true),
                                       berlin);
        QVERIFY(text.startsWith(QStringLiteral("BEGIN:VEVENT\r\n")));
        QVERIFY2(text.contains(QStringLiteral("DTSTART;TZID=Europe/Berlin:20261215T093000\r\n")),
                 qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("SUMMARY:Dentist\r\n")));
        QVERIFY(text.contains(QStringLiteral("DESCRIPTION:Bring card\r\n")));
        QVERIFY(text.contains(QStringLiteral("STATUS:COMPLETED\r\n")));
        QVERIFY(text.contains(QStringLiteral("BEGIN:VALARM\r\n")));
        QVERIFY(text.contains(QStringLiteral("DTSTAMP:20261215T090000Z\r\n")));

        // In UTC the time is converted and marked with Z instead of a TZID: 09:30 in Berlin
        // becomes 083000Z.
        const QString utc = ICalendarTask::toComponent(
            dated(QDate(2026, 12, 15), QTime(9, 30), QStringLiteral("x")), QTimeZone::utc());
        QVERIFY2(utc.contains(QStringLiteral("DTSTART:20261215T083000Z\r\n")), qPrintable(utc));
        // A whole day is written as a date without time or zone, so it cannot slip to the next or
        // previous day through a conversion.
        const QString wholeDay = ICalendarTask::toComponent(
            dated(QDate(2026, 12, 15), QTime(), QStringLiteral("x")), berlin);
        QVERIFY(wholeDay.contains(QStringLiteral("DTSTART;VALUE=DATE:20261215\r\n")));
        // An open to-do says NEEDS-ACTION and has no start, as there is no date to write.
        const QString open = ICalendarTask::toComponent(todo(QStringLiteral("x")), berlin);
        QVERIFY(open.startsWith(QStringLiteral("BEGIN:VTODO\r\n")));
        QVERIFY(open.contains(QStringLiteral("STATUS:NEEDS-ACTION\r\n")));
        QVERIFY(!open.contains(QStringLiteral("DTSTART")));
    }

    // The UID stays while the time, the rest of the notes, the category, done or the alarm
    // change; the day or the first line make another one; equal tasks are counted apart.
    void stableUid()
    {
        const CalendarTask base =
            dated(QDate(2026, 12, 15), QTime(9, 30), QStringLiteral("Dentist\r\nold"));
        // The UID comes from the task's content alone, with no stored state, which is why a later
        // export can arrive at the same one.
        const QString uid = ICalendarTask::uidFor(base);
        QVERIFY(uid.endsWith(QStringLiteral("@orvenda")));
        CalendarTask edited = base;
        edited.time = QTime(11, 0);
        edited.notes = QStringLiteral("Dentist\r\nnew text");
        edited.category = QStringLiteral("Other");
        edited.done = true;
        edited.alarm = true;
        QCOMPARE(ICalendarTask::uidFor(edited), uid);
        CalendarTask moved = base;
        moved.date = base.date.addDays(1);
        QVERIFY(ICalendarTask::uidFor(moved) != uid);
        CalendarTask renamed = base;
        renamed.notes = QStringLiteral("Doctor\r\nold");
        QVERIFY(ICalendarTask::uidFor(renamed) != uid);
        // The kind of task goes into the UID as well: the same day and text as a to-do give
        // another one.
        CalendarTask asTodo = base;
        asTodo.todo = true;
        QVERIFY(ICalendarTask::uidFor(asTodo) != uid);

        // base and edited have the same derived UID, while moved lies a day later. The first of
        // the equal ones keeps the plain UID, so a task without a twin is never renumbered.
        QList<CalendarTask> tasks{base, edited, moved};
        ICalendarTask::assignUids(tasks);
        QCOMPARE(tasks.at(0).uid, uid);
        // The suffix has 8 characters; it is cut off so that -2 can go in front of it. Counting
        // starts at 2 for the second task.
        QCOMPARE(tasks.at(1).uid, uid.chopped(8) + QStringLiteral("-2@orvenda"));
        QCOMPARE(tasks.at(2).uid, ICalendarTask::uidFor(moved));
        // A set UID is written as it is.
        CalendarTask kept = base;
        kept.uid = QStringLiteral("abc@example.com");
        QVERIFY(
            ICalendarTask::toComponent(kept).contains(QStringLiteral("UID:abc@example.com\r\n")));
    }

    void readsOtherPrograms_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<CalendarTask>("expected");
        // A cancelled event is read as done, and the location goes between summary and
        // description. 09:00 UTC is 10:00 in Berlin on 2 March, still winter time. The category is
        // empty because the text names none.
        CalendarTask cancelled =
            dated(QDate(2026, 3, 2), QTime(10, 0), QStringLiteral("Meeting\r\nRoom 4\r\nAgenda"),
                  true, false, QString());
        cancelled.uid = QStringLiteral("u1");
        QTest::newRow("cancelled, UTC, location")
            << QStringLiteral("BEGIN:VEVENT\r\nUID:u1\r\nDTSTART:20260302T090000Z\r\n"
                              "SUMMARY:Meeting\r\nLOCATION:Room 4\r\nDESCRIPTION:Agenda\r\n"
                              "STATUS:CANCELLED\r\nEND:VEVENT\r\n")
            << cancelled;
        // The zone is defined only in the text, five hours ahead of UTC: 20:00 there is 15:00 UTC
        // and 16:00 in Berlin. The event sits inside a whole calendar, which fromComponent accepts
        // as well as a bare component. The alarm sets the task's alarm flag.
        CalendarTask zoned =
            dated(QDate(2026, 3, 2), QTime(16, 0), QStringLiteral("Call"), false, true, QString());
        zoned.uid = QStringLiteral("u2");
        QTest::newRow("own VTIMEZONE")
            << QStringLiteral("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:x\r\n"
                              "BEGIN:VTIMEZONE\r\nTZID:Custom Plus Five\r\nBEGIN:STANDARD\r\n"
                              "DTSTART:19700101T000000\r\nTZOFFSETFROM:+0500\r\n"
                              "TZOFFSETTO:+0500\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n"
                              "BEGIN:VEVENT\r\nUID:u2\r\nDTSTART;TZID=Custom Plus Five:"
                              "20260302T200000\r\nSUMMARY:Call\r\nBEGIN:VALARM\r\n"
                              "ACTION:DISPLAY\r\nTRIGGER:-PT15M\r\nEND:VALARM\r\nEND:VEVENT\r\n"
                              "END:VCALENDAR\r\n")
            << zoned;
        // Such a name is no IANA zone ID and has to be mapped to one. 09:00 at five hours behind
        // UTC is 14:00 UTC and 15:00 in Berlin.
        CalendarTask windows =
            dated(QDate(2026, 3, 2), QTime(15, 0), QStringLiteral("W"), false, false, QString());
        windows.uid = QStringLiteral("u3");
        QTest::newRow("Windows zone name")
            << QStringLiteral("BEGIN:VEVENT\r\nUID:u3\r\nDTSTART;TZID=Eastern Standard Time:"
                              "20260302T090000\r\nSUMMARY:W\r\nEND:VEVENT\r\n")
            << windows;
        // The event is kept with its written time, 09:00, instead of being rejected for a zone
        // that cannot be found.
        CalendarTask unknown =
            dated(QDate(2026, 3, 2), QTime(9, 0), QStringLiteral("U"), false, false, QString());
        unknown.uid = QStringLiteral("u4");
        QTest::newRow("unknown zone is local time")
            << QStringLiteral("BEGIN:VEVENT\r\nUID:u4\r\nDTSTART;TZID=Nowhere/Land:"
                              "20260302T090000\r\nSUMMARY:U\r\nEND:VEVENT\r\n")
            << unknown;
    }

    void readsOtherPrograms()
    {
        QFETCH(QString, text);
        QFETCH(CalendarTask, expected);
        const std::optional<CalendarTask> task = ICalendarTask::fromComponent(text);
        QVERIFY(task.has_value());
        QCOMPARE(task->notes, expected.notes);
        QCOMPARE(task->time, expected.time);
        QCOMPARE(*task, expected);
    }

    void rejects_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        // An event needs a start, unlike a to-do, which roundTrip reads back without one.
        QTest::newRow("no start") << QStringLiteral("BEGIN:VEVENT\r\nSUMMARY:x\r\nEND:VEVENT\r\n");
        // The date has seven digits instead of eight, so it is no date and the event has no usable
        // start.
        QTest::newRow("bad start")
            << QStringLiteral("BEGIN:VEVENT\r\nDTSTART:2026130\r\nSUMMARY:x\r\nEND:VEVENT\r\n");
        QTest::newRow("journal") << QStringLiteral(
            "BEGIN:VJOURNAL\r\nSUMMARY:x\r\nEND:VJOURNAL\r\n");
    }

    void rejects()
    {
        QFETCH(QString, text);
        // No value is the only sign of rejection; fromComponent must not throw on these texts.
        QVERIFY(!ICalendarTask::fromComponent(text).has_value());
    }

    // Store and to-do rows in the task files' columns.
    void rows()
    {
        // The fraction of the key is not part of the task: 46371.104 is read as 15 December 2026,
        // and toStoreRow writes it as 46371.100.
        const CalendarTask task = CalendarTask::fromStoreRow(
            {QStringLiteral("46371.104"), QStringLiteral("09:30"), QStringLiteral("Work"),
             QStringLiteral("N"), QStringLiteral("Yes"), QStringLiteral("No")});
        QCOMPARE(task.date, QDate(2026, 12, 15));
        QCOMPARE(task.time, QTime(9, 30));
        QVERIFY(task.done && !task.alarm && !task.todo);
        QCOMPARE(task.toStoreRow(),
                 QStringList({QStringLiteral("46371.100"), QStringLiteral("09:30"),
                              QStringLiteral("Work"), QStringLiteral("N"), QStringLiteral("Yes"),
                              QStringLiteral("No")}));
        // A row may have fewer cells than the table has columns, and an empty time cell gives an
        // invalid time, which means a whole day.
        QVERIFY(!CalendarTask::fromStoreRow({QStringLiteral("46371.1"), QString()}).time.isValid());
        const CalendarTask item = CalendarTask::fromTodoRow(
            {QStringLiteral("Home"), QStringLiteral("Milk"), QStringLiteral("No")});
        QVERIFY(item.todo && !item.done);
        QCOMPARE(item.toTodoRow(), QStringList({QStringLiteral("Home"), QStringLiteral("Milk"),
                                                QStringLiteral("No")}));
    }
};

QTEST_GUILESS_MAIN(tst_ICalendarTask)
#include "tst_ICalendarTask.moc"
