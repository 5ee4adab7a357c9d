/*
 * Checks how holiday rows, made of a name, a two-digit month, a month name and a rule text, turn
 * into dates and names. The tests climb from weekday arithmetic through single rules to lookups in
 * a whole table, then to files loaded, saved and read back. Slots ending in _data fill the rows
 * that the slot of the same name runs through. The current LocaleFormats is shared state that
 * decides the language of month and weekday names, so it is reset around each test.
 */
#include "platform/LocaleFormats.h"
#include "store/GridFile.h"
#include "store/GridTable.h"
#include "support/TestEnvironment.h"
#include "tasks/HolidayCalendar.h"
#include "tasks/HolidayList.h"
#include "tasks/HolidayRules.h"

#include <QLocale>
#include <QtTest>

namespace {

// Text that is not a valid ISO date would give a null QDate, the same value the tables use for "no
// day", so a typing slip here can hide a failure.
QDate iso(const char* text)
{
    return QDate::fromString(QLatin1String(text), Qt::ISODate);
}

// Builds a table through HolidayList so that it has the list's own layout. Data rows count from 1.
GridTable tableOf(const QList<QStringList>& rows)
{
    HolidayList list;
    for (int i = 0; i < rows.size(); ++i) {
        // A fresh list already has one data row, so appending starts with the second entry; three
        // entries need two appends.
        if (i > 0)
            list.table().appendRow();
        list.table().setRow(i + 1, rows.at(i));
    }
    return list.table();
}

LocaleFormats german()
{
    return LocaleFormats::fromLocale(QLocale(QLocale::German, QLocale::Germany));
}

} // namespace

class tst_HolidayRules final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { LocaleFormats::setCurrent(LocaleFormats()); }
    // Runs after a failed test too, so German formats set by one test cannot reach the next.
    void cleanup() { LocaleFormats::setCurrent(LocaleFormats()); }
    void nthWeekday_data();
    void nthWeekday();
    void ruleDates_data();
    void ruleDates();
    void holidayNames_data();
    void holidayNames();
    void badRowsGiveNothingAndStayInTheFile();
    void monthNamesOfAnotherLanguage_data();
    void monthNamesOfAnotherLanguage();
    void rowsWrittenByTheEditor();
};

// Weekdays run from 1 for Sunday to 7 for Saturday, and n counts 1 to 4, with 5 meaning the last
// one. A result of 0 means there is no such day.
void tst_HolidayRules::nthWeekday_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("weekday");
    QTest::addColumn<int>("day");
    // November 2024 starts on a Friday, so its first Thursday is the 7th and the fourth is 7 + 21
    // = 28.
    QTest::newRow("fourth Thursday Nov 2024") << 2024 << 11 << 4 << 5 << 28;
    // May 2024 has just four Mondays, 6, 13, 20 and 27, so n = 5 must give the fourth instead of
    // nothing.
    QTest::newRow("last Monday May 2024") << 2024 << 5 << 5 << 2 << 27;
    QTest::newRow("first Sunday Sep 2024") << 2024 << 9 << 1 << 1 << 1;
    // August 2024 has five Thursdays: the last is the 29th, the fourth the 22nd.
    QTest::newRow("last Thursday of a five-Thursday month") << 2024 << 8 << 5 << 5 << 29;
    QTest::newRow("fourth Thursday of a five-Thursday month") << 2024 << 8 << 4 << 5 << 22;
    QTest::newRow("last Saturday Feb 2024 (leap)") << 2024 << 2 << 5 << 7 << 24;
    // Values outside the two ranges give 0 and not a neighbouring day.
    QTest::newRow("weekday 0") << 2024 << 2 << 1 << 0 << 0;
    QTest::newRow("ordinal 6") << 2024 << 2 << 6 << 1 << 0;
}

void tst_HolidayRules::nthWeekday()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, n);
    QFETCH(int, weekday);
    QFETCH(int, day);
    QCOMPARE(NthWeekdayOfMonth(year, month, n, weekday), day);
}

// A rule text takes one of three forms: a day number, "Ordinal : Weekday", or eight digits for a
// one-time date. A null QDate stands for a rule that gives no day.
void tst_HolidayRules::ruleDates_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<QString>("rule");
    QTest::addColumn<QDate>("date");
    QTest::newRow("fixed") << 2024 << 12 << "25" << iso("2024-12-25");
    QTest::newRow("29 Feb in a leap year") << 2024 << 2 << "29" << iso("2024-02-29");
    // One day past the end of the month moves back to the last day.
    QTest::newRow("29 Feb falls back to 28") << 2023 << 2 << "29" << iso("2023-02-28");
    QTest::newRow("31 in a 30-day month") << 2024 << 4 << "31" << iso("2024-04-30");
    // Two days past the end is too far: February 2023 ends on the 28th, so 30 gives no day at all.
    QTest::newRow("30 Feb: no day") << 2023 << 2 << "30" << QDate();
    QTest::newRow("Fourth : Thursday") << 2024 << 11 << "Fourth : Thursday" << iso("2024-11-28");
    QTest::newRow("Last : Monday") << 2024 << 5 << "Last : Monday" << iso("2024-05-27");
    QTest::newRow("case does not matter") << 2024 << 5 << "LAST : monday" << iso("2024-05-27");
    // The year comes from the rule text, and the 2024 passed in is not used.
    QTest::newRow("one-time keeps its own year") << 2024 << 4 << "20010415" << iso("2001-04-15");
    // One-time dates follow the same one-day limit: the 30th is two days past the end in 2023 but
    // one day past it in 2024.
    QTest::newRow("one-time 30 Feb 2023: no day") << 2023 << 2 << "20230230" << QDate();
    QTest::newRow("one-time 30 Feb 2024 falls back")
        << 2024 << 2 << "20240230" << iso("2024-02-29");
    QTest::newRow("day 0") << 2024 << 1 << "0" << QDate();
    QTest::newRow("day 32") << 2024 << 1 << "32" << QDate();
    QTest::newRow("day abc") << 2024 << 1 << "abc" << QDate();
    QTest::newRow("empty") << 2024 << 1 << "" << QDate();
    QTest::newRow("unknown ordinal") << 2024 << 11 << "Fifth : Thursday" << QDate();
    QTest::newRow("unknown weekday") << 2024 << 11 << "Fourth : Caturday" << QDate();
}

void tst_HolidayRules::ruleDates()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(QString, rule);
    QFETCH(QDate, date);
    QCOMPARE(HolidayDateInMonth(year, month, rule), date);
}

void tst_HolidayRules::holidayNames_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("names");
    QTest::newRow("fixed") << iso("2024-12-25") << "Christmas";
    QTest::newRow("fixed every year") << iso("1999-12-25") << "Christmas";
    QTest::newRow("floating") << iso("2024-11-28") << "Thanksgiving";
    // November 2023 has five Thursdays, 2, 9, 16, 23 and 30, so "Fourth" must not be taken as the
    // last.
    QTest::newRow("floating other year") << iso("2023-11-23") << "Thanksgiving";
    QTest::newRow("Last : Monday") << iso("2024-05-27") << "Memorial Day";
    QTest::newRow("one-time on its date") << iso("2001-04-15") << "Easter Sunday";
    // Month and day match the Easter row, but its rule is bound to 2001.
    QTest::newRow("one-time not in another year") << iso("2024-04-15") << "";
    // The two rows stand first and last in the table; their names are joined with "; " in that
    // order.
    QTest::newRow("two on one day, in row order")
        << iso("2024-12-24") << "Christmas Eve; Heiligabend";
    QTest::newRow("no holiday") << iso("2024-07-02") << "";
}

void tst_HolidayRules::holidayNames()
{
    QFETCH(QDate, date);
    QFETCH(QString, names);
    const GridTable table = tableOf({
        {"Christmas Eve", "12", "December", "24"},
        {"Thanksgiving", "11", "November", "Fourth : Thursday"},
        {"Christmas", "12", "December", "25"},
        {"Memorial Day", "05", "May", "Last : Monday"},
        {"Easter Sunday", "04", "April", "20010415"},
        {"Heiligabend", "12", "December", "24"},
    });
    // The direct lookup and the prepared calendar must agree on the same table.
    QCOMPARE(GetHolidayNames(table, date), names);
    QCOMPARE(HolidayCalendar(table).namesOn(date), names);
}

void tst_HolidayRules::badRowsGiveNothingAndStayInTheFile()
{
    TestEnvironment env;
    const QByteArray original = [] {
        QFile file(fixture(QStringLiteral("holidays/bad_rows.grd")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    // An unreadable fixture gives an empty array and stops the test here, before anything is
    // compared with it.
    QVERIFY(!original.isEmpty());
    HolidayList list;
    QVERIFY(list.load(fixture(QStringLiteral("holidays/bad_rows.grd"))));
    const HolidayCalendar calendar(list.table());
    QCOMPARE(calendar.ruleCount(), 1);
    // Walks all 366 days, since a bad row could otherwise show up on a day nobody looked at.
    for (QDate day = iso("2024-01-01"); day.year() == 2024; day = day.addDays(1))
        QCOMPARE(calendar.namesOn(day), day == iso("2024-01-02") ? "Good day" : "");
    const QString copy = env.homeFile(QStringLiteral("holiday.grd"));
    list.save(copy);
    QFile saved(copy);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    // Loading and saving must keep the rows without a usable rule byte for byte.
    QCOMPARE(saved.readAll(), original);

    // Ten thousand rows: read, looked up and written back whole.
    HolidayList large;
    for (int row = 1; row < 10000; ++row)
        large.table().appendRow();
    for (int row = 1; row <= 10000; ++row)
        large.table().setRow(
            row, {QStringLiteral("H%1").arg(row), "03", "March", QString::number(row % 40)});
    large.save(copy);
    HolidayList reread;
    QVERIFY(reread.load(copy));
    QCOMPARE(reread.dataRowCount(), 10000);
    QCOMPARE(reread.table(), large.table());
    // Rule days are row % 40, so 0 and 32 to 39 give no rule and 1 to 31 do. March has all 31
    // days, which makes 250 full rounds of 31, or 7750 rules.
    QCOMPARE(HolidayCalendar(reread.table()).ruleCount(), 10000 / 40 * 31);
}

// The names stand in the order of the days list in the test below; a new entry has to be added to
// both.
void tst_HolidayRules::monthNamesOfAnotherLanguage_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("readInGerman");
    QTest::addColumn<QStringList>("names"); // on 1 May, 1 Jan, 31 Oct, 3 Oct 2024, 6 Oct 2024,
                                            // 12 Feb 2024, 19 Mar 2024
    QTest::newRow("German file read in English")
        << "holidays/german_months.grd" << false
        << QStringList{"Tag der Arbeit", "Neujahr",     "Reformationstag", "Einheit 2024",
                       "Erntedank",      "Rosenmontag", "Tag im März"};
    QTest::newRow("English file read in German")
        << "holidays/english_months.grd" << true
        << QStringList{"Labour Day", "New Year", "Halloween", "Unity 2024",
                       "Harvest",    "Carnival", "March day"};
    QTest::newRow("German file read in German")
        << "holidays/german_months.grd" << true
        << QStringList{"Tag der Arbeit", "Neujahr",     "Reformationstag", "Einheit 2024",
                       "Erntedank",      "Rosenmontag", "Tag im März"};
}

void tst_HolidayRules::monthNamesOfAnotherLanguage()
{
    QFETCH(QString, file);
    QFETCH(bool, readInGerman);
    QFETCH(QStringList, names);
    // The formats have to be in place before the file is loaded and the calendar built.
    if (readInGerman)
        LocaleFormats::setCurrent(german());
    HolidayList list;
    QVERIFY(list.load(fixture(file)));
    const HolidayCalendar calendar(list.table());
    const QList<QDate> days{iso("2024-05-01"), iso("2024-01-01"), iso("2024-10-31"),
                            iso("2024-10-03"), iso("2024-10-06"), iso("2024-02-12"),
                            iso("2024-03-19")};
    QStringList shown;
    for (const QDate& day : days)
        shown << calendar.namesOn(day);
    QCOMPARE(shown, names);
    // No other day of the year is a holiday.
    int count = 0;
    for (QDate day = iso("2024-01-01"); day.year() == 2024; day = day.addDays(1))
        count += calendar.isHoliday(day) ? 1 : 0;
    QCOMPARE(count, days.size());
}

void tst_HolidayRules::rowsWrittenByTheEditor()
{
    QCOMPARE(HolidayList::oneTimeRow("Easter", iso("2001-04-15")),
             QStringList({"Easter", "04", "April", "20010415"}));
    QCOMPARE(HolidayList::fixedRow("Christmas", 12, 25),
             QStringList({"Christmas", "12", "December", "25"}));
    // The arguments after the name are month, ordinal and weekday, so 11, 4, 5 is the fourth
    // Thursday of November.
    QCOMPARE(HolidayList::floatingRow("Thanksgiving", 11, 4, 5),
             QStringList({"Thanksgiving", "11", "November", "Fourth : Thursday"}));
    LocaleFormats::setCurrent(german());
    // Month and weekday names follow the current formats, while the ordinal word stays English.
    QCOMPARE(HolidayList::floatingRow("Muttertag", 5, 2, 1),
             QStringList({"Muttertag", "05", "Mai", "Second : Sonntag"}));
}

QTEST_GUILESS_MAIN(tst_HolidayRules)
#include "tst_HolidayRules.moc"
