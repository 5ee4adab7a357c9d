/*
 * Checks how built-in holiday records become rows of the holiday list. A record is a country
 * number, a short date code and a name; the tests turn the code into the text shown to the user
 * and into a row of name, month number, month name and rule. The conversions test then feeds that
 * row to a HolidayCalendar, so the rule is also checked by the day it yields. Other tests cover
 * parsing the record table, adding rows to a list and month and day names in German. Names come
 * from the process-wide LocaleFormats, which is reset around each test.
 */
#include "platform/LocaleFormats.h"
#include "store/GridTable.h"
#include "tasks/HolidayCalendar.h"
#include "tasks/HolidayImport.h"
#include "tasks/HolidayList.h"

#include <QLocale>
#include <QtTest>

using HolidayImport::Record;

class tst_HolidayImport final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Starts from default formats, since the expected rows spell months and weekdays in English.
    void init() { LocaleFormats::setCurrent(LocaleFormats()); }
    // Runs even after a failed check, so germanNames can install German formats without restoring
    // them itself.
    void cleanup() { LocaleFormats::setCurrent(LocaleFormats()); }
    void conversions_data();
    void conversions();
    void suffixes_data();
    void suffixes();
    void addedAtTheTopInTurn();
    void parseSkipsBadLines();
    void germanNames();
};

// Covers the country numbers 0 to 24 at least once, and three forms of code: month and day, week
// and weekday in a month, and a full date.
void tst_HolidayImport::conversions_data()
{
    QTest::addColumn<int>("country");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QStringList>("row");
    QTest::addColumn<QDate>("day"); // a day the row gives

    const auto add = [](int country, const char* code, const char* name, const char* shown,
                        const char* month, const char* monthName, const char* rule, QDate day) {
        const QString text = QString::fromUtf8(name);
        // Country and code together name the row, because the code alone would not say which
        // country failed.
        QTest::addRow("%d %s", country, code)
            << country << QString::fromLatin1(code) << text << QString::fromUtf8(shown)
            << QStringList{text, QString::fromLatin1(month), QString::fromLatin1(monthName),
                           QString::fromLatin1(rule)}
            << day;
    };
    // Two digits before the month mean week and weekday, with Sunday as 1. "12Oct" is week 1, day
    // 2: the first Monday in October, which is 7 October in 2024.
    add(0, "12Oct", "Labour Day", "1st Mon in Oct", "10", "October", "First : Monday",
        QDate(2024, 10, 7));
    // A month followed by two digits is a fixed day. The row drops the leading zero of the day, so
    // "08" becomes "8", but keeps two digits for the month.
    add(1, "Dec08", "Mariä Empfängnis", "Dec 8th", "12", "December", "8", QDate(2024, 12, 8));
    add(2, "Nov11", "Wapenstilstand 1918/Armistice 1918", "Nov 11th", "11", "November", "11",
        QDate(2030, 11, 11));
    add(3, "Jun29", "São Pedro", "Jun 29th", "06", "June", "29", QDate(2024, 6, 29));
    add(4, "12Aug", "Civic Holiday", "1st Mon in Aug", "08", "August", "First : Monday",
        QDate(2024, 8, 5));
    add(5, "Jun24", "Fête Nationale des Québecois", "Jun 24th", "06", "June", "24",
        QDate(2024, 6, 24));
    add(6, "Jan01", "Nytår", "Jan 1st", "01", "January", "1", QDate(2024, 1, 1));
    add(7, "Dec06", "Itsenäisyyspäivä", "Dec 6th", "12", "December", "6", QDate(2024, 12, 6));
    add(8, "Jul14", "Fête Nationale", "Jul 14th", "07", "July", "14", QDate(2024, 7, 14));
    add(9, "34Nov", "Buß- und Bettag", "3rd Wed in Nov", "11", "November", "Third : Wednesday",
        QDate(2024, 11, 20));
    // Week 5 stands for the last one in the month, whether that is the fourth or the fifth. In
    // October 2024 this gives the 28th, the same day as the fourth Monday tested under country 14.
    add(10, "52Oct", "October Holiday", "Last Mon in Oct", "10", "October", "Last : Monday",
        QDate(2024, 10, 28));
    add(11, "Apr25", "Anniv. della Liberazione", "Apr 25th", "04", "April", "25",
        QDate(2024, 4, 25));
    add(12, "Dec23", "The Emperor's Birthday", "Dec 23rd", "12", "December", "23",
        QDate(2024, 12, 23));
    add(13, "Apr30", "Koninginnedag", "Apr 30th", "04", "April", "30", QDate(2024, 4, 30));
    add(14, "42Oct", "Labour Day", "4th Mon in Oct", "10", "October", "Fourth : Monday",
        QDate(2024, 10, 28));
    add(15, "May17", "17. mai", "May 17th", "05", "May", "17", QDate(2024, 5, 17));
    add(16, "Oct05", "Proclamação da República", "Oct 5th", "10", "October", "5",
        QDate(2024, 10, 5));
    add(17, "Sep24", "Heritage Day", "Sep 24th", "09", "September", "24", QDate(2024, 9, 24));
    add(18, "Feb28", "Día de Andalucía", "Feb 28th", "02", "February", "28", QDate(2023, 2, 28));
    add(19, "51May", "Mors dag", "Last Sun in May", "05", "May", "Last : Sunday",
        QDate(2024, 5, 26));
    add(20, "Jan24", "Indépendance vaudoise", "Jan 24th", "01", "January", "24",
        QDate(2024, 1, 24));
    add(21, "52May", "Spring Bank Holiday", "Last Mon in May", "05", "May", "Last : Monday",
        QDate(2024, 5, 27));
    add(22, "45Nov", "Thanksgiving", "4th Thu in Nov", "11", "November", "Fourth : Thursday",
        QDate(2024, 11, 28));
    add(22, "22Oct", "Columbus Day (Observed)", "2nd Mon in Oct", "10", "October",
        "Second : Monday", QDate(2024, 10, 14));
    add(22, "37May", "Armed Forces Day", "3rd Sat in May", "05", "May", "Third : Saturday",
        QDate(2024, 5, 18));
    // Eight digits are year, month and day of a single date. The whole code stays as the rule, so
    // the year is not lost.
    add(23, "20010415", "Easter Sunday", "15 Apr 2001:", "04", "April", "20010415",
        QDate(2001, 4, 15));
    add(23, "20070221", "Ash Wednesday", "21 Feb 2007:", "02", "February", "20070221",
        QDate(2007, 2, 21));
    add(24, "20010919", "Rosh Hashanah 5762", "19 Sep 2001:", "09", "September", "20010919",
        QDate(2001, 9, 19));
    add(24, "20021130", "Hanukkah I", "30 Nov 2002:", "11", "November", "20021130",
        QDate(2002, 11, 30));
}

void tst_HolidayImport::conversions()
{
    QFETCH(int, country);
    QFETCH(QString, code);
    QFETCH(QString, name);
    QFETCH(QString, shown);
    QFETCH(QStringList, row);
    QFETCH(QDate, day);
    const Record record{country, code, name};
    QCOMPARE(HolidayImport::displayText(code), shown);
    QCOMPARE(HolidayImport::listLine(record), shown + QLatin1Char('\t') + name);
    QCOMPARE(HolidayImport::holidayRow(record), row);

    HolidayList list;
    // A new list already has an empty row 1, so the row can be set without appending.
    list.table().setRow(1, row);
    const HolidayCalendar calendar(list.table());
    QCOMPARE(calendar.namesOn(day), name);
    // The day after must be free, which catches a rule that matches too widely, such as a whole
    // week or month.
    QCOMPARE(calendar.namesOn(day.addDays(1)), QString());
    // One-time rows give only their own year.
    if (code.size() == 8)
        QCOMPARE(calendar.namesOn(day.addYears(1)), QString());
}

void tst_HolidayImport::suffixes_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("suffix");
    for (int n : {1, 21, 31})
        QTest::addRow("%d", n) << n << "st";
    for (int n : {2, 22, 32})
        QTest::addRow("%d", n) << n << "nd";
    for (int n : {3, 23, 33})
        QTest::addRow("%d", n) << n << "rd";
    // 11, 12 and 13 take "th" although they end in 1, 2 and 3; the other numbers go by their last
    // digit.
    for (int n : {4, 11, 12, 13, 20, 30})
        QTest::addRow("%d", n) << n << "th";
}

void tst_HolidayImport::suffixes()
{
    QFETCH(int, number);
    QFETCH(QString, suffix);
    QCOMPARE(HolidayImport::ordinalSuffix(number), suffix);
}

void tst_HolidayImport::addedAtTheTopInTurn()
{
    HolidayList list;
    list.table().setRow(1, {"Mine", "03", "March", "3"});
    // Each record goes in at row 1 and pushes the earlier ones down, so the last one given ends up
    // on top and the user's own row stays below.
    HolidayImport::addToGrid(list.table(),
                             {{22, "Jan01", "New Year's Day"}, {22, "45Nov", "Thanksgiving"}});
    QCOMPARE(list.dataRowCount(), 3);
    QCOMPARE(list.name(1), QStringLiteral("Thanksgiving"));
    QCOMPARE(list.name(2), QStringLiteral("New Year's Day"));
    QCOMPARE(list.name(3), QStringLiteral("Mine"));

    HolidayList empty;
    HolidayImport::addToGrid(empty.table(), {{22, "Jan01", "New Year's Day"}});
    // The empty row of a new list is used up, so no blank row is left under the holiday.
    QCOMPARE(empty.dataRowCount(), 1);
    QCOMPARE(empty.name(1), QStringLiteral("New Year's Day"));
}

void tst_HolidayImport::parseSkipsBadLines()
{
    // Two good lines around two bad ones: one without tabs, and one with a country number above
    // 24. The line ends are mixed, and the name in the last line is given as UTF-8 bytes.
    const QByteArray text = "0\tJan01\tNew Year's Day\r\n"
                            "not a record\n"
                            "99\tJan01\tNo such country\n"
                            "1\tJan06\tHeilige Drei K\xc3\xb6nige\n";
    const QList<Record> records = HolidayImport::parseTable(text);
    QCOMPARE(records.size(), 2);
    // The exact match also shows that the carriage return is not kept as part of the name.
    QCOMPARE(records.at(0), (Record{0, "Jan01", "New Year's Day"}));
    QCOMPARE(records.at(1).name, QString::fromUtf8("Heilige Drei Könige"));
    QCOMPARE(HolidayImport::recordsOf(records, 1).size(), 1);
    QCOMPARE(HolidayImport::countries().size(), 25);
    // Records refer to countries by their position in this list, so a change of order would move
    // holidays to another country.
    QCOMPARE(HolidayImport::countries().at(22), QStringLiteral("United States"));
}

void tst_HolidayImport::germanNames()
{
    LocaleFormats::setCurrent(LocaleFormats::fromLocale(QLocale(QLocale::German)));
    const Record easter{23, "20010415", "Easter Sunday"};
    // April is spelled alike in both languages, so this row mainly checks that the date rule is
    // left as it is.
    QCOMPARE(HolidayImport::holidayRow(easter),
             QStringList({"Easter Sunday", "04", "April", "20010415"}));
    const Record memorial{22, "52May", "Memorial Day (Observed)"};
    // Month and weekday follow the locale, but the word "Last" stays English; code that reads such
    // rules has to accept this mix.
    QCOMPARE(HolidayImport::holidayRow(memorial),
             QStringList({"Memorial Day (Observed)", "05", "Mai", "Last : Montag"}));
    QCOMPARE(HolidayImport::holidayRow({1, "Dec08", "Mariä Empfängnis"}).at(2),
             QStringLiteral("Dezember"));
}

QTEST_GUILESS_MAIN(tst_HolidayImport)
#include "tst_HolidayImport.moc"
