/*
 * Checks dates and times on their way to text and back, with format codes on one side and the
 * StrTo functions on the other. The formats in force are set once for the whole run to a set with
 * unusual separators, and the calls without a formats argument depend on it; the other calls pass
 * their own set. Where a text may lack its year, a manual clock supplies it. The last test joins
 * both directions: what the format functions write, the StrTo functions must read back to the same
 * value.
 */
#include "platform/Clock.h"
#include "platform/DateTimeFormat.h"
#include "support/ScopedManualClock.h"

#include <QTest>

namespace {

// Separators that differ from the characters "/" and ":" prove that those are replaced.
LocaleFormats dashedFormats()
{
    LocaleFormats formats;
    formats.shortDateFormat = QStringLiteral("m/d/yyyy");
    formats.longDateFormat = QStringLiteral("dddd, mmmm d, yyyy");
    formats.shortTimeFormat = QStringLiteral("h:nn AMPM");
    formats.longTimeFormat = QStringLiteral("h:nn:ss AMPM");
    formats.dateSeparator = QLatin1Char('-');
    formats.timeSeparator = QLatin1Char('.');
    return formats;
}

// Only the separators differ from dashedFormats(), so both sets share the same patterns and
// "14:07" can be read here but not there.
LocaleFormats usFormats()
{
    LocaleFormats formats = dashedFormats();
    formats.dateSeparator = QLatin1Char('/');
    formats.timeSeparator = QLatin1Char(':');
    return formats;
}

// The date separator stays "/" whatever the pattern holds, so a row such as "dd.mm.yy" also shows
// that the text may use a separator other than the one set.
LocaleFormats withShortDate(const QString& shortDate)
{
    LocaleFormats formats = usFormats();
    formats.shortDateFormat = shortDate;
    return formats;
}

// Day and month are both below 13, so a mix-up of the two gives the valid but wrong date May 3 and
// shows as a failed comparison.
const QDate kMonday(2007, 3, 5);
// Minute and second have one digit and the milliseconds two, which makes missing or extra padding
// visible.
const QDateTime kAfternoon(kMonday, QTime(14, 7, 9, 45));
// The year StrToDate supplies when the text has none.
const QDateTime kClockNow(QDate(2031, 6, 1), QTime(8, 0));

} // namespace

class TestDateTimeFormat final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void formatCodes_data();
    void formatCodes();
    void selfNamingFormatEnds();
    void strToTime_data();
    void strToTime();
    void strToTimeLocalAmPm();
    void strToDate_data();
    void strToDate();
    void strToDateTime_data();
    void strToDateTime();
    void roundTrips_data();
    void roundTrips();
};

void TestDateTimeFormat::initTestCase()
{
    // The formats in force are shared by the whole process, so they have to be set before the
    // first call without a formats argument.
    LocaleFormats::setCurrent(dashedFormats());
}

void TestDateTimeFormat::cleanupTestCase()
{
    // A default-constructed set takes the place of the dashed one, so nothing that runs later in
    // this process sees those separators.
    LocaleFormats::setCurrent(LocaleFormats());
}

void TestDateTimeFormat::formatCodes_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QDateTime>("dateTime");
    QTest::addColumn<QString>("expected");

    const QDateTime at = kAfternoon;
    // Five d's stand for the whole short date pattern: "m/d/yyyy" with "-" for "/" gives 3-5-2007.
    // Six stand for the long date.
    QTest::newRow("ddddd") << "ddddd" << at << "3-5-2007";
    QTest::newRow("dddddd") << "dddddd" << at << "Monday, March 5, 2007";
    QTest::newRow("ddd") << "ddd" << at << "Mon";
    QTest::newRow("dddd") << "dddd" << at << "Monday";
    QTest::newRow("ddd ddddd") << "ddd ddddd" << at << "Mon 3-5-2007";
    QTest::newRow("t") << "t" << at << "2.07 PM";
    QTest::newRow("tt") << "tt" << at << "2.07.09 PM";
    // The code c joins the short date and the long time with a blank.
    QTest::newRow("c") << "c" << at << "3-5-2007 2.07.09 PM";
    // At exactly midnight c leaves the time out, and the blank with it.
    QTest::newRow("c at midnight") << "c" << QDateTime(kMonday, QTime(0, 0)) << "3-5-2007";
    QTest::newRow("mmmm yyyy") << "mmmm yyyy" << at << "March 2007";
    QTest::newRow("hh:nn") << "hh:nn" << at << "14.07";
    QTest::newRow("dd/mm/yyyy") << "dd/mm/yyyy" << at << "05-03-2007";
    QTest::newRow("yyyymmdd") << "yyyymmdd" << at << "20070305";
    QTest::newRow("m_yyyy") << "m_yyyy" << at << "3_2007";
    QTest::newRow("dd/mmm/yyyy") << "dd/mmm/yyyy" << at << "05-Mar-2007";
    QTest::newRow("upper-case codes") << "DD/MM/YY" << at << "05-03-07";
    // After an hour code mm means minutes, although m is a month elsewhere.
    QTest::newRow("minutes after h") << "h:mm AMPM" << at << "2.07 PM";
    QTest::newRow("minutes after hh, blank between") << "hh mm" << at << "14 07";
    // The minutes are already given by nn, so this m is the month again: day 5, month 3.
    QTest::newRow("month after minutes") << "hh:nn d/m" << at << "14.07 5-3";
    // A marker anywhere in the format turns h into a 12-hour code, and hour 0 is then written as
    // 12.
    QTest::newRow("12-hour midnight")
        << "h:nn AMPM" << QDateTime(kMonday, QTime(0, 0)) << "12.00 AM";
    QTest::newRow("12-hour noon") << "h:nn AMPM" << QDateTime(kMonday, QTime(12, 0)) << "12.00 PM";
    // The case of ampm does not matter: the text comes from the AM and PM strings of the formats.
    QTest::newRow("12-hour padded")
        << "hh:nn ampm" << QDateTime(kMonday, QTime(9, 30)) << "09.30 AM";
    // The marker comes after the hour in most rows and before it here, so the choice of 12 or 24
    // hours cannot depend on their order.
    QTest::newRow("marker before hour") << "AMPM h:nn" << at << "PM 2.07";
    QTest::newRow("24-hour unpadded") << "h:nn" << QDateTime(kMonday, QTime(0, 30)) << "0.30";
    // Unlike ampm, these two markers keep the case in which the format spells them.
    QTest::newRow("am/pm and a/p, morning")
        << "am/pm A/P" << QDateTime(kMonday, QTime(9, 30)) << "am A";
    QTest::newRow("am/pm and a/p, afternoon") << "AM/PM a/p" << at << "PM p";
    // Without padding 45 milliseconds are "45", with zzz they are "045".
    QTest::newRow("seconds and milliseconds") << "s ss z zzz" << at << "9 09 45 045";
    QTest::newRow("n d m yy") << "n d m yy" << at << "7 5 3 07";
    // Either kind of quote keeps its content from being read as codes, and the quotes themselves
    // are dropped.
    QTest::newRow("quoted text") << "'dd' \"mm\" d" << at << "dd mm 5";
    QTest::newRow("open quote runs to the end") << "d 'h:nn" << at << "5 h:nn";
    QTest::newRow("other characters") << "d# x" << at << "5# x";
}

void TestDateTimeFormat::formatCodes()
{
    QFETCH(QString, format);
    QFETCH(QDateTime, dateTime);
    QFETCH(QString, expected);
    QCOMPARE(FormatDateTime(format, dateTime), expected);
    // The first call uses the formats in force and this one the same set as an argument, so both
    // overloads have to agree.
    QCOMPARE(FormatDateTime(format, dateTime, dashedFormats()), expected);
    // A date alone has midnight as its time, so FormatDate can only match the rows at that hour.
    if (dateTime.time() == QTime(0, 0))
        QCOMPARE(FormatDate(format, dateTime.date()), expected);
}

// A short date pattern that contains ddddd names itself, as does a short time pattern with t, and
// plain expansion would never end. The test leaves open what the inner code turns into and checks
// only that the rest of the pattern still follows: the day 5, and the hour 14, which is a 24-hour
// value because there is no marker.
void TestDateTimeFormat::selfNamingFormatEnds()
{
    LocaleFormats formats = usFormats();
    formats.shortDateFormat = QStringLiteral("ddddd d");
    formats.shortTimeFormat = QStringLiteral("t h");
    QVERIFY(FormatDateTime(QStringLiteral("ddddd"), kAfternoon, formats).endsWith(u'5'));
    QVERIFY(FormatDateTime(QStringLiteral("t"), kAfternoon, formats).endsWith(QLatin1String("14")));
}

void TestDateTimeFormat::strToTime_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QTime>("expected"); // invalid: the text is no time

    QTest::newRow("24-hour") << "14:07" << QTime(14, 7);
    QTest::newRow("PM after") << "2:07 PM" << QTime(14, 7);
    QTest::newRow("seconds, lower case") << "2:07:09 pm" << QTime(14, 7, 9);
    QTest::newRow("PM before") << "PM 2:07" << QTime(14, 7);
    // With a marker 12 is the hour before 1: 12 AM becomes hour 0 and 12 PM stays 12.
    QTest::newRow("12 AM is midnight") << "12 AM" << QTime(0, 0);
    QTest::newRow("12 PM is noon") << "12:30 PM" << QTime(12, 30);
    QTest::newRow("hour only") << "9 am" << QTime(9, 0);
    QTest::newRow("blanks around") << "  7:05  " << QTime(7, 5);
    // The digit after the point is a fraction of a second, so .5 means 500 milliseconds and not 5.
    QTest::newRow("milliseconds") << "14:07:09.5" << QTime(14, 7, 9, 500);
    QTest::newRow("empty") << "" << QTime();
    QTest::newRow("hour 25") << "25:00" << QTime();
    QTest::newRow("minute 60") << "12:60" << QTime();
    QTest::newRow("letters") << "abc" << QTime();
    // With a marker the hour must lie between 1 and 12, so both 13 PM and 0 AM fail, though 13 and
    // 0 are hours of the 24-hour clock.
    QTest::newRow("13 PM") << "13 PM" << QTime();
    QTest::newRow("0 AM") << "0 AM" << QTime();
    // An hour may stand alone, but a separator after it calls for minutes.
    QTest::newRow("no minutes after separator") << "14:" << QTime();
    QTest::newRow("trailing text") << "14:07 x" << QTime();
    QTest::newRow("two markers") << "2:07 PM PM" << QTime();
    QTest::newRow("other separator") << "14.07" << QTime();
}

void TestDateTimeFormat::strToTime()
{
    QFETCH(QString, text);
    QFETCH(QTime, expected);
    // The flag starts as the opposite of the expected result, so a function that forgets to set it
    // fails the test.
    bool ok = !expected.isValid();
    const QTime time = StrToTime(text, usFormats(), &ok);
    QCOMPARE(ok, expected.isValid());
    QCOMPARE(time, expected);
}

void TestDateTimeFormat::strToTimeLocalAmPm()
{
    // The markers of the formats are read in addition to the English ones, not in place of them:
    // "2:07 PM" still works below.
    LocaleFormats formats = usFormats();
    formats.timeAMString = QStringLiteral("vorm.");
    formats.timePMString = QStringLiteral("nachm.");
    QCOMPARE(StrToTime(QStringLiteral("2:07 nachm."), formats), QTime(14, 7));
    QCOMPARE(StrToTime(QStringLiteral("vorm. 9:00"), formats), QTime(9, 0));
    QCOMPARE(StrToTime(QStringLiteral("2:07 PM"), formats), QTime(14, 7));
    // The overload without formats reads with the formats in force: "." separates.
    QCOMPARE(StrToTime(QStringLiteral("14.07")), QTime(14, 7));
}

void TestDateTimeFormat::strToDate_data()
{
    QTest::addColumn<QString>("shortDate");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("expected"); // invalid: the text is no date

    const QString us = QStringLiteral("m/d/yyyy");
    const QString named = QStringLiteral("dd-mmm-yyyy");
    QTest::newRow("m/d/y") << us << "3/5/2007" << kMonday;
    QTest::newRow("padded two-digit year") << us << "03/05/07" << kMonday;
    // Two-digit years up to 49 belong to the 2000s and those from 50 on to the 1900s; this row and
    // the next stand on either side of that border.
    QTest::newRow("year 49") << us << "3/5/49" << QDate(2049, 3, 5);
    QTest::newRow("year 50") << us << "3/5/50" << QDate(1950, 3, 5);
    QTest::newRow("other separators") << us << " 3 - 5 . 2007 " << kMonday;
    QTest::newRow("no year") << us << "3/5" << QDate(2031, 3, 5);
    QTest::newRow("day name skipped") << "ddd m/d/yyyy"
                                      << "Mon 3/5/2007" << kMonday;
    QTest::newRow("leap day") << us << "2/29/2008" << QDate(2008, 2, 29);
    QTest::newRow("d/m/y") << "dd/mm/yyyy"
                           << "5/3/2007" << kMonday;
    // Without a year the order of day and month still comes from the pattern, so 5/3 is March 5
    // here and would be May 3 in the US order.
    QTest::newRow("d/m no year") << "dd/mm/yyyy"
                                 << "5/3" << QDate(2031, 3, 5);
    QTest::newRow("d.m.yy") << "dd.mm.yy"
                            << "05.03.07" << kMonday;
    QTest::newRow("y-m-d") << "yyyy-mm-dd"
                           << "2007-03-05" << kMonday;
    QTest::newRow("y-m-d two-digit year") << "yyyy-mm-dd"
                                          << "07-03-05" << kMonday;
    QTest::newRow("short month name") << named << "05-Mar-2007" << kMonday;
    QTest::newRow("long month name") << named << "5 march 2007" << kMonday;
    // A month name may stand anywhere in the text; the numbers left over are then the day and the
    // year.
    QTest::newRow("month name first") << named << "March 5, 2007" << kMonday;
    QTest::newRow("month number where a name is shown") << named << "05-03-2007" << kMonday;

    QTest::newRow("empty") << us << "" << QDate();
    QTest::newRow("letters") << us << "abc" << QDate();
    QTest::newRow("one number") << us << "3" << QDate();
    QTest::newRow("four numbers") << us << "3/5/2007/1" << QDate();
    QTest::newRow("month 13") << us << "13/5/2007" << QDate();
    QTest::newRow("February 30") << us << "2/30/2007" << QDate();
    QTest::newRow("no leap day") << us << "2/29/2007" << QDate();
    // Four zeros are taken as the year 0, which QDate does not have, and not as a short form of
    // 2000.
    QTest::newRow("year 0000") << us << "3/5/0000" << QDate();
    // Month names are accepted only if the short date pattern shows one.
    QTest::newRow("name without a name in the format") << us << "Mar 5 2007" << QDate();
    QTest::newRow("unknown month name") << named << "05-Foo-2007" << QDate();
    QTest::newRow("two month names") << named << "Mar May 2007" << QDate();
    QTest::newRow("trailing word") << us << "3/5/2007 x" << QDate();
}

void TestDateTimeFormat::strToDate()
{
    QFETCH(QString, shortDate);
    QFETCH(QString, text);
    QFETCH(QDate, expected);
    // The clock has to be in place before StrToDate runs: "3/5" takes its year 2031 from it.
    ScopedManualClock clock(kClockNow);
    bool ok = !expected.isValid();
    const QDate date = StrToDate(text, withShortDate(shortDate), &ok);
    QCOMPARE(ok, expected.isValid());
    QCOMPARE(date, expected);
}

void TestDateTimeFormat::strToDateTime_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("expected"); // invalid: the text is no date and time

    QTest::newRow("date and 12-hour time") << "3/5/2007 2:07 PM" << QDateTime(kMonday, {14, 7});
    // The marker follows the date directly, so it must be taken as the start of the time and not
    // as a stray word after the date.
    QTest::newRow("marker before time") << "3/5/2007 PM 2:07" << QDateTime(kMonday, {14, 7});
    QTest::newRow("seconds") << "3/5/2007 14:07:09" << QDateTime(kMonday, {14, 7, 9});
    QTest::newRow("date alone") << "3/5/2007" << QDateTime(kMonday, {0, 0});
    QTest::newRow("date without year") << "3/5 14:07" << QDateTime(QDate(2031, 3, 5), {14, 7});
    // One bad half makes the whole text invalid; the good date is not returned with a time of
    // midnight.
    QTest::newRow("bad time") << "3/5/2007 25:00" << QDateTime();
    QTest::newRow("bad date") << "2/30/2007 14:07" << QDateTime();
    QTest::newRow("trailing word") << "3/5/2007 abc" << QDateTime();
    QTest::newRow("empty") << "" << QDateTime();
}

void TestDateTimeFormat::strToDateTime()
{
    QFETCH(QString, text);
    QFETCH(QDateTime, expected);
    ScopedManualClock clock(kClockNow);
    bool ok = !expected.isValid();
    const QDateTime dateTime = StrToDateTime(text, usFormats(), &ok);
    QCOMPARE(ok, expected.isValid());
    QCOMPARE(dateTime, expected);
}

void TestDateTimeFormat::roundTrips_data()
{
    QTest::addColumn<QString>("shortDate");
    QTest::addColumn<QString>("shortTime");
    QTest::addColumn<QString>("longTime");
    QTest::addColumn<QChar>("dateSeparator");
    QTest::addColumn<QChar>("timeSeparator");

    QTest::newRow("US") << "m/d/yyyy"
                        << "h:nn AMPM"
                        << "h:nn:ss AMPM" << QChar(u'/') << QChar(u':');
    // Date and time share the "." here, so in "05.03.07 23.59.59" only the blank shows where the
    // time begins.
    QTest::newRow("dotted 24-hour") << "dd.mm.yy"
                                    << "hh.nn"
                                    << "hh.nn.ss" << QChar(u'.') << QChar(u'.');
    QTest::newRow("month names") << "dd-mmm-yyyy"
                                 << "hh:nn"
                                 << "hh:nn:ss" << QChar(u'-') << QChar(u':');
    // The "/" of the pattern is written as "-", so the text to be read is 2007-03-05.
    QTest::newRow("year first, marker first") << "yyyy/mm/dd"
                                              << "AMPM h:nn"
                                              << "AMPM h:nn:ss" << QChar(u'-') << QChar(u':');
}

void TestDateTimeFormat::roundTrips()
{
    QFETCH(QString, shortDate);
    QFETCH(QString, shortTime);
    QFETCH(QString, longTime);
    QFETCH(QChar, dateSeparator);
    QFETCH(QChar, timeSeparator);
    LocaleFormats formats;
    formats.shortDateFormat = shortDate;
    formats.shortTimeFormat = shortTime;
    formats.longTimeFormat = longTime;
    formats.dateSeparator = dateSeparator;
    formats.timeSeparator = timeSeparator;

    // The dotted row keeps two digits of the year, so the dates have to lie between 1950 and 2049:
    // 31.12.99 must come back as 1999 and 01.01.49 as 2049.
    const QList<QDate> dates = {kMonday, QDate(1999, 12, 31), QDate(2049, 1, 1),
                                QDate(2000, 2, 29)};
    // Hours 0 and 12 are the ones a 12-hour format can confuse.
    const QList<QTime> times = {QTime(0, 0), QTime(0, 30, 15), QTime(12, 0, 59), QTime(23, 59, 59)};
    for (const QDate& date : dates) {
        const QString text = FormatDate(QStringLiteral("ddddd"), date, formats);
        QCOMPARE(StrToDate(text, formats), date);
    }
    for (const QTime& time : times) {
        const QString longText = FormatTime(QStringLiteral("tt"), time, formats);
        QCOMPARE(StrToTime(longText, formats), time);
        const QString shortText = FormatTime(QStringLiteral("t"), time, formats);
        // The short time has no seconds, so 0:30:15 comes back as 0:30:00.
        QCOMPARE(StrToTime(shortText, formats), QTime(time.hour(), time.minute()));
    }
    // At midnight c writes the date alone, and StrToDateTime has to supply the 0:00 again.
    for (const QTime& time : times) {
        const QDateTime dateTime(kMonday, time);
        const QString text = FormatDateTime(QStringLiteral("c"), dateTime, formats);
        QCOMPARE(StrToDateTime(text, formats), dateTime);
    }
}

QTEST_GUILESS_MAIN(TestDateTimeFormat)
#include "tst_DateTimeFormat.moc"
