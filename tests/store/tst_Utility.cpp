/*
 * Checks small text, number, date and file functions with fixed inputs and expected results,
 * mostly in tables. Qt Test runs a slot whose name ends in _data first, then the slot with the
 * rest of that name once per row, and QFETCH picks the columns by name. Where a result depends on
 * the decimal separator or on the current time, a scoped object sets it for that row and puts it
 * back even when a failed check leaves the slot early. The file tests build what they need in a
 * temporary folder and use two helpers that write and read whole files.
 */
#include "platform/Clock.h"
#include "platform/LocaleFormats.h"
#include "store/Utility.h"
#include "support/ScopedManualClock.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Puts formats with another decimal separator in force for the lifetime of the object.
class ScopedDecimalSeparator final
{
public:
    // The whole set of formats is saved in the initializer, before the body replaces anything, so
    // the destructor can put back exactly what was in force.
    explicit ScopedDecimalSeparator(QChar separator) : m_saved(LocaleFormats::current())
    {
        // The change is made on a copy because only the separator is to differ; the other formats
        // stay as they were.
        LocaleFormats formats = m_saved;
        formats.decimalSeparator = separator;
        LocaleFormats::setCurrent(formats);
    }
    // A failed QCOMPARE returns from the test function, so restoring here rather than at the end
    // of a test keeps the separator from reaching later rows.
    ~ScopedDecimalSeparator() { LocaleFormats::setCurrent(m_saved); }

private:
    LocaleFormats m_saved;
};

// Replaces the file's content. A failed check returns from this helper only: the failure is
// recorded, but the calling test carries on. The QFile closes on return, so the bytes are on file
// before the caller reads them.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Returns a marker text instead of an empty array when the file can't be opened. Otherwise a test
// that expects an empty file would also pass when the file is missing.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<unreadable>");
    return file.readAll();
}

} // namespace

// The private slots are the tests, and a slot and its _data partner are tied by name alone.
// Renaming one without the other leaves the test without its rows, and a column name given to
// addColumn must match the variable in QFETCH.
class tst_Utility final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void yesNoAndJoinPath();
    void intOrZero_data();
    void intOrZero();
    void dotDecimalOrZero_data();
    void dotDecimalOrZero();
    void dotDecimalOrZeroFastPathMatchesGeneralRule_data();
    void dotDecimalOrZeroFastPathMatchesGeneralRule();
    void countDigits();
    void isBlank_data();
    void isBlank();
    void timeOfDayOrNow_data();
    void timeOfDayOrNow();
    void pluralS();
    void firstLine_data();
    void firstLine();
    void tabSeparatedField_data();
    void tabSeparatedField();
    void memoLines_data();
    void memoLines();
    void daysInMonth_data();
    void daysInMonth();
    void monthFromLongName();
    void relativeDayText_data();
    void relativeDayText();
    void wordBreakSet();
    void containsWholeWord_data();
    void containsWholeWord();
    void textMatches_data();
    void textMatches();
    void fileMissingOrEmpty();
    void copyFileBytesCopiesWholeFile();
    void copyFileBytesMissingSourceLeavesEmptyDestination();
    void copyFileBytesUncreatableDestination();
    void copyFileBytesOntoItselfKeepsContent();
};

void tst_Utility::yesNoAndJoinPath()
{
    QCOMPARE(YesNo(true), QStringLiteral("Yes"));
    QCOMPARE(YesNo(false), QStringLiteral("No"));
    QCOMPARE(JoinPath(QStringLiteral("/data"), QStringLiteral("grid.grd")),
             QStringLiteral("/data/grid.grd"));
    // A folder that already ends in a slash must not get a second one; both spellings lead to the
    // same path.
    QCOMPARE(JoinPath(QStringLiteral("/data/"), QStringLiteral("grid.grd")),
             QStringLiteral("/data/grid.grd"));
}

// Pins down which texts count as a whole number: blanks may lead but not trail, one sign is
// allowed, and a text that doesn't fit the rule as a whole gives 0 and not the number it starts
// with, so "12a" is 0 and not 12.
void tst_Utility::intOrZero_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");
    QTest::newRow("plain") << QStringLiteral("42") << 42;
    QTest::newRow("leading blanks and minus") << QStringLiteral("  -7") << -7;
    QTest::newRow("plus") << QStringLiteral("+5") << 5;
    QTest::newRow("empty") << QString() << 0;
    QTest::newRow("sign only") << QStringLiteral("-") << 0;
    QTest::newRow("trailing letter") << QStringLiteral("12a") << 0;
    QTest::newRow("trailing blank") << QStringLiteral("12 ") << 0;
    QTest::newRow("decimal") << QStringLiteral("1.5") << 0;
    QTest::newRow("hex") << QStringLiteral("0x10") << 0;
    QTest::newRow("int max") << QStringLiteral("2147483647") << 2147483647;
    // Written as a subtraction because 2147483648 doesn't fit an int: the literal would get a
    // wider type, and the row's value must have the column's type, int.
    QTest::newRow("int min") << QStringLiteral("-2147483648") << (-2147483647 - 1);
    // One more than the largest int. The result must be 0, neither wrapped to a negative number
    // nor held at the maximum.
    QTest::newRow("overflow") << QStringLiteral("2147483648") << 0;
    QTest::newRow("huge") << QStringLiteral("99999999999999999999999") << 0;
}

void tst_Utility::intOrZero()
{
    QFETCH(QString, text);
    QFETCH(int, expected);
    QCOMPARE(IntOrZero(text), expected);
}

// Runs one list of texts under both separators, since a number written with a dot must read the
// same whatever the current formats say. The three rows after the loop cover texts with a comma,
// where the separator does make a difference.
void tst_Utility::dotDecimalOrZero_data()
{
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");
    for (const QChar sep : {QLatin1Char('.'), QLatin1Char(',')}) {
        // The prefix keeps the row names apart, so that a failure shows which separator was in
        // force.
        const QByteArray s = sep == u'.' ? "dot: " : "comma: ";
        // The joined name is a temporary that lives until newRow returns; newRow keeps its own
        // copy of it.
        const auto row = [&s](const char* name) -> QTestData& {
            return QTest::newRow(QByteArray(s + name).constData());
        };
        row("task key") << sep << QStringLiteral("39083.100") << 39083.1;
        row("whole") << sep << QStringLiteral("45000") << 45000.0;
        row("empty") << sep << QString() << 0.0;
        row("letters") << sep << QStringLiteral("abc") << 0.0;
        row("dot only") << sep << QStringLiteral(".") << 0.0;
        row("two dots") << sep << QStringLiteral("1.2.3") << 0.0;
        row("trailing letter") << sep << QStringLiteral("12.5x") << 0.0;
        row("negative") << sep << QStringLiteral("-2.5") << -2.5;
        row("blanks around") << sep << QStringLiteral(" 7.25 ") << 7.25;
        row("exponent") << sep << QStringLiteral("1.5e3") << 1500.0;
        row("bare exponent") << sep << QStringLiteral("1e") << 0.0;
        row("leading dot") << sep << QStringLiteral(".5") << 0.5;
        row("inf") << sep << QStringLiteral("inf") << 0.0;
        row("nan") << sep << QStringLiteral("nan") << 0.0;
    }
    QTest::newRow("dot: comma is not a decimal point")
        << QChar(u'.') << QStringLiteral("1,5") << 0.0;
    QTest::newRow("comma: comma is the decimal point")
        << QChar(u',') << QStringLiteral("1,5") << 1.5;
    // Neither mark is taken as a thousands separator, so a text with both is no number: the result
    // is 0, not 1234.5.
    QTest::newRow("comma: dot and comma") << QChar(u',') << QStringLiteral("1,234.5") << 0.0;
}

void tst_Utility::dotDecimalOrZero()
{
    QFETCH(QChar, separator);
    QFETCH(QString, text);
    QFETCH(double, expected);
    // The object needs a name: an unnamed temporary would be destroyed at the end of this
    // statement and restore the formats before the call below.
    const ScopedDecimalSeparator scoped(separator);
    // QCOMPARE lets doubles differ by a tiny relative amount, but where 0.0 is expected only an
    // exact zero passes.
    QCOMPARE(DotDecimalOrZero(text), expected);
}

void tst_Utility::dotDecimalOrZeroFastPathMatchesGeneralRule_data()
{
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<QString>("text");
    // Texts where two ways of converting could part in the last bit: many decimals, 0.1 and its
    // like that have no exact double, a 31-digit number too long for a 64-bit integer, and a dot
    // with nothing after it. 9007199254740993 is 2 to the power 53 plus 1, which a double can't
    // hold, so it has to be rounded.
    const QStringList texts = {
        QStringLiteral("39083.100"),
        QStringLiteral("45678.123456789012345"),
        QStringLiteral("0.1"),
        QStringLiteral("0.30000000000000004"),
        QStringLiteral("9007199254740993"),
        QStringLiteral("123456789012345678901234567890.5"),
        QStringLiteral("5."),
    };
    for (const QChar sep : {QLatin1Char('.'), QLatin1Char(',')})
        for (const QString& text : texts)
            QTest::newRow(qPrintable(QString(sep) + u' ' + text)) << sep << text;
}

// A leading blank takes the general route; the digits-only form must give the same number.
void tst_Utility::dotDecimalOrZeroFastPathMatchesGeneralRule()
{
    QFETCH(QChar, separator);
    QFETCH(QString, text);
    const ScopedDecimalSeparator scoped(separator);
    const double fast = DotDecimalOrZero(text);
    const double general = DotDecimalOrZero(u' ' + text);
    // Two zeros would be equal as well, so this shows first that the text was really read as a
    // number.
    QVERIFY(fast != 0.0);
    // Compares with == because QCOMPARE would forgive a small difference, and the two routes must
    // agree to the last bit. The message prints 17 significant digits, enough to tell any two
    // different doubles apart.
    QVERIFY2(fast == general, qPrintable(QString::number(fast, 'g', 17) + QStringLiteral(" vs ") +
                                         QString::number(general, 'g', 17)));
}

void tst_Utility::countDigits()
{
    QVERIFY(IsAsciiDigit(u'0'));
    QVERIFY(IsAsciiDigit(u'9'));
    QVERIFY(!IsAsciiDigit(u'a'));
    QVERIFY(!IsAsciiDigit(QChar(0x0663))); // an Arabic-Indic digit is not 0 to 9
    // The digits are added up over the whole text and not just the first run: 1 + 2 + 3 = 6.
    QCOMPARE(CountDigits(QStringLiteral("a1b22c333")), 6);
    QCOMPARE(CountDigits(QString()), 0);
}

// Fixes the set of characters that leave a text blank: the space, CR, LF and backspace do, a tab
// does not. An empty text is blank. QString::trimmed() followed by isEmpty() would not give the
// same answers, as it strips tabs and keeps a backspace.
void tst_Utility::isBlank_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("expected");
    QTest::newRow("empty") << QString() << true;
    QTest::newRow("CR LF and blanks") << QStringLiteral(" \r\n  \r\n") << true;
    QTest::newRow("backspace") << QStringLiteral("\b") << true;
    QTest::newRow("letter") << QStringLiteral("a") << false;
    QTest::newRow("letter among blanks") << QStringLiteral("  x ") << false;
    QTest::newRow("tab is not blank") << QStringLiteral("\t") << false;
}

void tst_Utility::isBlank()
{
    QFETCH(QString, text);
    QFETCH(bool, expected);
    QCOMPARE(IsBlank(text), expected);
}

// Covers 24-hour times, times with AM or PM on either side, and texts that are no time of day. A
// null QTime in the second column marks the rows that must fall back to the clock.
void tst_Utility::timeOfDayOrNow_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QTime>("expected"); // null: the current date and time
    QTest::newRow("h:mm") << QStringLiteral("9:05") << QTime(9, 5);
    QTest::newRow("hh:mm:ss") << QStringLiteral("09:05:07") << QTime(9, 5, 7);
    QTest::newRow("hour only") << QStringLiteral("9") << QTime(9, 0);
    QTest::newRow("blanks around") << QStringLiteral("  23:59  ") << QTime(23, 59);
    QTest::newRow("PM after") << QStringLiteral("1:30 PM") << QTime(13, 30);
    QTest::newRow("pm lower case") << QStringLiteral("1:30pm") << QTime(13, 30);
    // With a marker, 12 counts as hour 0 of its half of the day: 12:00 AM is 0:00 and 12:15 PM
    // stays 12:15, while 1:30 PM becomes 1 + 12 = 13:30.
    QTest::newRow("12 AM is midnight") << QStringLiteral("12:00 AM") << QTime(0, 0);
    QTest::newRow("12 PM is noon") << QStringLiteral("12:15 PM") << QTime(12, 15);
    QTest::newRow("PM before") << QStringLiteral("PM 2:00") << QTime(14, 0);
    QTest::newRow("hour 24") << QStringLiteral("24:00") << QTime();
    QTest::newRow("minute 60") << QStringLiteral("10:60") << QTime();
    // With AM or PM the hour has to lie between 1 and 12. 13 and 0 are valid hours only without a
    // marker, so this row and the next fall back to the clock.
    QTest::newRow("13 PM") << QStringLiteral("13:00 PM") << QTime();
    QTest::newRow("0 AM") << QStringLiteral("0:30 AM") << QTime();
    QTest::newRow("empty") << QString() << QTime();
    QTest::newRow("letters") << QStringLiteral("soon") << QTime();
    QTest::newRow("trailing junk") << QStringLiteral("9:05x") << QTime();
    // A colon promises minutes. "9" alone is nine o'clock, but "9:" is no time.
    QTest::newRow("missing minutes") << QStringLiteral("9:") << QTime();
}

void tst_Utility::timeOfDayOrNow()
{
    QFETCH(QString, text);
    QFETCH(QTime, expected);
    const QDateTime now(QDate(2024, 3, 5), QTime(10, 20, 30));
    // The clock stands still at a known moment, so the fallback can be compared for equality down
    // to the second.
    const ScopedManualClock clock(now);
    const QDateTime result = TimeOfDayOrNow(text);
    // The two outcomes differ in their date as well: the fallback carries the clock's date, while
    // a time that was read always comes with 30 December 1899.
    if (expected.isNull())
        QCOMPARE(result, now);
    else
        QCOMPARE(result, QDateTime(QDate(1899, 12, 30), expected));
}

// Only numbers from 2 up are shown to get the ending; 0 goes with the singular, unlike usual
// English.
void tst_Utility::pluralS()
{
    QCOMPARE(PluralS(0), QString());
    QCOMPARE(PluralS(1), QString());
    QCOMPARE(PluralS(2), QStringLiteral("s"));
}

// The first line ends at the first CR LF pair. A text without the pair comes back whole, and one
// that starts with it has an empty first line.
void tst_Utility::firstLine_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("two lines") << QStringLiteral("buy milk\r\nand eggs")
                               << QStringLiteral("buy milk");
    QTest::newRow("one line") << QStringLiteral("buy milk") << QStringLiteral("buy milk");
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("starts with CR LF") << QStringLiteral("\r\nx") << QString();
    QTest::newRow("bare LF is no break") << QStringLiteral("a\nb") << QStringLiteral("a\nb");
}

void tst_Utility::firstLine()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(FirstLine(text), expected);
}

// Fields are numbered from 1. Number 0, a number past the last field and an empty field all give
// an empty string, so a caller can't tell these cases apart by the result.
void tst_Utility::tabSeparatedField_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("expected");
    QTest::newRow("first") << QStringLiteral("a\tb\tc") << 1 << QStringLiteral("a");
    QTest::newRow("middle") << QStringLiteral("a\tb\tc") << 2 << QStringLiteral("b");
    QTest::newRow("last") << QStringLiteral("a\tb\tc") << 3 << QStringLiteral("c");
    QTest::newRow("beyond") << QStringLiteral("a\tb\tc") << 4 << QString();
    // The second field is two blanks, "b c", a blank and the control character 1. Both ends are
    // stripped, control character included, and the blank inside stays. QString::trimmed() alone
    // would stop at the control character.
    QTest::newRow("trimmed") << QStringLiteral("a\t  b c \x01\tc") << 2 << QStringLiteral("b c");
    QTest::newRow("empty field") << QStringLiteral("a\t\tc") << 2 << QString();
    QTest::newRow("no tab") << QStringLiteral(" abc ") << 1 << QStringLiteral("abc");
    QTest::newRow("empty text") << QString() << 1 << QString();
    QTest::newRow("zero") << QStringLiteral("a\tb") << 0 << QString();
}

void tst_Utility::tabSeparatedField()
{
    QFETCH(QString, text);
    QFETCH(int, n);
    QFETCH(QString, expected);
    QCOMPARE(TabSeparatedField(text, n), expected);
}

// Lines are split at CR LF, and a blank last piece is dropped. "a", CR LF, "b", CR LF splits into
// "a", "b" and an empty piece, which leaves two lines. Blank pieces in the middle stay, so the
// position of later lines is kept.
void tst_Utility::memoLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("final CR LF") << QStringLiteral("a\r\nb\r\n")
                                 << QStringList{QStringLiteral("a"), QStringLiteral("b")};
    QTest::newRow("blank last piece")
        << QStringLiteral("a\r\n  ") << QStringList{QStringLiteral("a")};
    QTest::newRow("one line") << QStringLiteral("abc") << QStringList{QStringLiteral("abc")};
    QTest::newRow("empty") << QString() << QStringList();
    // The only piece is also the last one and is blank, so nothing is left; the same holds for an
    // empty text.
    QTest::newRow("blank only") << QStringLiteral("  ") << QStringList();
    QTest::newRow("blank middle kept")
        << QStringLiteral("a\r\n\r\nb")
        << QStringList{QStringLiteral("a"), QString(), QStringLiteral("b")};
}

void tst_Utility::memoLines()
{
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    QCOMPARE(MemoLines(text), expected);
}

void tst_Utility::daysInMonth_data()
{
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("expected");
    // 2100 divides by 4, so 29 is expected, although the Gregorian calendar gives that February 28
    // days. QDate::daysInMonth() would therefore not pass this row.
    QTest::newRow("Feb 2100 by the divisible-by-4 rule") << 2 << 2100 << 29;
    QTest::newRow("Feb 2024") << 2 << 2024 << 29;
    QTest::newRow("Feb 2023") << 2 << 2023 << 28;
    QTest::newRow("January") << 1 << 2023 << 31;
    QTest::newRow("April") << 4 << 2023 << 30;
    QTest::newRow("December") << 12 << 2023 << 31;
    // A month outside 1 to 12 gives 0, which callers can tell from a real length.
    QTest::newRow("month 0") << 0 << 2023 << 0;
    QTest::newRow("month 13") << 13 << 2023 << 0;
}

void tst_Utility::daysInMonth()
{
    QFETCH(int, month);
    QFETCH(int, year);
    QFETCH(int, expected);
    QCOMPARE(DaysInMonth(month, year), expected);
}

void tst_Utility::monthFromLongName()
{
    // The name must be complete but may be in any case. These checks need the English month names
    // to be in force when the test starts.
    QCOMPARE(MonthFromLongName(QStringLiteral("march")), 3);
    QCOMPARE(MonthFromLongName(QStringLiteral("DECEMBER")), 12);
    QCOMPARE(MonthFromLongName(QStringLiteral("Mar")), 0);
    QCOMPARE(MonthFromLongName(QString()), 0);

    const LocaleFormats saved = LocaleFormats::current();
    LocaleFormats german = saved;
    // The list counts from 0 and the result from 1, so index 2 is month 3. Only this name changes,
    // which is enough to show that the current formats are asked and not a fixed English list.
    german.longMonthNames[2] = QStringLiteral("März");
    LocaleFormats::setCurrent(german);
    // The upper-case spelling also shows that case is ignored for letters outside ASCII.
    const int fromLocale = MonthFromLongName(QStringLiteral("MÄRZ"));
    const int english = MonthFromLongName(QStringLiteral("March"));
    // The formats go back before the comparisons, because a failed QCOMPARE returns at once and
    // would leave the German name in force for later tests. That is why both results are kept in
    // variables first.
    LocaleFormats::setCurrent(saved);
    QCOMPARE(fromLocale, 3);
    QCOMPARE(english, 0);
}

void tst_Utility::relativeDayText_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("expected");
    const QDate sunday(2024, 3, 3);
    // The rows below depend on the weekday of their start date, so it is checked here; Qt numbers
    // the days from Monday = 1 to Sunday = 7.
    QCOMPARE(sunday.dayOfWeek(), 7);
    QTest::newRow("today") << sunday << sunday << QStringLiteral("Today");
    QTest::newRow("tomorrow") << sunday << sunday.addDays(1) << QStringLiteral("Tomorrow");
    QTest::newRow("yesterday") << sunday << sunday.addDays(-1) << QStringLiteral("Yesterday");
    QTest::newRow("10 days from a Sunday")
        << sunday << sunday.addDays(10) << QStringLiteral("10 days");
    // From Sunday 3 March, 40 days lead to Friday 12 April and pass five later Sundays (10, 17, 24
    // and 31 March, 7 April). The text still counts days.
    QTest::newRow("40 days from a Sunday")
        << sunday << sunday.addDays(40) << QStringLiteral("40 days");
    QTest::newRow("6 wks from a Sunday") << sunday << sunday.addDays(42) << QStringLiteral("6 wks");
    // Only 36 days, but from Saturday 9 March to Sunday 14 April six Sundays are reached, so the
    // text already says 6 wks. Together with the 40-day row this shows that calendar weeks decide
    // and not the number of days.
    QTest::newRow("36 days from a Saturday")
        << QDate(2024, 3, 9) << QDate(2024, 4, 14) << QStringLiteral("6 wks");
    // Months are the difference of the month numbers, whatever the day: from 3 March to 1 July is
    // 7 - 3 = 4, although the fourth month isn't complete.
    QTest::newRow("4 months ahead") << sunday << QDate(2024, 7, 1) << QStringLiteral("4 mons");
    QTest::newRow("13 months ahead") << sunday << QDate(2025, 4, 1) << QStringLiteral("13 mons");
    // The years come from the months and not from the year numbers: 3 * 12 + 1 - 11 = 26 months is
    // 2 years and 2 months, though 2027 - 2024 is 3.
    QTest::newRow("26 months ahead, year + 3")
        << QDate(2024, 11, 15) << QDate(2027, 1, 15) << QStringLiteral("2 yrs 2 mons");
    // 3 * 12 + 1 - 12 = 25 months leaves a single month, which takes no "s". With nothing left
    // over, as in the next row, the month part is dropped.
    QTest::newRow("25 months ahead, year + 3")
        << QDate(2024, 12, 10) << QDate(2027, 1, 10) << QStringLiteral("2 yrs 1 mon");
    QTest::newRow("3 years ahead")
        << QDate(2024, 1, 10) << QDate(2027, 1, 10) << QStringLiteral("3 yrs");

    const QDate wednesday(2024, 3, 6);
    QCOMPARE(wednesday.dayOfWeek(), 3);
    // From Monday 15 April back to Wednesday 6 March there are six Sundays, yet the text stays
    // with days. Looking ahead, six Sundays already give weeks, so the two directions can't share
    // one limit.
    QTest::newRow("Wednesday 40 days back")
        << wednesday.addDays(40) << wednesday << QStringLiteral("40 days ago");
    // 43 days hold six full weeks, but seven Sundays lie after 9 March up to and including 21
    // April, so the expected text says 7.
    QTest::newRow("Saturday 43 days back")
        << QDate(2024, 4, 21) << QDate(2024, 3, 9) << QStringLiteral("7 wks ago");
    QTest::newRow("4 months back")
        << QDate(2024, 5, 20) << QDate(2024, 1, 15) << QStringLiteral("4 mons ago");
    // (2024 - 2020) * 12 + 3 - 6 = 45 months, which is 3 * 12 + 9.
    QTest::newRow("3 yrs 9 mons back")
        << sunday << QDate(2020, 6, 1) << QStringLiteral("3 yrs 9 mons ago");
    QTest::newRow("3 yrs 1 mon back")
        << sunday << QDate(2021, 2, 1) << QStringLiteral("3 yrs 1 mon ago");
    QTest::newRow("3 yrs back") << sunday << QDate(2021, 3, 1) << QStringLiteral("3 yrs ago");
    QTest::newRow("no date") << sunday << QDate() << QString();
}

void tst_Utility::relativeDayText()
{
    QFETCH(QDate, today);
    QFETCH(QDate, date);
    QFETCH(QString, expected);
    // At 15:00 the next day is only nine hours away and must still read as Tomorrow: whole dates
    // count, not the hours between.
    const ScopedManualClock clock(QDateTime(today, QTime(15, 0)));
    QCOMPARE(RelativeDayText(date), expected);
}

void tst_Utility::wordBreakSet()
{
    const QString separators = QStringLiteral("\t'\r\n `\",./?;:<>[]{}-=\\+|()%@&^$#!~*");
    // The message gives the character's code, since several of these characters can't be seen in
    // print.
    for (const QChar ch : separators)
        QVERIFY2(IsWordBreak(ch), qPrintable(QString::number(ch.unicode())));
    int count = 0;
    // The string above holds 35 different characters, and the first loop shows that they are all
    // breaks. Finding exactly 35 among the codes 0 to 255 proves that no other character in that
    // range is one. Whoever adds a break has to change both the string and the number.
    for (char16_t c = 0; c < 256; ++c)
        if (IsWordBreak(QChar(c)))
            ++count;
    QCOMPARE(count, 35);
    QVERIFY(!IsWordBreak(u'_'));
}

// A word is what stands between two word breaks or the ends of the text, so the rows follow the
// set tested in wordBreakSet: a hyphen splits and an underscore joins.
void tst_Utility::containsWholeWord_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<bool>("expected");
    const QString list = QStringLiteral("buy milk, eggs");
    QTest::newRow("capitals, any case") << list << QStringLiteral("MILK") << false << true;
    QTest::newRow("part of a word") << list << QStringLiteral("mil") << false << false;
    QTest::newRow("capitals, case sensitive") << list << QStringLiteral("MILK") << true << false;
    QTest::newRow("same case, case sensitive") << list << QStringLiteral("eggs") << true << true;
    // The comma is a break and so belongs to no word. "milk," finds nothing, although the text
    // contains exactly these characters.
    QTest::newRow("word with a separator") << list << QStringLiteral("milk,") << false << false;
    QTest::newRow("hyphen splits")
        << QStringLiteral("milk-shake") << QStringLiteral("shake") << false << true;
    QTest::newRow("underscore joins")
        << QStringLiteral("buy_milk") << QStringLiteral("milk") << false << false;
    QTest::newRow("blank text") << QStringLiteral(" \r\n") << QStringLiteral("milk") << false
                                << false;
    QTest::newRow("blank word") << list << QStringLiteral(" ") << false << false;
}

void tst_Utility::containsWholeWord()
{
    QFETCH(QString, text);
    QFETCH(QString, word);
    QFETCH(bool, caseSensitive);
    QFETCH(bool, expected);
    QCOMPARE(ContainsWholeWord(text, word, caseSensitive), expected);
}

// Shows how the two flags combine on one fixed text: without wholeWord any part of it may match,
// with it only a full word. "milk" is found inside "MILKshake" in the first row and refused in the
// fourth.
void tst_Utility::textMatches_data()
{
    QTest::addColumn<bool>("wholeWord");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("expected");
    // Text "Buy MILKshake".
    QTest::newRow("anywhere, any case") << false << false << QStringLiteral("milk") << true;
    QTest::newRow("anywhere, case sensitive") << false << true << QStringLiteral("milk") << false;
    QTest::newRow("anywhere, same case") << false << true << QStringLiteral("MILK") << true;
    QTest::newRow("whole word only") << true << false << QStringLiteral("milk") << false;
    QTest::newRow("whole word") << true << false << QStringLiteral("milkshake") << true;
}

void tst_Utility::textMatches()
{
    QFETCH(bool, wholeWord);
    QFETCH(bool, caseSensitive);
    QFETCH(QString, word);
    QFETCH(bool, expected);
    QCOMPARE(TextMatches(QStringLiteral("Buy MILKshake"), wholeWord, caseSensitive, word),
             expected);
}

void tst_Utility::fileMissingOrEmpty()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString empty = dir.filePath(QStringLiteral("empty.grd"));
    const QString full = dir.filePath(QStringLiteral("full.grd"));
    writeFile(empty, QByteArray());
    writeFile(full, QByteArray("1,1\r\n"));
    QVERIFY(FileMissingOrEmpty(dir.filePath(QStringLiteral("missing.grd"))));
    QVERIFY(FileMissingOrEmpty(empty));
    QVERIFY(!FileMissingOrEmpty(full));
    // A folder exists but is no file with content, so its path counts as missing too.
    QVERIFY(FileMissingOrEmpty(dir.path()));
}

void tst_Utility::copyFileBytesCopiesWholeFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QByteArray bytes;
    // 7 and 256 share no factor, so i * 7 % 256 runs through every byte value, among them 0, CR
    // and LF. A copy that stopped at a zero byte or translated line ends would show up.
    for (int i = 0; i < 5000; ++i)
        bytes.append(static_cast<char>(i * 7 % 256));
    const QString source = dir.filePath(QStringLiteral("grid.grd"));
    const QString destination = dir.filePath(QStringLiteral("Backup1.arb"));
    writeFile(source, bytes);
    // The old destination is longer than the 5000 new bytes. Without truncation 4000 bytes of "x"
    // would remain at the end.
    writeFile(destination, QByteArray(9000, 'x'));
    QVERIFY(CopyFileBytes(source, destination));
    QCOMPARE(readFile(destination), bytes);
}

// The copy reports failure, but the destination is emptied all the same: its old content is gone.
// Code that calls the function can't count on the earlier file surviving a failed copy.
void tst_Utility::copyFileBytesMissingSourceLeavesEmptyDestination()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString destination = dir.filePath(QStringLiteral("Backup1.AR2"));
    writeFile(destination, QByteArray("old content"));
    QVERIFY(!CopyFileBytes(dir.filePath(QStringLiteral("missing.grd")), destination));
    QVERIFY(QFile::exists(destination));
    QCOMPARE(readFile(destination), QByteArray());
}

void tst_Utility::copyFileBytesUncreatableDestination()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString source = dir.filePath(QStringLiteral("grid.grd"));
    writeFile(source, QByteArray("data"));
    // Missing parent folders are not created, so the destination can't be opened. The call returns
    // false and the source keeps its bytes.
    QVERIFY(!CopyFileBytes(source, dir.filePath(QStringLiteral("no/such/folder/x.arb"))));
    QCOMPARE(readFile(source), QByteArray("data"));
}

void tst_Utility::copyFileBytesOntoItselfKeepsContent()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString source = dir.filePath(QStringLiteral("grid.grd"));
    writeFile(source, QByteArray("data"));
    // The extra "/./" names the same file with a different string, so comparing the two paths as
    // text wouldn't notice it. Truncating the destination first would then destroy the source; the
    // call has to succeed and leave the bytes alone.
    QVERIFY(CopyFileBytes(source, dir.path() + QStringLiteral("/./grid.grd")));
    QCOMPARE(readFile(source), QByteArray("data"));
}

// Starts the tests with a QCoreApplication, so no display is needed. The moc file is included
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_Utility)
#include "tst_Utility.moc"
