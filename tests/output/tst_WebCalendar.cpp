/*
 * Checks the HTML that WebCalendar makes, from single helpers up to whole month and year pages.
 * Tests that need a calendar build their own table, filter and calendar, set options on it, and
 * compare the result with literals, with text assembled in the test, or with fixture files read
 * byte for byte. The shared tasks come from store() and the one holiday from holidays(), so a
 * change to either can shift expected counts, day texts and fixture pages together. The locale
 * formats are set once, before the first test, and stay in force for the rest.
 */
#include "output/WebCalendar.h"
#include "platform/DateSerial.h"
#include "platform/LocaleFormats.h"
#include "store/FilterState.h"
#include "store/GridTable.h"
#include "store/Utility.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QtTest>

namespace {

// Opens without text mode, so the line ends of a fixture reach the comparison unchanged. A file
// that cannot be opened gives the same empty array as an empty file; pages() rejects both before
// it compares.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Joins the date serial and a sequence number with a dot, so tasks of one day share the part
// before the dot. The two tasks of 5 January differ just in 101 and 102.
QString key(int y, int m, int d, int seq)
{
    return QStringLiteral("%1.%2").arg(DateSerial::fromDate(QDate(y, m, d))).arg(seq);
}

// January 2007 starts on a Monday and has 31 days. Awkward texts: links of three schemes, a
// link at the very end, markup characters, a comma, quotes, a line break, e acute.
GridTable store()
{
    // Six columns and one row, the header. The task rows are appended below it in list order.
    GridTable table(6, 1);
    table.setRow(0, {"Key", "Time", "Category", "Notes", "Done", "Alarm"});
    // Three tasks fall in January and one in February, and just the second is done; the filter
    // tests depend on both facts. The first time is written 9:00AM here but is expected as 9:00am
    // in the day texts.
    const QList<QStringList> rows = {
        {key(2007, 1, 5, 101), "9:00AM", "Work",
         "Call http://example.com/a then mailto:bob@example.com now", "No", "Yes"},
        {key(2007, 1, 5, 102), "10:30am", "Home, garden",
         "Caf\u00e9 < & \"quoted\"\r\nsecond https://secure.example/x http://plain.example", "Yes",
         "No"},
        {key(2007, 1, 31, 101), "", "", "end link http://example.com/end", "No", "No"},
        {key(2007, 2, 10, 101), "8:00am", "Work", "February task", "No", "No"},
    };
    for (const QStringList& row : rows)
        table.setRow(table.appendRow(), row);
    return table;
}

QString holidays(const QDate& date)
{
    // The empty string stands for "no holiday": the text expected for 5 January has no holiday
    // line.
    return date == QDate(2007, 1, 1) ? QStringLiteral("New Year's Day") : QString();
}

} // namespace

class WebCalendarTest final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // Qt Test runs this slot once before the first test, and setCurrent is static, so the
        // formats are shared by the tests that follow.
        LocaleFormats formats; // English names
        formats.shortDateFormat = QStringLiteral("dd/mm/yyyy");
        LocaleFormats::setCurrent(formats);
    }

    void webColor_data()
    {
        // The number keeps blue in its high byte and red in its low byte, while the web text
        // starts with red. 16777177 is 0xFFFFD9, so D9 comes first and the result is #d9ffff.
        QTest::addColumn<quint32>("color");
        QTest::addColumn<QString>("web");
        QTest::newRow("alternating") << quint32(16777177) << "#d9ffff";
        QTest::newRow("weekend") << quint32(14737632) << "#e0e0e0";
        QTest::newRow("heading") << quint32(12303104) << "#00bbbb";
        // Three different bytes make a wrong order visible, and the 0A shows that a leading zero
        // is kept.
        QTest::newRow("small blue") << quint32(0x0ABCDE) << "#debc0a";
    }
    void webColor()
    {
        QFETCH(quint32, color);
        QFETCH(QString, web);
        QCOMPARE(WebCalendar::webColor(color), web);
    }

    // A link runs from its scheme to the next space or the end of the text, and is written twice:
    // as the unquoted HREF value and as the visible text.
    void convertToHref_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("html");
        QTest::newRow("web then mail") << "a http://x.org/p b mailto:me@x.org c"
                                       << "a <A HREF=http://x.org/p>http://x.org/p</A> b <A "
                                          "HREF=mailto:me@x.org>mailto:me@x.org</A> c";
        QTest::newRow("at the end") << "see http://x.org"
                                    << "see <A HREF=http://x.org>http://x.org</A>";
        QTest::newRow("secure before plain")
            << "https://s.org http://p.org"
            << "<A HREF=https://s.org>https://s.org</A> <A HREF=http://p.org>http://p.org</A>";
        // The first link is also the beginning of the second. Replacing by text search over the
        // whole string would put a link inside a link here.
        QTest::newRow("twice, no nesting") << "http://x.org and http://x.org/more"
                                           << "<A HREF=http://x.org>http://x.org</A> and <A "
                                              "HREF=http://x.org/more>http://x.org/more</A>";
        // The pair of carriage return and line feed becomes one break, not two.
        QTest::newRow("line break") << "one\r\ntwo < three"
                                    << "one<br>two < three";
    }
    void convertToHref()
    {
        QFETCH(QString, text);
        QFETCH(QString, html);
        QCOMPARE(WebCalendar::ConvertToHref(text), html);
    }

    void outputLineEntities()
    {
        // E acute, the no-break space and U+00FF have Latin-1 codes and become named entities. The
        // euro sign, U+20AC, lies beyond that range and passes through.
        QCOMPARE(WebCalendar::OutputLine(QStringLiteral("Caf\u00e9 \u00a0<\u00ff\u20ac")),
                 QStringLiteral("Caf&eacute; &nbsp;<&yuml;\u20ac"));
    }

    void dayText_data()
    {
        QTest::addColumn<bool>("withinDay");
        QTest::addColumn<bool>("category");
        QTest::addColumn<bool>("time");
        QTest::addColumn<bool>("details");
        QTest::addColumn<bool>("truncate");
        QTest::addColumn<QString>("text");
        // The link goes to #5, the day of the month, which is the anchor name that the details
        // table gives to that day's row.
        QTest::newRow("defaults") << false << true << true << true << false
                                  << "&#149;&nbsp;<A HREF=\"#5\">9:00am</A> Work<br>";
        // With details off there is no table row to jump to, so the category is set in bold
        // instead of being linked.
        QTest::newRow("no time, no details")
            << false << true << false << false << false << "&#149;&nbsp;<strong> Work</strong><br>";
        QTest::newRow("within day, category") << true << true << true << true << true
                                              << "&#149;&nbsp;<A HREF=\"#5\">9:00am</A> Work Call";
        // Truncation is off in this row, so the whole note is expected with both its links,
        // although the test still sets a length of 4.
        QTest::newRow("within day, no category, no time")
            << true << false << false << true << false
            << "&#149;&nbsp; Call <A HREF=http://example.com/a>http://example.com/a</A> then "
               "<A HREF=mailto:bob@example.com>mailto:bob@example.com</A> now<br>";
        // A length of 0 leaves nothing of the note. As the time is off too, the link moves to the
        // category.
        QTest::newRow("truncated to nothing")
            << true << true << false << true << true << "&#149;&nbsp;<A HREF=\"#5\"> Work</A> <br>";
    }
    void dayText()
    {
        QFETCH(bool, withinDay);
        QFETCH(bool, category);
        QFETCH(bool, time);
        QFETCH(bool, details);
        QFETCH(bool, truncate);
        QFETCH(QString, text);
        const GridTable table = store();
        FilterState filter;
        // Hides done tasks. That removes task 102 from 5 January, which is why the expected texts
        // hold a single bullet.
        filter.setDone(false);
        WebCalendar calendar(table, filter, holidays, QDate(2007, 1, 2));
        WebCalendarOptions options;
        options.withinDay = withinDay;
        options.categoryWithinDay = category;
        options.includeTime = time;
        options.details = details;
        options.truncate = truncate;
        // Derives the length from the expected text: 4 keeps exactly "Call" of the note, and 0 is
        // used where that word is absent. It matters just in the rows that truncate.
        options.truncateLength = text.contains(QLatin1String("Call")) ? 4 : 0;
        calendar.setOptions(options);
        QString expected = text;
        // Lets a row leave out the closing break; "within day, category" relies on this.
        if (!expected.endsWith(QLatin1String("<br>")))
            expected += QStringLiteral("<br>");
        QCOMPARE(calendar.HTMLDumpEventDay(QDate(2007, 1, 5)), expected);
        // 1 January has a holiday and no task, so its text is the same whatever options the row
        // sets.
        QCOMPARE(calendar.HTMLDumpEventDay(QDate(2007, 1, 1)),
                 QStringLiteral("<font color=\"Blue\"><strong>New Year's Day</strong></font><br>"));
    }

    void monthlyCountsFollowTheFilter()
    {
        const GridTable table = store();
        FilterState filter;
        WebCalendar all(table, filter, holidays, QDate(2007, 1, 2));
        // The counts are indexed from 0, so January is [0] and February [1]. The zero for 2006
        // shows that the year is matched as well as the month.
        QCOMPARE(all.monthlyCounts(2007)[0], 3);
        QCOMPARE(all.monthlyCounts(2007)[1], 1);
        QCOMPARE(all.monthlyCounts(2006)[0], 0);
        filter.setNotDone(false);
        // Built after the filter was changed, so the test does not depend on whether an existing
        // calendar notices the change. Task 102 is the one left.
        WebCalendar done(table, filter, holidays, QDate(2007, 1, 2));
        QCOMPARE(done.monthlyCounts(2007)[0], 1);
    }

    void monthRows()
    {
        const GridTable table;
        FilterState filter;
        WebCalendar calendar(table, filter, {}, QDate(2007, 1, 2));
        // Adds filler cells and day cells to get the size of the month grid. Seven cells make a
        // week row, so 35 means five rows and 42 means six.
        const auto weekRows = [&](int year, int month, bool monday) {
            WebCalendarOptions options;
            options.details = false;
            options.mondayFirst = monday;
            calendar.setOptions(options);
            return QString::fromUtf8(calendar.monthPage(year, month))
                       .count(QStringLiteral("class=BottomFillDay")) +
                   QString::fromUtf8(calendar.monthPage(year, month))
                       .count(QStringLiteral("class=cell "));
        };
        // February 2009 starts on a Sunday and has 28 days: week row 5 is written empty.
        QCOMPARE(weekRows(2009, 2, false), 35);
        // March 2008 starts on a Saturday (column 7) and has 31 days: week row 6.
        QCOMPARE(weekRows(2008, 3, false), 42);
        // June 2008 starts on a Sunday: 5 rows from Sunday, 6 from Monday.
        QCOMPARE(weekRows(2008, 6, false), 35);
        // With Monday first, 1 June 2008 falls in column 7: six cells before it plus 30 days make
        // 36, one more than five rows can hold.
        QCOMPARE(weekRows(2008, 6, true), 42);
    }

    // The details table reads each field of a task's line with TabSeparatedField, also when a text
    // holds a tab of its own.
    void detailsFieldsFollowTabSeparatedField()
    {
        GridTable table(6, 1);
        table.setRow(0, {"Key", "Time", "Category", "Notes", "Done", "Alarm"});
        table.setRow(table.appendRow(), {key(2007, 1, 5, 101), "9:00am", " Home\tgarden ",
                                         "first\tsecond", "No", "Yes"});
        FilterState filter;
        WebCalendar calendar(table, filter, {}, QDate(2007, 1, 2));
        WebCalendarOptions options;
        options.includeAlarm = true;
        options.includeDone = true;
        calendar.setOptions(options);
        // The expected cells are cut from this same line with the same function, so the test
        // demands that page and helper split alike rather than fixing the cell texts itself.
        const QString line = calendar.HTMLDumpEventDetails(QDate(2007, 1, 5)).constFirst();
        QString expected = QStringLiteral("<tr>\r\n<td class=detail valign=\"top\" "
                                          "align=\"center\"><a name=\"5\" href=\"#C5\">5</td>\r\n");
        // With alarm and done switched on, five cells follow the day cell. Four are centred here;
        // the last one, field 6, is aligned left and also closes the row.
        for (int field = 2; field <= 5; ++field)
            expected += QStringLiteral("<td class=detail valign=\"top\" align=\"center\">") +
                        TabSeparatedField(line, field) + QStringLiteral("</td>\r\n");
        expected += QStringLiteral("<td class=detail valign=\"top\" align=\"left\">") +
                    TabSeparatedField(line, 6) + QStringLiteral("</td>\r\n</tr>\r\n");
        QVERIFY(calendar.monthPage(2007, 1).contains(expected.toUtf8()));
    }

    // Whole pages against fixture files.
    void pages_data()
    {
        QTest::addColumn<QString>("fixtureName");
        QTest::addColumn<bool>("details");
        QTest::addColumn<bool>("time");
        QTest::addColumn<bool>("truncate");
        QTest::addColumn<bool>("yearMode");
        QTest::addColumn<bool>("monday");
        QTest::newRow("details, time")
            << "month_details.htm" << true << true << false << false << true;
        QTest::newRow("no details, no time")
            << "month_plain.htm" << false << false << false << false << false;
        QTest::newRow("within day, truncated")
            << "month_truncated.htm" << true << true << true << false << true;
        // Has the same switches as "details, time" apart from year mode, so a difference between
        // those two fixtures comes from that option.
        QTest::newRow("year mode month") << "1_2007.htm" << true << true << false << true << true;
        QTest::newRow("year index") << "2007.htm" << true << true << false << true << true;
    }
    void pages()
    {
        QFETCH(QString, fixtureName);
        QFETCH(bool, details);
        QFETCH(bool, time);
        QFETCH(bool, truncate);
        QFETCH(bool, yearMode);
        QFETCH(bool, monday);
        const GridTable table = store();
        FilterState filter;
        WebCalendar calendar(table, filter, holidays, QDate(2007, 1, 2));
        WebCalendarOptions options;
        options.title = QStringLiteral("My \u00e9t\u00e9 calendar");
        options.details = details;
        options.includeTime = time;
        // The truncate column drives four options: this one, truncate itself, includeDone and
        // includeAlarm.
        options.withinDay = truncate;
        options.truncate = truncate;
        options.truncateLength = 12;
        options.includeDone = truncate;
        options.includeAlarm = truncate;
        options.mondayFirst = monday;
        options.yearMode = yearMode;
        // Gives 2007 a neighbouring year on both sides within the published range.
        options.startYear = 2006;
        options.endYear = 2008;
        options.homePage = QStringLiteral("https://home.example/");
        options.homeDescription = QStringLiteral("My home");
        calendar.setOptions(options);
        // The fixture name also picks the function: the year index for 2007.htm, the January page
        // for the other names.
        const QByteArray page = fixtureName == QLatin1String("2007.htm")
                                    ? calendar.yearIndexPage(2007)
                                    : calendar.monthPage(2007, 1);
        const QByteArray expected =
            readAll(fixture(QStringLiteral("output/webcal/") + fixtureName));
        // Makes an absent or empty fixture fail here, apart from a real difference in the page.
        QVERIFY(!expected.isEmpty());
        QCOMPARE(page, expected);
    }
};

// Creates an application object without a GUI, so tests added here cannot use widgets. The moc
// file has to be included below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(WebCalendarTest)
#include "tst_WebCalendar.moc"
