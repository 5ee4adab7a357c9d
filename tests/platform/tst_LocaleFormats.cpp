/*
 * Checks how a set of locale formats is made and altered. One test translates single Qt patterns
 * into this program's codes, the next takes a whole QLocale and looks at the patterns, separators
 * and names that result, and the last two run fix2000() on sets filled by hand. The translation
 * matters because the two notations share letters with different meanings, and a pattern copied as
 * it stands would print a month for the minutes.
 */
#include "platform/LocaleFormats.h"

#include <QLocale>
#include <QTest>

class TestLocaleFormats final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fromQtFormat_data();
    void fromQtFormat();
    void fromLocale_data();
    void fromLocale();
    void fix2000ShortDate_data();
    void fix2000ShortDate();
    void fix2000LongTime_data();
    void fix2000LongTime();
};

void TestLocaleFormats::fromQtFormat_data()
{
    QTest::addColumn<QString>("qtFormat");
    QTest::addColumn<QString>("expected");

    QTest::newRow("month number") << "M/d/yy"
                                  << "m/d/yy";
    // Qt tells months from minutes by case, M and m; here m is the month, so minutes become n.
    QTest::newRow("12-hour") << "h:mm AP"
                             << "h:nn AMPM";
    QTest::newRow("24-hour") << "HH:mm:ss"
                             << "hh:nn:ss";
    QTest::newRow("names") << "dddd, MMMM d, yyyy"
                           << "dddd, mmmm d, yyyy";
    QTest::newRow("short month name") << "dd MMM yyyy"
                                      << "dd mmm yyyy";
    // A time zone has no counterpart here, where t means the short time, so the code goes together
    // with the blank before it.
    QTest::newRow("time zone dropped") << "h:mm:ss AP t"
                                       << "h:nn:ss AMPM";
    QTest::newRow("lower-case marker") << "h:mm a"
                                       << "h:nn AMPM";
    QTest::newRow("milliseconds") << "HH:mm:ss.zzz"
                                  << "hh:nn:ss.zzz";
    QTest::newRow("quoted words stay quoted") << "d 'de' MMMM 'de' yyyy"
                                              << "d 'de' mmmm 'de' yyyy";
    // The T is plain text inside its quotes. The two letters M before it stay a month and the two
    // m after it turn into minutes.
    QTest::newRow("quoted code letter") << "yyyy-MM-dd'T'HH:mm"
                                        << "yyyy-mm-dd'T'hh:nn";
    // In Qt a doubled quote inside quoted text is one literal quote. Here the quoted part is
    // closed, the single quote is put between double quotes, and a new quoted part begins, so the
    // text still reads o'clock.
    QTest::newRow("doubled quote") << "h 'o''clock' ap"
                                   << "h 'o'\"'\"'clock' AMPM";
    // Letters of other scripts need no quotes and are copied unchanged.
    QTest::newRow("marker first, other script")
        << QStringLiteral("AP h시 m분 s초 t") << QStringLiteral("AMPM h시 n분 s초");
}

void TestLocaleFormats::fromQtFormat()
{
    QFETCH(QString, qtFormat);
    QFETCH(QString, expected);
    QCOMPARE(LocaleFormats::fromQtFormat(qtFormat), expected);
}

void TestLocaleFormats::fromLocale_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("shortDate");
    QTest::addColumn<QString>("longTime");
    QTest::addColumn<QChar>("dateSeparator");
    QTest::addColumn<QChar>("timeSeparator");
    QTest::addColumn<QChar>("decimalSeparator");
    QTest::addColumn<QString>("march");
    QTest::addColumn<QString>("sunday");

    // The expected values come from Qt's own locale data, so a Qt with different data can change
    // them without any change in fromLocale().
    QTest::newRow("en_US") << QLocale(QLocale::English, QLocale::UnitedStates) << "m/d/yy"
                           << "h:nn:ss AMPM" << QChar(u'/') << QChar(u':') << QChar(u'.') << "March"
                           << "Sunday";
    QTest::newRow("de_DE") << QLocale(QLocale::German, QLocale::Germany) << "dd.mm.yy"
                           << "hh:nn:ss" << QChar(u'.') << QChar(u':') << QChar(u',')
                           << QStringLiteral("März") << "Sonntag";
    QTest::newRow("C") << QLocale::c() << "yyyy-mm-dd"
                       << "hh:nn:ss" << QChar(u'-') << QChar(u':') << QChar(u'.') << "March"
                       << "Sunday";
    // The marker and a blank come first in the time format; the separator is still ":".
    QTest::newRow("ko_KR") << QLocale(QLocale::Korean, QLocale::SouthKorea) << "yy. m. d."
                           << QStringLiteral("AMPM h시 n분 s초") << QChar(u'.') << QChar(u':')
                           << QChar(u'.') << QStringLiteral("3월") << QStringLiteral("일요일");
}

void TestLocaleFormats::fromLocale()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, shortDate);
    QFETCH(QString, longTime);
    QFETCH(QChar, dateSeparator);
    QFETCH(QChar, timeSeparator);
    QFETCH(QChar, decimalSeparator);
    QFETCH(QString, march);
    QFETCH(QString, sunday);

    const LocaleFormats formats = LocaleFormats::fromLocale(locale);
    QCOMPARE(formats.shortDateFormat, shortDate);
    QCOMPARE(formats.longTimeFormat, longTime);
    QCOMPARE(formats.dateSeparator, dateSeparator);
    QCOMPARE(formats.timeSeparator, timeSeparator);
    QCOMPARE(formats.decimalSeparator, decimalSeparator);
    QCOMPARE(formats.longMonthNames.size(), 12);
    // The month lists count from 0, so March is at index 2.
    QCOMPARE(formats.longMonthNames.at(2), march);
    QCOMPARE(formats.shortMonthNames.size(), 12);
    QCOMPARE(formats.longDayNames.size(), 7);
    // The day lists begin with Sunday, while Qt numbers the days from Monday as 1 to Sunday as 7,
    // so the names cannot be taken over in Qt's order.
    QCOMPARE(formats.longDayNames.at(0), sunday);
    QCOMPARE(formats.shortDayNames.size(), 7);
    QCOMPARE(formats.timeAMString, locale.amText());
    QCOMPARE(formats.timePMString, locale.pmText());
}

void TestLocaleFormats::fix2000ShortDate_data()
{
    QTest::addColumn<QString>("shortDate");
    QTest::addColumn<QString>("expected");

    QTest::newRow("two-digit year") << "M/d/yy"
                                    << "M/d/yyyy";
    // Besides the longer year, a month name of three letters is cut to the two-digit number.
    QTest::newRow("month name and year") << "dd-MMM-yy"
                                         << "dd-MM-yyyy";
    QTest::newRow("lower-case codes") << "dd-mmm-yy"
                                      << "dd-mm-yyyy";
    // A year of four digits must not grow when yy is found inside yyyy.
    QTest::newRow("already four digits") << "dd/MM/yyyy"
                                         << "dd/MM/yyyy";
    // Only one M is taken away, so the full name becomes the short name and not a number.
    QTest::newRow("long month name") << "d-MMMM-yyyy"
                                     << "d-MMM-yyyy";
    QTest::newRow("year first") << "yy. m. d."
                                << "yyyy. m. d.";
}

void TestLocaleFormats::fix2000ShortDate()
{
    QFETCH(QString, shortDate);
    QFETCH(QString, expected);
    LocaleFormats formats;
    formats.shortDateFormat = shortDate;
    // This pattern holds both yy and mmm, and the short time below holds :ss, so each would change
    // visibly if fix2000() touched it.
    formats.longDateFormat = QStringLiteral("dddd, d mmm yy");
    formats.shortTimeFormat = QStringLiteral("h:nn:ss");
    formats.fix2000();
    QCOMPARE(formats.shortDateFormat, expected);
    // Only the short date and long time formats change.
    QCOMPARE(formats.longDateFormat, QStringLiteral("dddd, d mmm yy"));
    QCOMPARE(formats.shortTimeFormat, QStringLiteral("h:nn:ss"));
}

void TestLocaleFormats::fix2000LongTime_data()
{
    QTest::addColumn<QString>("longTime");
    QTest::addColumn<QString>("expected");

    // The seconds go together with their separator, while the marker behind them stays.
    QTest::newRow("colon seconds") << "h:mm:ss AMPM"
                                   << "h:mm AMPM";
    QTest::newRow("upper case") << "HH:NN:SS"
                                << "HH:NN";
    QTest::newRow("dot seconds") << "hh.nn.ss"
                                 << "hh.nn";
    // A colon with seconds is looked for before a dot with seconds, so the later :ss is removed
    // and the earlier .ss stays.
    QTest::newRow("colon before dot") << "hh.ss:ss"
                                      << "hh.ss";
    // Seconds without a separator are removed as well.
    QTest::newRow("bare seconds") << "hhnnss"
                                  << "hhnn";
    QTest::newRow("no seconds") << "hh:nn"
                                << "hh:nn";
}

void TestLocaleFormats::fix2000LongTime()
{
    QFETCH(QString, longTime);
    QFETCH(QString, expected);
    LocaleFormats formats;
    formats.longTimeFormat = longTime;
    formats.fix2000();
    QCOMPARE(formats.longTimeFormat, expected);
}

QTEST_GUILESS_MAIN(TestLocaleFormats)
#include "tst_LocaleFormats.moc"
