/*
 * Checks how a task store becomes a print table and how such a table is written as HTML or CSV.
 * TransfertoGridPrint copies the store rows that pass the date range and the filter,
 * appendTodoRows adds the to-do list below them, and TableExport turns the table into bytes or a
 * file. Expected results are spelled out here, read from fixture files or, for long exports, built
 * by repeating one row. The failure tests make a write impossible or cut it short and check what
 * is left on disk. The expected dates depend on the format that initTestCase sets.
 */
#include "output/PrintTable.h"
#include "output/TableExport.h"
#include "platform/DateSerial.h"
#include "platform/LocaleFormats.h"
#include "store/FilterState.h"
#include "store/GridTable.h"
#include "store/Utility.h"
#include "support/ScopedFileSizeLimit.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

#include <cmath>

namespace {

// A file that cannot be opened gives empty bytes, the same as an empty file, so a caller must rule
// that out where it matters, as wholeFiles does.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

int day(int y, int m, int d)
{
    return DateSerial::fromDate(QDate(y, m, d));
}

// A small store with awkward texts: commas, quotes, line breaks, markup characters and
// letters above 127; one row with a fractional key, one with an empty key.
GridTable awkwardStore()
{
    GridTable store(6, 1);
    store.setRow(0, {"Key", "Time", "Category", "Notes", "Done", "Alarm"});
    const QList<QStringList> rows = {
        {QString::number(day(2007, 1, 1)) + ".101", "9:00am", "Work", "Plain text", "No", "No"},
        {QString::number(day(2007, 1, 1)) + ".102", "10:30am", "Home, garden", "Say \"hi\"", "Yes",
         "Yes"},
        {"", "", "", "no key: skipped", "No", "No"},
        {QString::number(day(2007, 1, 2)) + ".101", "", "", "two\r\nlines", "No", "Yes"},
        {QString::number(day(2007, 1, 3)) + ".101", " ", "Caf\u00e9", "a < b & \"c\"\r\nnext, line",
         "Yes", "No"},
    };
    for (const QStringList& row : rows)
        store.setRow(store.appendRow(), row);
    return store;
}

GridTable todoList()
{
    GridTable list(3, 3);
    list.setRow(0, {"Category", "What", "Done"});
    list.setRow(1, {"Errands", "Buy \u00e9clairs", "No"});
    list.setRow(2, {"", "", "Yes"});
    return list;
}

} // namespace

class TableExportTest final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        LocaleFormats formats;
        // Day before month, both with two digits: 2 January is expected as 02/01/2007.
        formats.shortDateFormat = QStringLiteral("dd/mm/yyyy");
        formats.dateSeparator = QLatin1Char('/');
        LocaleFormats::setCurrent(formats);
    }

    void csvCell_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("written");
        QTest::newRow("plain") << "abc"
                               << "abc";
        // An empty text is written as a pair of quotes, not as nothing;
        // rowsOfOtherListsExportAlike expects the same for a missing cell.
        QTest::newRow("empty") << ""
                               << "\"\"";
        QTest::newRow("quotes, no comma") << "say \"hi\""
                                          << "\"say \"\"hi\"\"\"";
        QTest::newRow("comma") << "a,b"
                               << "\"a,b\"";
        QTest::newRow("comma and quote") << "a,\"b\""
                                         << "\"a,\"\"b\"\"\"";
        // A CR LF pair becomes the single character 0x0b, so the cell stays on one line of the
        // file.
        QTest::newRow("two lines") << "one\r\ntwo"
                                   << "\"one\x0btwo\"";
        // With a quote but no comma the pair becomes a plain line feed instead. With both a quote
        // and a comma it is 0x0b again, as the CSV row in longExportsKeepEveryByte_data shows.
        QTest::newRow("two lines with quote") << "one\r\n\"two\""
                                              << "\"one\n\"\"two\"\"\"";
        QTest::newRow("blank") << " "
                               << " ";
        QTest::newRow("above 127") << "Caf\u00e9"
                                   << "Caf\u00e9";
    }
    void csvCell()
    {
        QFETCH(QString, text);
        QFETCH(QString, written);
        QCOMPARE(TableExport::CsvCell(text), written);
    }

    void htmlColorHasSixUpperDigits()
    {
        QCOMPARE(TableExport::HtmlColor(0xDEBC0A), QStringLiteral("#DEBC0A"));
        // Leading zeros are kept: 15 gives six digits, not a lone F.
        QCOMPARE(TableExport::HtmlColor(0x00000F), QStringLiteral("#00000F"));
    }

    void printTableFillRules()
    {
        FilterState filter;
        GridTable print(6, 2);
        PrintRange range;
        range.byDate = true;
        range.fromDay = day(2007, 1, 2);
        range.toDay = day(2007, 1, 3);
        PrintTable::TransfertoGridPrint(print, awkwardStore(), range, filter);
        // Store rows 4 and 5 fall on 2 and 3 January, which with the heading makes 3 rows. A No in
        // Done or Alarm is printed as a dash, while Yes stays.
        QCOMPARE(print.rowCount(), 3);
        QCOMPARE(print.row(0), QStringList({"Date", "Time", "Category", "What", "Done", "Alarm"}));
        QCOMPARE(print.row(1), QStringList({"02/01/2007", "", "", "two\r\nlines", "-", "Yes"}));
        QCOMPARE(print.cell(0, 2), QStringLiteral("03/01/2007"));
        QCOMPARE(print.cell(4, 2), QStringLiteral("Yes"));
        QCOMPARE(print.cell(5, 2), QStringLiteral("-"));

        // The tasks .101 and .102 both lie on this day, as the fraction of the key does not count:
        // heading and two rows.
        range.fromDay = range.toDay = day(2007, 1, 1); // one day, both ends inclusive
        PrintTable::TransfertoGridPrint(print, awkwardStore(), range, filter);
        QCOMPARE(print.rowCount(), 3);

        // Without byDate the day limits left in range have no effect. Of the four tasks with a key
        // two are not done; the row without a key is not done either and still stays out.
        range.byDate = false;
        filter.setDone(false); // only tasks not done
        PrintTable::TransfertoGridPrint(print, awkwardStore(), range, filter);
        QCOMPARE(print.rowCount(), 3);
        QCOMPARE(print.cell(3, 2), QStringLiteral("two\r\nlines"));
        PrintTable::appendTodoRows(print, todoList(), range, filter);
        QCOMPARE(print.rowCount(), 4);
        // To-do rows carry the word To-do in place of a date and leave Time and Alarm empty, and
        // their No is not turned into a dash.
        QCOMPARE(print.row(3), QStringList({"To-do", "", "Errands", "Buy \u00e9clairs", "No", ""}));
        range.includeTodo = false;
        PrintTable::appendTodoRows(print, todoList(), range, filter);
        QCOMPARE(print.rowCount(), 4);
    }

    // The day of a key is its number read by DotDecimalOrZero and truncated, for every form.
    void dayOfKey_data()
    {
        QTest::addColumn<QString>("key");
        // The nearest double to 39083.99999999999999999 is 39084, so cutting the text at the dot
        // need not give the same day as reading the number.
        for (const char* key :
             {"39083.101", "39083", "0039083.5", "3000000.5", "3000001.1", "9999999.9",
              "39083.999999999", "39083.99999999999999999", "39083.", ".5", " 39083.1", "-5.5",
              "+7.2", "1e5", "abc", "12345678.1", "39083.1.2", "39083,5"})
            QTest::newRow(key) << QString::fromLatin1(key);
    }
    void dayOfKey()
    {
        QFETCH(QString, key);
        GridTable store(6, 2);
        store.setCell(0, 1, key);
        const double value = std::trunc(DotDecimalOrZero(key));
        // Numbers beyond three million either way count as day 0: 3000000.5 is cut to 3000000 and
        // stays, 3000001.1 gives 0. Truncation goes towards zero, so -5.5 gives -5.
        const int expected = (value > 3e6 || value < -3e6) ? 0 : int(value);
        // None of the keys should give -1, so a call that leaves the value unset is noticed. The
        // name hides the function day inside this test.
        int day = -1;
        QVERIFY(PrintTable::dayOfRow(store, 1, &day));
        QCOMPARE(day, expected);
    }

    void emptyStoreGivesHeadingAlone()
    {
        FilterState filter;
        GridTable print(6, 2);
        GridTable store(6, 1);
        PrintTable::TransfertoGridPrint(print, store, PrintRange{}, filter);
        QCOMPARE(print.rowCount(), 1);
        QCOMPARE(print.cell(3, 0), QStringLiteral("What"));
    }

    void printTitle_data()
    {
        QTest::addColumn<bool>("byDate");
        QTest::addColumn<bool>("todo");
        QTest::addColumn<bool>("filtered");
        QTest::addColumn<QString>("title");
        QTest::newRow("defaults") << false << true << false << "All tasks including the To-do list";
        // The word in brackets brings a blank after it, which stays at the end here and makes two
        // blanks before "from" in the last case.
        QTest::newRow("filtered") << false << false << true << "All tasks (filtered) ";
        QTest::newRow("range") << true << false << false
                               << "Tasks from 01/01/2007 through 03/01/2007";
        QTest::newRow("range filtered todo")
            << true << true << true
            << "Tasks (filtered)  from 01/01/2007 through 03/01/2007 including the To-do list";
    }
    void printTitle()
    {
        QFETCH(bool, byDate);
        QFETCH(bool, todo);
        QFETCH(bool, filtered);
        QFETCH(QString, title);
        PrintRange range{byDate, day(2007, 1, 1), day(2007, 1, 3), todo};
        QCOMPARE(PrintTable::printTitle(range, filtered), title);
    }

    // The whole files of a range export of the awkward store followed by the to-do list.
    void wholeFiles_data()
    {
        QTest::addColumn<QString>("fixtureName");
        QTest::newRow("html") << "tasks.htm";
        QTest::newRow("csv") << "tasks.txt";
    }
    void wholeFiles()
    {
        QFETCH(QString, fixtureName);
        TestEnvironment env;
        FilterState filter;
        GridTable print(6, 2);
        PrintTable::TransfertoGridPrint(print, awkwardStore(), PrintRange{}, filter);
        PrintTable::appendTodoRows(print, todoList(), PrintRange{}, filter);
        // The name has a blank, an accented letter and quotes to try the path handling. section
        // takes what follows the first dot, so tasks.htm gives the ending htm.
        const QString path =
            env.homeFile(QStringLiteral("out put \u00e9 'q'.") + fixtureName.section('.', 1));
        QString error;
        // The colours are the heading background, the cell background and the text, in that order;
        // longExportsKeepEveryByte_data shows where each one lands.
        const bool ok =
            fixtureName.endsWith(QLatin1String(".htm"))
                ? TableExport::ExportHtml(path, print, {0xF0F0F0, 0xFFFFFF, 0x000000}, &error)
                : TableExport::ExportCsv(path, print, &error);
        QVERIFY2(ok, qPrintable(error));
        const QByteArray expected = readAll(fixture(QStringLiteral("output/") + fixtureName));
        QVERIFY(!expected.isEmpty());
        QCOMPARE(readAll(path), expected);
    }

    // A refill writes every kept cell anew: nothing of what the table held before remains.
    void refillLeavesNothingOld()
    {
        FilterState filter;
        PrintRange range;
        range.byDate = true;
        range.fromDay = day(2007, 1, 2);
        range.toDay = day(2007, 1, 3);
        GridTable fresh(6, 2);
        PrintTable::TransfertoGridPrint(fresh, awkwardStore(), range, filter);
        // Larger than the result in both directions: 8 columns against 6, with old texts in the
        // first 40 rows, where the kept rows lie, and in row 5000 far below them.
        GridTable used(8, 6000);
        for (int row = 0; row < 40; ++row)
            for (int column = 0; column < used.columnCount(); ++column)
                used.setCell(column, row, QStringLiteral("old"));
        used.setCell(2, 5000, QStringLiteral("far"));
        PrintTable::TransfertoGridPrint(used, awkwardStore(), range, filter);
        QVERIFY(used == fresh);
    }

    // An export many pieces long: every row arrives, byte for byte, across the pieces.
    void longExportsKeepEveryByte_data()
    {
        QTest::addColumn<bool>("html");
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<QByteArray>("tail");
        // The expected bytes are UTF-8, so the accented letter is C3 A9. In HTML the line break
        // becomes a br tag and a line feed, and the quotes stay as they are.
        QTest::newRow("html")
            << true
            << QByteArray("<table border=\"1\" cellspacing=\"0\" cellpadding=\"0\"  "
                          "width=\"100%\">\r\n<tr>\r\n"
                          "<td bgcolor=\"#F0F0F0\"><font color=\"#000000\">Date</font></td>\r\n"
                          "<td bgcolor=\"#F0F0F0\"><font color=\"#000000\">What</font></td>\r\n"
                          "</tr>\r\n")
            << QByteArray("<tr>\r\n"
                          "<td bgcolor=\"#FFFFFF\"><font color=\"#000000\" >01/01/2007</font>"
                          "</td>\r\n"
                          "<td bgcolor=\"#FFFFFF\"><font color=\"#000000\" >Caf\xc3\xa9, \"x\"<br>"
                          "\nnext</font></td>\r\n</tr>\r\n")
            << QByteArray("</table>\r\n\r\n");
        QTest::newRow("csv") << false << QByteArray("Date,What\r\n")
                             << QByteArray("01/01/2007,\"Caf\xc3\xa9, \"\"x\"\"\x0bnext\"\r\n")
                             << QByteArray();
    }
    void longExportsKeepEveryByte()
    {
        QFETCH(bool, html);
        QFETCH(QByteArray, head);
        QFETCH(QByteArray, row);
        QFETCH(QByteArray, tail);
        TestEnvironment env;
        const int rows = 30000; // several times the piece size
        const GridTable table = TableExport::TableFromRows(
            {"Date", "What"}, QList<QStringList>(rows, {"01/01/2007", "Caf\u00e9, \"x\"\r\nnext"}));
        const QString path = env.homeFile(QStringLiteral("long.out"));
        QString error;
        QVERIFY(html ? TableExport::ExportHtml(path, table, {0xF0F0F0, 0xFFFFFF, 0x000000}, &error)
                     : TableExport::ExportCsv(path, table, &error));
        // A CSV row here is 32 bytes, so that file is 11 + 30000 x 32 = 960011 bytes. Comparing
        // the whole finds a row lost, doubled or damaged where two pieces meet.
        const QByteArray expected = head + row.repeated(rows) + tail;
        QCOMPARE(readAll(path), expected);
        QCOMPARE(html ? TableExport::ToHtml(table, {0xF0F0F0, 0xFFFFFF, 0x000000})
                      : TableExport::ToCsv(table),
                 expected);
    }

    // The disk fills after some pieces were written: the old file stays whole.
    void failureAfterSomePiecesKeepsOldFile()
    {
        TestEnvironment env;
        const QString path = env.homeFile(QStringLiteral("tasks.htm"));
        QVERIFY(TableExport::WriteWhole(path, QByteArray("old")));
        // The text alone is 40000 x 24 = 960000 bytes, and the tags around each row bring it well
        // past the limit of 1000000, so the write fails part of the way through.
        const GridTable table = TableExport::TableFromRows(
            {"What"}, QList<QStringList>(40000, {QStringLiteral("some text to fill pieces")}));
        QString error;
        {
            ScopedFileSizeLimit limit(1000 * 1000);
            QVERIFY(!TableExport::ExportHtml(path, table, {}, &error));
        }
        QCOMPARE(readAll(path), QByteArray("old"));
        QCOMPARE(error, QStringLiteral("Cannot Create file ") + path);
        // No half-written or temporary file is left beside the old one.
        QCOMPARE(QDir(QFileInfo(path).path()).entryList(QDir::Files), QStringList{"tasks.htm"});
    }

    void rowsOfOtherListsExportAlike()
    {
        // The second row is shorter than the heading; its missing cell is written like an empty
        // one.
        const GridTable table = TableExport::TableFromRows({"Name", "Value"}, {{"a,b", ""}, {"x"}});
        QCOMPARE(TableExport::ToCsv(table), QByteArray("Name,Value\r\n\"a,b\",\"\"\r\nx,\"\"\r\n"));
    }

    void failedWriteLeavesNothing()
    {
        TestEnvironment env;
        GridTable table(2, 2);
        const QString path = env.homeFile(QStringLiteral("missing/tasks.htm"));
        QString error;
        QVERIFY(!TableExport::ExportHtml(path, table, {}, &error));
        QCOMPARE(error, QStringLiteral("Cannot Create file ") + path);
        QVERIFY(!QFileInfo::exists(path));
    }

    // A full disk mid-write: the old file stays whole.
    void failedWriteKeepsOldFile()
    {
        TestEnvironment env;
        const QString path = env.homeFile(QStringLiteral("tasks.txt"));
        QVERIFY(TableExport::WriteWhole(path, QByteArray("old")));
        // 2000 rows of 23 characters are far more than the 1000 bytes allowed, so the limit is met
        // much earlier than in failureAfterSomePiecesKeepsOldFile.
        GridTable big(6, 2000);
        for (int row = 0; row < big.rowCount(); ++row)
            big.setCell(3, row, QStringLiteral("some text, with a comma"));
        QString error;
        {
            ScopedFileSizeLimit limit(1000);
            QVERIFY(!TableExport::ExportCsv(path, big, &error));
        }
        QCOMPARE(readAll(path), QByteArray("old"));
        QCOMPARE(error, QStringLiteral("Cannot Create file ") + path);
    }
};

QTEST_GUILESS_MAIN(TableExportTest)
#include "tst_TableExport.moc"
