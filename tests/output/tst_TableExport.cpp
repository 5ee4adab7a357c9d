#include "output/PrintTable.h"
#include "output/TableExport.h"
#include "platform/DateSerial.h"
#include "platform/LocaleFormats.h"
#include "store/FilterState.h"
#include "store/GridTable.h"
#include "support/ScopedFileSizeLimit.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QFileInfo>
#include <QtTest>

namespace {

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
        QTest::newRow("empty") << ""
                               << "\"\"";
        QTest::newRow("quotes, no comma") << "say \"hi\""
                                          << "\"say \"\"hi\"\"\"";
        QTest::newRow("comma") << "a,b"
                               << "\"a,b\"";
        QTest::newRow("comma and quote") << "a,\"b\""
                                         << "\"a,\"\"b\"\"\"";
        QTest::newRow("two lines") << "one\r\ntwo"
                                   << "\"one\x0btwo\"";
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
        QCOMPARE(print.rowCount(), 3);
        QCOMPARE(print.row(0), QStringList({"Date", "Time", "Category", "What", "Done", "Alarm"}));
        QCOMPARE(print.row(1), QStringList({"02/01/2007", "", "", "two\r\nlines", "-", "Yes"}));
        QCOMPARE(print.cell(0, 2), QStringLiteral("03/01/2007"));
        QCOMPARE(print.cell(4, 2), QStringLiteral("Yes"));
        QCOMPARE(print.cell(5, 2), QStringLiteral("-"));

        range.fromDay = range.toDay = day(2007, 1, 1); // one day, both ends inclusive
        PrintTable::TransfertoGridPrint(print, awkwardStore(), range, filter);
        QCOMPARE(print.rowCount(), 3);

        range.byDate = false;
        filter.setDone(false); // only tasks not done
        PrintTable::TransfertoGridPrint(print, awkwardStore(), range, filter);
        QCOMPARE(print.rowCount(), 3);
        QCOMPARE(print.cell(3, 2), QStringLiteral("two\r\nlines"));
        PrintTable::appendTodoRows(print, todoList(), range, filter);
        QCOMPARE(print.rowCount(), 4);
        QCOMPARE(print.row(3), QStringList({"To-do", "", "Errands", "Buy \u00e9clairs", "No", ""}));
        range.includeTodo = false;
        PrintTable::appendTodoRows(print, todoList(), range, filter);
        QCOMPARE(print.rowCount(), 4);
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
        const QString path =
            env.homeFile(QStringLiteral("out put \u00e9 'q'.") + fixtureName.section('.', 1));
        QString error;
        const bool ok =
            fixtureName.endsWith(QLatin1String(".htm"))
                ? TableExport::ExportHtml(path, print, {0xF0F0F0, 0xFFFFFF, 0x000000}, &error)
                : TableExport::ExportCsv(path, print, &error);
        QVERIFY2(ok, qPrintable(error));
        const QByteArray expected = readAll(fixture(QStringLiteral("output/") + fixtureName));
        QVERIFY(!expected.isEmpty());
        QCOMPARE(readAll(path), expected);
    }

    void rowsOfOtherListsExportAlike()
    {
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
