/*
 * Prints tables into PDF files and reads them back as text to check page breaks, headings and page
 * numbers. Each test swaps the printer for a PdfOutput, prints, and puts the default output back
 * before it looks at the file. The text comes from the external program pdftotext, and the tests
 * are skipped where it is not installed. A fixed font size and a fixed clock time in job() make
 * the expected pages and dates repeatable.
 */
#include "output/ui/TablePrinter.h"

#include "store/GridTable.h"
#include "support/TestEnvironment.h"

#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

namespace {

// 110 rows: three A4 pages in a 10-point font. One cell wraps over several lines.
GridTable threePageTable()
{
    // Row 0 takes the headings, so 111 rows give 110 tasks. The days run from 01 to 28 and start
    // over, which keeps every date valid.
    GridTable table(6, 111);
    table.setRow(0, {"Date", "Time", "Category", "What", "Done", "Alarm"});
    for (int row = 1; row < table.rowCount(); ++row)
        table.setRow(row,
                     {QStringLiteral("%1/01/2007").arg(row % 28 + 1, 2, 10, QLatin1Char('0')),
                      "9:00am", "Work", QStringLiteral("Task number %1").arg(row), "-", "Yes"});
    // This text wraps by width and also has a line break of its own. The test later searches for
    // the words after the break, which would be missing if the cell were cut at its first line.
    table.setCell(3, 5,
                  QStringLiteral("A long task text that has to wrap over several lines of "
                                 "its cell because it is far wider than the page allows, "
                                 "and a second line\r\nafter a line break."));
    return table;
}

// The date and time given here are the ones expected on every page, as 02/01/2007 and 14:05. The
// font size also decides how many rows fit, so changing it can change the number of pages.
TablePrinter::Job job(bool repeatHeading)
{
    QFont font(QStringLiteral("DejaVu Sans"), 10);
    return {QStringLiteral("All tasks including the To-do list"),
            font,
            font,
            font,
            repeatHeading,
            QDateTime(QDate(2007, 1, 2), QTime(14, 5))};
}

} // namespace

class tst_TablePrinter final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void threePagesToPdf_data()
    {
        QTest::addColumn<bool>("repeatHeading");
        QTest::newRow("heading repeated") << true;
        QTest::newRow("heading once") << false;
    }
    void threePagesToPdf()
    {
        QFETCH(bool, repeatHeading);
        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        if (pdftotext.isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
        TestEnvironment env;
        const QString pdf = env.homeFile(QStringLiteral("print out.pdf"));
        // The output is shared by all calls of print(), so it is replaced before printing and
        // reset right after.
        TablePrinter::Output::setInstance(std::make_unique<TablePrinter::PdfOutput>(pdf));
        QVERIFY(TablePrinter::print(nullptr, threePageTable(), job(repeatHeading)));
        TablePrinter::Output::setInstance(nullptr);

        QProcess process;
        // The layout switch keeps the columns of a row together on one line, and the final dash
        // sends the text to standard output instead of a file.
        process.start(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        QVERIFY(process.waitForFinished(30000));
        const QString text = QString::fromUtf8(process.readAllStandardOutput());
        QStringList pages = text.split(QLatin1Char('\f'));
        // pdftotext ends every page with a form feed, the last one too, so splitting three pages
        // gives four parts. The empty one has to go before the pages are counted.
        if (pages.constLast().trimmed().isEmpty())
            pages.removeLast();
        QCOMPARE(pages.size(), 3);
        for (int page = 0; page < 3; ++page) {
            const QString& on = pages.at(page);
            QVERIFY2(on.contains(QStringLiteral("Page %1/3").arg(page + 1)), qPrintable(on));
            QCOMPARE(on.count(QStringLiteral("All tasks including the To-do list")), 1);
            QVERIFY(on.contains(QStringLiteral("02/01/2007")));
            QVERIFY(on.contains(QStringLiteral("14:05")));
            // The first page has the headings in either case; later pages have them only when
            // repeating is on. The word Category occurs in no task, so it marks the heading row.
            const bool heading = page == 0 || repeatHeading;
            QCOMPARE(on.contains(QStringLiteral("Category")), heading);
        }
        // Task number 1 is also the beginning of numbers 10 to 19 and 100 to 110. Requiring a
        // space or a line end after it makes sure that the first task itself is on the page.
        QVERIFY(pages.at(0).contains(QStringLiteral("Task number 1 ")) ||
                pages.at(0).contains(QStringLiteral("Task number 1\n")));
        QVERIFY(pages.at(2).contains(QStringLiteral("Task number 110")));
        QVERIFY(text.contains(QStringLiteral("after a line break.")));
    }

    // A table with nothing but headings still prints successfully. Since it fills one page, the
    // number appears without a total, as Page 1 rather than Page 1/1.
    void onePageHasNoCount()
    {
        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        if (pdftotext.isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
        TestEnvironment env;
        const QString pdf = env.homeFile(QStringLiteral("one.pdf"));
        GridTable table(6, 1);
        table.setRow(0, {"Date", "Time", "Category", "What", "Done", "Alarm"});
        TablePrinter::Output::setInstance(std::make_unique<TablePrinter::PdfOutput>(pdf));
        QVERIFY(TablePrinter::print(nullptr, table, job(true)));
        TablePrinter::Output::setInstance(nullptr);
        QProcess process;
        process.start(pdftotext, {pdf, QStringLiteral("-")});
        QVERIFY(process.waitForFinished(30000));
        const QString text = QString::fromUtf8(process.readAllStandardOutput());
        QVERIFY2(text.contains(QStringLiteral("Page 1")), qPrintable(text));
        QVERIFY(!text.contains(QStringLiteral("Page 1/")));
        // Alarm is the last of the six headings, so finding it shows that the heading row was
        // printed through to its right edge.
        QVERIFY(text.contains(QStringLiteral("Alarm")));
    }
};

QTEST_MAIN(tst_TablePrinter)
#include "tst_TablePrinter.moc"
