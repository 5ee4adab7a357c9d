/*
 * Checks how repeat settings become dates and how those dates become stored tasks. The
 * table-driven tests pass settings to Recurrence::generate or goforit and compare the resulting
 * day serials as ISO text, while the insert tests write copies through a TaskStore in a temporary
 * directory and load the grid file back. The pattern rows serve twice: for the dates themselves,
 * and for the series rule written from them, which SeriesRule expands again. Preview texts depend
 * on the current locale formats and on today's date, so init pins both and cleanup puts the saved
 * formats back.
 */
#include "platform/Clock.h"
#include "platform/DateSerial.h"
#include "platform/LocaleFormats.h"
#include "platform/MessageBoxes.h"
#include "store/FilterState.h"
#include "store/GridFile.h"
#include "store/SeriesLink.h"
#include "store/StoreTables.h"
#include "store/TaskStore.h"
#include "support/ScopedManualClock.h"
#include "support/ScopedMessageRecorder.h"
#include "tasks/Recurrence.h"
#include "tasks/SeriesRule.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

using Pattern = RecurrenceSettings::Pattern;

// A file that can't be opened gives an empty array, the same result as an empty file.
QByteArray fileBytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Consecutive days differ by one in these serials; rangeLimit relies on that when it adds a number
// of days to a start date.
int serial(const char* iso)
{
    return DateSerial::fromDate(QDate::fromString(QLatin1String(iso), Qt::ISODate));
}

QStringList iso(const QList<int>& dates)
{
    // Order and duplicates are kept, so a comparison with isoList also checks in which order the
    // dates come and how often each one appears.
    QStringList out;
    for (const int date : dates)
        out << DateSerial::toDate(date).toString(Qt::ISODate);
    return out;
}

QStringList isoList(std::initializer_list<const char*> dates)
{
    QStringList out;
    for (const char* date : dates)
        out << QLatin1String(date);
    return out;
}

RecurrenceSettings range(Pattern pattern, const char* start, const char* end)
{
    // The rest of the settings stay at their defaults, and rows that set no interval count on
    // that: "daily avoiding weekends" expects 8 to 12 January without a gap, so the default step
    // is one day.
    RecurrenceSettings s;
    s.pattern = pattern;
    s.startDate = serial(start);
    s.endDate = serial(end);
    return s;
}

// Weekday flags from a text of day letters: "M T W R F S U" for Monday ... Sunday.
std::array<bool, 7> days(const char* letters)
{
    std::array<bool, 7> flags{};
    const QString text = QLatin1String(letters);
    const QString order = QStringLiteral("UMTWRFS"); // Sunday first
    // Characters not in the order text, such as spaces, are ignored. For "MR", M is found at 1 and
    // R at 4, so flags[1] and flags[4] become true: Monday and Thursday, with Sunday at 0.
    for (const QChar ch : text)
        if (order.contains(ch))
            flags[order.indexOf(ch)] = true;
    return flags;
}

// The notes contain CR LF line breaks and end with one, so insertEventsSortsAndSaves also shows
// that such text comes back from the grid file unchanged.
const TaskCopy kTask{QStringLiteral("09:30"), QStringLiteral("Work"),
                     QStringLiteral("Line one\r\nLine two\r\n"), QStringLiteral("Yes")};

QStringList keysOf(const GridTable& table)
{
    QStringList keys;
    // Tasks are stored from row 1 on. Row 0 still counts in rowCount(), so a table with two tasks
    // has three rows.
    for (int r = 1; r < table.rowCount(); ++r)
        keys << table.cell(StoreColumn::Key, r);
    return keys;
}

QString key(const char* isoDate)
{
    // Copies inserted by Recurrence get keys with 100 as the second part, which tenYears sees as
    // the ending ".100". A task with 101 can therefore be told from a copy.
    return MakeKey(serial(isoDate), 100);
}

} // namespace

// QTest carries the values of a data row as QVariants, so addColumn and QFETCH need the settings
// struct as a metatype. The macro must stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(RecurrenceSettings)

class tst_Recurrence final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // QtTest calls init before and cleanup after each data row, not once per test function, so a
    // row that changes the formats doesn't affect the next.
    void init();
    void cleanup();
    void patterns_data();
    void patterns();
    void nthToDate_data();
    void nthToDate();
    void lastDayOfMonth_data();
    void lastDayOfMonth();
    void rangeLimit_data();
    void rangeLimit();
    void fullListWarnsOnce();
    void previewDateFormat_data();
    void previewDateFormat();
    void previewLineRoundTrip_data();
    void previewLineRoundTrip();
    void unreadablePreviewLine();
    void insertOneEventGoesOnTop();
    void insertEventsSortsAndSaves();
    void tenYears_data();
    void tenYears();
    // Borrows the rows of patterns, so a row added there also runs through the series rule, where
    // its dates are expected once each and in date order.
    void seriesRuleGivesThePatternsDates_data() { patterns_data(); }
    void seriesRuleGivesThePatternsDates();
    void insertEventsLinksTheCopies();

private:
    // Optional because the clock is created in init and destroyed in cleanup, while the test
    // object lives on through all the tests.
    std::optional<ScopedManualClock> m_clock;
    LocaleFormats m_savedFormats;
};

void tst_Recurrence::init()
{
    // Saving has to come before setCurrent; the other way round, cleanup would restore the
    // defaults instead of the formats that were in force.
    m_savedFormats = LocaleFormats::current();
    LocaleFormats::setCurrent(LocaleFormats());
    // With today fixed at 1 January 2024 the day count in a preview line is predictable: 3 January
    // is shown as "2 days".
    m_clock.emplace(QDateTime(QDate(2024, 1, 1), QTime(12, 0)));
}

void tst_Recurrence::cleanup()
{
    m_clock.reset();
    LocaleFormats::setCurrent(m_savedFormats);
}

void tst_Recurrence::patterns_data()
{
    // Names and types here must match what QFETCH asks for, both in patterns and in
    // seriesRuleGivesThePatternsDates.
    QTest::addColumn<RecurrenceSettings>("settings");
    QTest::addColumn<QStringList>("expected");

    {
        // Thursday start: the Saturday is dropped, not moved, and the count goes on from it.
        auto s = range(Pattern::Daily, "2024-01-04", "2024-01-18");
        // Two-day steps run 4, 6, 8, 10 and so on, and only Saturday the 6th is missing. Sunday
        // the 14th stays, as Sundays aren't avoided here, and the 18th shows that the end date
        // belongs to the range.
        s.dailyEvery = 2;
        s.dailyAvoidSaturdays = true;
        QTest::newRow("daily every 2 avoiding Saturdays")
            << s
            << isoList({"2024-01-04", "2024-01-08", "2024-01-10", "2024-01-12", "2024-01-14",
                        "2024-01-16", "2024-01-18"});
    }
    {
        auto s = range(Pattern::Daily, "2024-01-05", "2024-01-15");
        s.dailyAvoidSaturdays = true;
        s.dailyAvoidSundays = true;
        QTest::newRow("daily avoiding weekends")
            << s
            << isoList({"2024-01-05", "2024-01-08", "2024-01-09", "2024-01-10", "2024-01-11",
                        "2024-01-12", "2024-01-15"});
    }
    {
        auto s = range(Pattern::Daily, "2024-03-10", "2024-03-10");
        QTest::newRow("daily on a one-day range") << s << isoList({"2024-03-10"});
    }
    {
        // Starts on a Wednesday: that week's Monday lies before the start.
        auto s = range(Pattern::Weekly, "2024-01-03", "2024-02-01");
        // With weeks starting on Sunday, the first one is 31 December to 6 January and gives just
        // Thursday the 4th. Two weeks on, the week of 14 January gives the 15th and 18th; the week
        // of the 28th gives the 29th and 1 February.
        s.weeklyEvery = 2;
        s.weeklyDays = days("MR");
        QTest::newRow("weekly every 2 weeks on Monday and Thursday")
            << s << isoList({"2024-01-04", "2024-01-15", "2024-01-18", "2024-01-29", "2024-02-01"});
    }
    {
        auto s = range(Pattern::Weekly, "2024-01-06", "2024-01-14");
        s.weeklyDays = days("US");
        QTest::newRow("weekly weeks run Sunday to Saturday")
            << s << isoList({"2024-01-06", "2024-01-07", "2024-01-13", "2024-01-14"});
    }
    {
        auto s = range(Pattern::DaysOfMonth, "2024-01-01", "2024-06-30");
        // monthDays is indexed from 0, so [30] is day 31. A month without that day gives nothing;
        // the date isn't pulled back to the 30th.
        s.monthDays[30] = true;
        QTest::newRow("day 31 only in long months")
            << s << isoList({"2024-01-31", "2024-03-31", "2024-05-31"});
    }
    {
        auto s = range(Pattern::DaysOfMonth, "2024-01-01", "2024-06-30");
        s.monthDays[30] = true;
        // Day 31 and the last day are separate choices, so in January, March and May both match
        // and the date is listed twice. Whoever uses the list has to expect such duplicates.
        s.lastDayOfMonth = true;
        QTest::newRow("day 31 and last day")
            << s
            << isoList({"2024-01-31", "2024-01-31", "2024-02-29", "2024-03-31", "2024-03-31",
                        "2024-04-30", "2024-05-31", "2024-05-31", "2024-06-30"});
    }
    {
        auto s = range(Pattern::DaysOfMonth, "2023-02-01", "2025-02-28");
        // Twelve-month steps from February 2023 visit the Februaries of 2023, 2024 and 2025; day
        // 29, at index 28, exists only in 2024.
        s.daysOfMonthEvery = 12;
        s.monthDays[28] = true;
        QTest::newRow("day 29 of February only in leap years") << s << isoList({"2024-02-29"});
    }
    {
        auto s = range(Pattern::DaysOfMonth, "2024-01-01", "2024-06-30");
        // Index 5 is day 6. 6 January and 6 April are Saturdays, 31 March and 30 June are Sundays,
        // so these four fall out and no weekday takes their place.
        s.monthDays[5] = true;
        s.lastDayOfMonth = true;
        s.daysOfMonthAvoidSaturdays = true;
        s.daysOfMonthAvoidSundays = true;
        QTest::newRow("days of month avoiding weekends")
            << s
            << isoList({"2024-01-31", "2024-02-06", "2024-02-29", "2024-03-06", "2024-04-30",
                        "2024-05-06", "2024-05-31", "2024-06-06"});
    }
    {
        // The start month counts; days before the start fall out.
        auto s = range(Pattern::DaysOfMonth, "2023-11-16", "2025-03-01");
        // The steps from November 2023 reach April 2024, September 2024 and February 2025. Days 15
        // and 20 are chosen, and 15 November lies before the start on the 16th, so 20 November
        // comes first.
        s.daysOfMonthEvery = 5;
        s.monthDays[14] = true;
        s.monthDays[19] = true;
        QTest::newRow("every 5 months across year ends")
            << s
            << isoList({"2023-11-20", "2024-04-15", "2024-04-20", "2024-09-15", "2024-09-20",
                        "2025-02-15", "2025-02-20"});
    }
    {
        auto s = range(Pattern::WeekOfMonth, "2024-01-01", "2024-06-30");
        s.ordinals[RecurrenceSettings::Fifth] = true;
        s.weekOfMonthDays = days("F");
        QTest::newRow("5th Friday only where a month has one")
            << s << isoList({"2024-03-29", "2024-05-31"});
    }
    {
        auto s = range(Pattern::WeekOfMonth, "2024-03-01", "2024-03-31");
        s.ordinals[RecurrenceSettings::Fifth] = true;
        // 29 March 2024 is both the fifth and the last Friday. The two ordinals aren't merged, so
        // the date is expected twice.
        s.ordinals[RecurrenceSettings::Last] = true;
        s.weekOfMonthDays = days("F");
        QTest::newRow("5th and last Friday on the same day")
            << s << isoList({"2024-03-29", "2024-03-29"});
    }
    {
        // Ordinal by ordinal, and Sunday to Saturday within each.
        auto s = range(Pattern::WeekOfMonth, "2024-01-02", "2024-02-29");
        // The first Monday, 1 January, lies before the start on the 2nd, so January opens with
        // Wednesday the 3rd. The third Monday and Wednesday follow, on the 15th and 17th.
        s.ordinals[RecurrenceSettings::First] = true;
        s.ordinals[RecurrenceSettings::Third] = true;
        s.weekOfMonthDays = days("MW");
        QTest::newRow("1st and 3rd Monday and Wednesday")
            << s
            << isoList({"2024-01-03", "2024-01-15", "2024-01-17", "2024-02-05", "2024-02-07",
                        "2024-02-19", "2024-02-21"});
    }
    {
        auto s = range(Pattern::WeekOfMonth, "2024-01-01", "2024-07-31");
        s.weekOfMonthEvery = 3;
        s.ordinals[RecurrenceSettings::Last] = true;
        s.weekOfMonthDays = days("U");
        QTest::newRow("last Sunday every 3 months")
            << s << isoList({"2024-01-28", "2024-04-28", "2024-07-28"});
    }
    {
        // Each year's date comes from the day of the start, not from the date before it: stepping
        // on from 28 February 2011 would give 28 February 2012, but the 29th is expected.
        auto s = range(Pattern::Annual, "2008-02-29", "2013-12-31");
        QTest::newRow("annually from 29 February")
            << s
            << isoList({"2008-02-29", "2009-02-28", "2010-02-28", "2011-02-28", "2012-02-29",
                        "2013-02-28"});
    }
    {
        // 2100 is divisible by 100 but not by 400, so eight years lie between the leap days of
        // 2096 and 2104.
        auto s = range(Pattern::Annual, "2096-02-29", "2104-02-29");
        QTest::newRow("annually over a century that is not a leap year")
            << s
            << isoList({"2096-02-29", "2097-02-28", "2098-02-28", "2099-02-28", "2100-02-28",
                        "2101-02-28", "2102-02-28", "2103-02-28", "2104-02-29"});
    }
    // The loop casts its index to Pattern, so the labels are right only while they stand in the
    // order of the enum's values.
    const char* const patternNames[] = {"week of month", "days of month", "weekly", "daily",
                                        "annual"};
    for (int p = 0; p < 5; ++p) {
        // Both ends lie in May and nearly all day choices are switched on, so a generator that
        // tested only one of the two bounds would return dates here instead of an empty list.
        auto s = range(static_cast<Pattern>(p), "2024-05-20", "2024-05-10");
        s.ordinals.fill(true);
        s.ordinals[RecurrenceSettings::Fourth] = false;
        s.weekOfMonthDays.fill(true);
        s.weeklyDays.fill(true);
        s.monthDays.fill(true);
        s.lastDayOfMonth = true;
        QTest::addRow("end before start, %s", patternNames[p]) << s << QStringList();
    }
}

void tst_Recurrence::patterns()
{
    QFETCH(RecurrenceSettings, settings);
    QFETCH(QStringList, expected);
    QCOMPARE(iso(Recurrence::generate(settings)), expected);
}

void tst_Recurrence::nthToDate_data()
{
    QTest::addColumn<int>("ordinal");
    QTest::addColumn<int>("weekday");
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("expected");

    // Ordinals 1 to 5 count within the month and 6 means the last one; weekdays run from 1 for
    // Sunday to 7 for Saturday. February 2024 starts on a Thursday, so the fifth Thursday is 1 +
    // 28 = 29, while a fifth Friday would be the 30th and doesn't exist.
    QTest::newRow("1st Sunday on the 1st") << 1 << 1 << "2024-09-01"
                                           << "2024-09-01";
    QTest::newRow("2nd Sunday") << 2 << 1 << "2024-09-01"
                                << "2024-09-08";
    QTest::newRow("5th Thursday of a leap February") << 5 << 5 << "2024-02-01"
                                                     << "2024-02-29";
    QTest::newRow("no 5th Friday") << 5 << 6 << "2024-02-01"
                                   << "";
    QTest::newRow("last Saturday of February 2100") << 6 << 7 << "2100-02-01"
                                                    << "2100-02-27";
    QTest::newRow("last Sunday on the last day") << 6 << 1 << "2024-03-01"
                                                 << "2024-03-31";
}

void tst_Recurrence::nthToDate()
{
    QFETCH(int, ordinal);
    QFETCH(int, weekday);
    QFETCH(QString, month);
    QFETCH(QString, expected);
    const int date = Recurrence::nthToDate(
        ordinal, weekday, DateSerial::fromDate(QDate::fromString(month, Qt::ISODate)));
    // nthToDate returns 0 when the month has no such day, which the table writes as an empty text.
    QCOMPARE(date == 0 ? QString() : DateSerial::toDate(date).toString(Qt::ISODate), expected);
}

void tst_Recurrence::lastDayOfMonth_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("days");
    QTest::newRow("February 2024") << 2024 << 2 << 29;
    QTest::newRow("February 2023") << 2023 << 2 << 28;
    // A century year is a leap year only when 400 divides it, so February has 28 days in 2100 and
    // 29 in 2000.
    QTest::newRow("February 2100") << 2100 << 2 << 28;
    QTest::newRow("February 2000") << 2000 << 2 << 29;
    QTest::newRow("April") << 2023 << 4 << 30;
    QTest::newRow("December") << 2023 << 12 << 31;
}

void tst_Recurrence::lastDayOfMonth()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, days);
    QCOMPARE(Recurrence::LastDayOfMonth(year, month), days);
}

void tst_Recurrence::rangeLimit_data()
{
    QTest::addColumn<int>("days");
    QTest::addColumn<bool>("accepted");
    // The limit applies to end minus start. Twenty years from 2000-01-01 are 7305 days, so 7400
    // lies a little above what the message says.
    QTest::newRow("7400 days") << 7400 << true;
    QTest::newRow("7401 days") << 7401 << false;
}

void tst_Recurrence::rangeLimit()
{
    QFETCH(int, days);
    QFETCH(bool, accepted);
    // The recorder has to exist before goforit runs, since its log is what shows which message was
    // raised, or that none was.
    ScopedMessageRecorder boxes;
    auto s = range(Pattern::Daily, "2000-01-01", "2000-01-01");
    s.endDate = s.startDate + days;
    const auto dates = Recurrence::goforit(s);
    QCOMPARE(dates.has_value(), accepted);
    if (accepted) {
        // Both ends count, so a difference of 7400 days gives 7401 daily dates.
        QCOMPARE(dates->size(), days + 1);
        QVERIFY(boxes->log().isEmpty());
    } else {
        QCOMPARE(boxes->log(), QStringList{QStringLiteral("Error: Date range exceeds 20 years!")});
    }
}

void tst_Recurrence::fullListWarnsOnce()
{
    ScopedMessageRecorder boxes;
    const auto s = range(Pattern::Daily, "2024-01-01", "2024-01-10");
    // The second argument caps the list. Of ten dates the first three are returned, and the seven
    // left out cause one warning between them. Unlike a range that is too long, a full list still
    // gives a result.
    const auto dates = Recurrence::goforit(s, 3);
    QVERIFY(dates);
    QCOMPARE(iso(*dates), isoList({"2024-01-01", "2024-01-02", "2024-01-03"}));
    QCOMPARE(boxes->log(),
             QStringList{QStringLiteral(
                 "Warning: Maximum capacity of listbox reached ... unable to preview all dates.")});
}

void tst_Recurrence::previewDateFormat_data()
{
    QTest::addColumn<QString>("shortFormat");
    QTest::addColumn<QString>("expected");
    QTest::newRow("two-digit year widened") << "d/m/yy"
                                            << "d/m/yyyy";
    QTest::newRow("year first") << "yy-mm-dd"
                                << "yyyy-mm-dd";
    QTest::newRow("upper case") << "M/D/YY"
                                << "M/D/YYYY";
    QTest::newRow("four digits kept") << "dd.mm.yyyy"
                                      << "dd.mm.yyyy";
    // The format has 26 characters, so the cut takes just the closing quote.
    QTest::newRow("cut to 25 characters") << "d/m/yyyy 'extra text here'"
                                          << "d/m/yyyy 'extra text here";
}

void tst_Recurrence::previewDateFormat()
{
    QFETCH(QString, shortFormat);
    QFETCH(QString, expected);
    QCOMPARE(Recurrence::previewDateFormat(shortFormat), expected);
}

void tst_Recurrence::previewLineRoundTrip_data()
{
    QTest::addColumn<QString>("shortFormat");
    QTest::addColumn<QString>("expectedLine");
    // A line holds the date in the widened short format, the weekday and the days from the fixed
    // clock's today, separated by tabs.
    QTest::newRow("day first") << "d/m/yyyy"
                               << "3/1/2024\tWed\t2 days";
    QTest::newRow("two-digit year shown with four") << "mm/dd/yy"
                                                    << "01/03/2024\tWed\t2 days";
}

void tst_Recurrence::previewLineRoundTrip()
{
    QFETCH(QString, shortFormat);
    QFETCH(QString, expectedLine);
    LocaleFormats formats;
    formats.shortDateFormat = shortFormat;
    LocaleFormats::setCurrent(formats);
    const int date = serial("2024-01-03");
    const QString line = Recurrence::previewLine(date);
    QCOMPARE(line, expectedLine);
    QCOMPARE(Recurrence::previewLineDate(line), std::optional<int>(date));
}

void tst_Recurrence::unreadablePreviewLine()
{
    // The short date format changed to year first while the list was open.
    const QString line = Recurrence::previewLine(serial("2024-01-03"));
    LocaleFormats formats;
    formats.shortDateFormat = QStringLiteral("yyyy-mm-dd");
    LocaleFormats::setCurrent(formats);
    // The line was built before the format changed, so its date no longer fits. The second text
    // has no date field at all; both give nullopt instead of a wrong date.
    QCOMPARE(Recurrence::previewLineDate(line), std::nullopt);
    QCOMPARE(Recurrence::previewLineDate(QStringLiteral("Wed\t2 days")), std::nullopt);
}

void tst_Recurrence::insertOneEventGoesOnTop()
{
    GridTable store(6, 3);
    store.setRow(1, {key("2024-01-01"), QStringLiteral("08:00")});
    store.setRow(2, {key("2024-02-01"), QStringLiteral("08:00")});
    // By date the copy belongs between the two tasks, yet it is expected in row 1 with the others
    // moved down: this call doesn't sort.
    Recurrence::insertOneEvent(store, serial("2024-01-15"), kTask);
    QCOMPARE(store.rowCount(), 4);
    // kTask supplies four of the six columns. The key is made from the date, and the insertion
    // itself puts "No" in the fifth column.
    QCOMPARE(store.row(1), (QStringList{key("2024-01-15"), kTask.time, kTask.category, kTask.notes,
                                        QStringLiteral("No"), kTask.alarm}));
    QCOMPARE(store.cell(StoreColumn::Key, 2), key("2024-01-01"));
}

void tst_Recurrence::insertEventsSortsAndSaves()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    FilterState filter;
    TaskStore tasks(filter);
    tasks.setPaths(dir.filePath(QStringLiteral("grid.grd")),
                   dir.filePath(QStringLiteral("gridNon.grd")));
    tasks.store().setRow(1, {MakeKey(serial("2024-01-10"), 101), QStringLiteral("07:00"), QString(),
                             QStringLiteral("Own"), QStringLiteral("No"), QStringLiteral("No")});

    // The dates are passed latest first and the stored task lies between them, so ordered keys in
    // the file show that the whole store was sorted, not only the new rows.
    Recurrence::insertEvents(tasks, {serial("2024-01-17"), serial("2024-01-03")}, kTask);

    GridTable saved;
    GridFile::LoadGridFile(saved, tasks.storePath());
    QCOMPARE(keysOf(saved), (QStringList{key("2024-01-03"), MakeKey(serial("2024-01-10"), 101),
                                         key("2024-01-17")}));
    QCOMPARE(saved.row(3), (QStringList{key("2024-01-17"), kTask.time, kTask.category, kTask.notes,
                                        QStringLiteral("No"), kTask.alarm}));
    // The table in memory must match the file, so nothing may change in the store after it is
    // saved.
    QCOMPARE(saved, tasks.store());
}

void tst_Recurrence::tenYears_data()
{
    QTest::addColumn<bool>("withDate");
    QTest::addColumn<QStringList>("expected");
    const QStringList anniversaries =
        isoList({"2009-02-28", "2010-02-28", "2011-02-28", "2012-02-29", "2013-02-28", "2014-02-28",
                 "2015-02-28", "2016-02-29", "2017-02-28", "2018-02-28"});
    // Ten copies follow in both cases; with the date itself included there are eleven rows. The
    // copies fall on 28 February except in 2012 and 2016.
    QTest::newRow("existing task: copies only") << false << anniversaries;
    QTest::newRow("new task: the task itself too")
        << true << QStringList{QStringLiteral("2008-02-29")} + anniversaries;
}

void tst_Recurrence::tenYears()
{
    QFETCH(bool, withDate);
    QFETCH(QStringList, expected);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    FilterState filter;
    TaskStore tasks(filter);
    tasks.setPaths(dir.filePath(QStringLiteral("grid.grd")),
                   dir.filePath(QStringLiteral("gridNon.grd")));

    Recurrence::repeatAnnuallyForTenYears(tasks, serial("2008-02-29"), kTask, withDate);

    GridTable saved;
    GridFile::LoadGridFile(saved, tasks.storePath());
    QStringList dates;
    for (const QString& k : keysOf(saved)) {
        QVERIFY(k.endsWith(QLatin1String(".100")));
        dates << DateSerial::toDate(KeyDate(k)).toString(Qt::ISODate);
    }
    QCOMPARE(dates, expected);
}

// The series rule kept for a pattern's copies gives the pattern's dates (each once), less
// those deleted from the preview.
void tst_Recurrence::seriesRuleGivesThePatternsDates()
{
    QFETCH(RecurrenceSettings, settings);
    QList<int> dates = Recurrence::generate(settings);
    if (dates.isEmpty()) {
        // Without dates there is no series, and the rule is an empty text, not a lone DTSTART
        // line.
        QVERIFY(Recurrence::seriesRuleOf(settings, dates).isEmpty());
        return;
    }
    // One date of the middle deleted from the preview.
    if (dates.size() > 2)
        dates.removeAt(dates.size() / 2);
    const QStringList lines = Recurrence::seriesRuleOf(settings, dates).split(QLatin1Char('\n'));
    QVERIFY2(lines.size() >= 2, qPrintable(lines.join(" | ")));
    QVERIFY(lines.at(0).startsWith(QLatin1String("DTSTART;VALUE=DATE:")));
    // The prefix "DTSTART;VALUE=DATE:" has 19 characters, and "EXDATE;VALUE=DATE:" below has 18;
    // what follows is the date text.
    const QDate start = QDate::fromString(lines.at(0).mid(19), QStringLiteral("yyyyMMdd"));
    const std::optional<SeriesRule> rule = SeriesRule::parse(lines.at(1));
    QVERIFY2(rule, qPrintable(lines.at(1)));
    QSet<QString> excluded;
    if (lines.size() > 2) {
        QVERIFY(lines.at(2).startsWith(QLatin1String("EXDATE;VALUE=DATE:")));
        for (const QString& d : lines.at(2).mid(18).split(QLatin1Char(',')))
            excluded.insert(QDate::fromString(d, QStringLiteral("yyyyMMdd")).toString(Qt::ISODate));
    }
    SeriesRule::Limits limits;
    limits.from = {start, 0};
    // The window closes at the end date of the settings, not at the last copy, so a rule that runs
    // on too far within the range is noticed.
    limits.to = {DateSerial::toDate(settings.endDate), 0};
    QStringList fromRule;
    for (const SeriesRule::Moment& m : rule->occurrences({start, 0}, true, limits).starts)
        if (!excluded.contains(m.date.toString(Qt::ISODate)))
            fromRule << m.date.toString(Qt::ISODate);
    QStringList expected = iso(dates);
    // A rule gives a date once and in order, while the list may hold duplicates. ISO text sorts by
    // date, so sorting plain strings is enough.
    expected.sort();
    expected.removeDuplicates();
    QCOMPARE(fromRule, expected);
}

// The copies are linked as one series beside the store, each under its date; the store file
// is written as without a link.
void tst_Recurrence::insertEventsLinksTheCopies()
{
    ScopedMessageRecorder boxes;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    FilterState filter;
    TaskStore tasks(filter);
    tasks.setPaths(dir.filePath(QStringLiteral("grid.grd")),
                   dir.filePath(QStringLiteral("gridNon.grd")));
    // The second store gets the same copies without a rule and serves as the reference for the
    // byte comparison. It has its own paths, so neither store overwrites the other.
    TaskStore plain(filter);
    plain.setPaths(dir.filePath(QStringLiteral("plain.grd")),
                   dir.filePath(QStringLiteral("plainNon.grd")));
    RecurrenceSettings settings = range(Pattern::DaysOfMonth, "2024-01-01", "2024-03-31");
    settings.monthDays[30] = true;
    settings.lastDayOfMonth = true;
    const QList<int> dates = Recurrence::generate(settings);
    QCOMPARE(dates.size(), 5); // January and March twice
    Recurrence::insertEvents(plain, dates, kTask);
    Recurrence::insertEvents(tasks, dates, kTask, Recurrence::seriesRuleOf(settings, dates));

    QCOMPARE(fileBytesOf(tasks.storePath()), fileBytesOf(plain.storePath()));
    // The link is loaded anew from the path that belongs to the store, so this checks what
    // insertEvents wrote to disk.
    const SeriesLink link = SeriesLink::load(SeriesLink::pathFor(tasks.storePath()));
    QCOMPARE(link.seriesCount(), 1);
    QCOMPARE(link.memberCount(), 5);
    const std::optional<SeriesLink::Found> found = link.linkOf(tasks.store(), 1);
    QVERIFY(found);
    QVERIFY(found->series.rule.contains(QLatin1String("RRULE:FREQ=MONTHLY")));
    QSet<int> rows;
    for (const SeriesLink::Occurrence& o : link.occurrencesOf(tasks.store(), found->series.uid))
        rows.insert(o.row);
    // Both copies of 31 January and of 31 March must find their own rows; if two members matched
    // the same row, the set would be smaller than five.
    QCOMPARE(rows, (QSet<int>{1, 2, 3, 4, 5}));
    QVERIFY(boxes->log().isEmpty());
}

// Runs on a QCoreApplication without a GUI. The moc include must follow, because the Q_OBJECT
// class is declared in this source file.
QTEST_GUILESS_MAIN(tst_Recurrence)
#include "tst_Recurrence.moc"
