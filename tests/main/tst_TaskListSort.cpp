#include "main/TaskListSort.h"
#include "platform/LocaleFormats.h"
#include "store/GridTable.h"

#include <QtTest>

namespace {
// A two-column list: the sort column and a tag that shows where each row went.
GridTable listOf(const QStringList& cells)
{
    GridTable list(2, static_cast<int>(cells.size()) + 1);
    list.setRow(0, {QStringLiteral("Heading"), QStringLiteral("Tag")});
    for (int i = 0; i < cells.size(); ++i)
        list.setRow(i + 1, {cells.at(i), QString::number(i)});
    return list;
}

QStringList column(const GridTable& list, int c)
{
    QStringList cells;
    for (int r = 1; r < list.rowCount(); ++r)
        cells.append(list.cell(c, r));
    return cells;
}
} // namespace

class tst_TaskListSort final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void sorts_data();
    void sorts();
    void intransitiveOrderKeepsEveryRow();
    void headingStaysAndOtherColumnsFollow();
    void columnOutsideTheListChangesNothing();
};

void tst_TaskListSort::initTestCase()
{
    LocaleFormats formats;
    formats.shortTimeFormat = QStringLiteral("h:nn");
    LocaleFormats::setCurrent(formats);
}

void tst_TaskListSort::sorts_data()
{
    QTest::addColumn<bool>("timeColumn");
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QStringList>("tags");

    // As times "10:30" comes after "9:00", as text before it.
    QTest::newRow("times as numbers")
        << true << QStringList{"10:30", "9:00", "23:59", "0:05"} << QStringList{"3", "1", "0", "2"};
    QTest::newRow("times as text")
        << false << QStringList{"10:30", "9:00"} << QStringList{"0", "1"};
    // An empty time equals every time: it is neither the earliest time of the day nor the
    // current time (what an unreadable text reads as).
    QTest::newRow("empty time, not first")
        << true << QStringList{"11:00", "", "9:00", "8:00"} << QStringList{"3", "2", "0", "1"};
    QTest::newRow("empty time, not last")
        << true << QStringList{"", "9:00", "8:00"} << QStringList{"0", "2", "1"};
    QTest::newRow("equal times keep their order")
        << true << QStringList{"9:00", "8:00", "9:00", "8:00"} << QStringList{"1", "3", "0", "2"};
    // Numbers compare as numbers, other texts byte by byte (upper case first).
    QTest::newRow("numbers") << false << QStringList{"10", "9", "-1", "2.5"}
                             << QStringList{"2", "3", "1", "0"};
    QTest::newRow("bytes") << false << QStringList{"b", "B", "a", "A", ""}
                           << QStringList{"4", "3", "1", "2", "0"};
    QTest::newRow("equal texts keep their order")
        << false << QStringList{"Work", "Home", "Work", "Home"} << QStringList{"1", "3", "0", "2"};
}

void tst_TaskListSort::sorts()
{
    QFETCH(bool, timeColumn);
    QFETCH(QStringList, cells);
    QFETCH(QStringList, tags);
    GridTable list = listOf(cells);
    SortTaskList(list, 0, timeColumn);
    QCOMPARE(column(list, 1), tags);
}

void tst_TaskListSort::intransitiveOrderKeepsEveryRow()
{
    // Numbers and texts mixed do not order transitively ("2" < "10" < "1a" < "2"), nor do
    // times with empty ones; a long list of them still ends with every row kept once.
    for (const bool timeColumn : {false, true}) {
        QStringList cells;
        for (int i = 0; i < 60; ++i) {
            cells.append(timeColumn
                             ? (i % 3 == 0 ? QString() : QStringLiteral("%1:00").arg(23 - i % 24))
                             : QStringList{"2", "10", "1a"}.at(i % 3));
        }
        GridTable list = listOf(cells);
        SortTaskList(list, 0, timeColumn);
        QStringList tags = column(list, 1);
        std::sort(tags.begin(), tags.end(),
                  [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
        QStringList expected;
        for (int i = 0; i < 60; ++i)
            expected.append(QString::number(i));
        QCOMPARE(tags, expected);
    }
}

void tst_TaskListSort::headingStaysAndOtherColumnsFollow()
{
    GridTable list(3, 3);
    list.setRow(0, {"Category", "What", "Done?"});
    list.setRow(1, {"Work", "report", "No"});
    list.setRow(2, {"Home", "garden", "Yes"});
    SortTaskList(list, 0, false);
    QCOMPARE(list.row(0), (QStringList{"Category", "What", "Done?"}));
    QCOMPARE(list.row(1), (QStringList{"Home", "garden", "Yes"}));
    QCOMPARE(list.row(2), (QStringList{"Work", "report", "No"}));
}

void tst_TaskListSort::columnOutsideTheListChangesNothing()
{
    const GridTable before = listOf({"b", "a"});
    for (int c : {-1, 2}) {
        GridTable list = before;
        SortTaskList(list, c, false);
        QVERIFY(list == before);
    }
}

QTEST_GUILESS_MAIN(tst_TaskListSort)
#include "tst_TaskListSort.moc"
