#include "store/GridFile.h"
#include "store/GridRowStream.h"
#include "store/GridTable.h"
#include "support/Files.h"
#include "support/TestEnvironment.h"

#include <QtTest>

namespace {

// The data rows LoadGridFile gives, as the stream hands them over: non-empty rows only.
QList<QStringList> loadedRows(const QString& path, int columns)
{
    GridTable table;
    GridFile::LoadGridFile(table, path);
    QList<QStringList> rows;
    for (int r = 1; r < table.rowCount(); ++r) {
        QStringList row = table.row(r).mid(0, columns);
        while (row.size() < columns)
            row.append(QString());
        if (!row.join(QString()).isEmpty())
            rows.append(row);
    }
    return rows;
}

QList<QStringList> streamedRows(const QString& path, int columns)
{
    QList<QStringList> rows;
    GridRowStream::forEachRow(path, columns, [&](int, const QStringList& cells) {
        rows.append(cells);
        return true;
    });
    return rows;
}

} // namespace

class tst_GridRowStream final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sameAsTheLoad_data()
    {
        QTest::addColumn<QString>("file");
        for (const char* name :
             {"grid/ctrl_z.grd", "grid/todo_two_lines.grd", "grid/windows1252.grd",
              "grid/unsorted_store.grd", "cli/grid.grd", "cli/gridNon.grd"})
            QTest::newRow(name) << fixture(QLatin1String(name));
    }

    // The stream reads every row of a file in the writer's form as the load does: line breaks
    // in cells, Windows-1252 text, the end-of-file mark.
    void sameAsTheLoad()
    {
        QFETCH(QString, file);
        QCOMPARE(streamedRows(file, 6), loadedRows(file, 6));
    }

    // Pieces end anywhere: inside a line, between CR and LF; a long store reads whole.
    void acrossPieces()
    {
        TestEnvironment env;
        GridTable table(6, 30001);
        for (int r = 1; r < table.rowCount(); ++r)
            table.setRow(r, {QStringLiteral("%1.101").arg(40000 + r), QStringLiteral("9:00"),
                             QStringLiteral("Wörk"),
                             QStringLiteral("Line %1\r\nsecond line of it, a bit longer").arg(r),
                             QStringLiteral("No"), QStringLiteral("Yes")});
        const QString path = env.homeFile(QStringLiteral("grid.grd"));
        GridFile::SaveGridFile(table, path);
        QCOMPARE(streamedRows(path, 6), loadedRows(path, 6));
        // Only some columns decoded: the others stand in when not empty.
        int undecoded = 0;
        GridRowStream::forEachRow(
            path, 6,
            [&](int, const QStringList& cells) {
                undecoded += cells.at(3) == GridRowStream::Undecoded;
                return cells.at(0) != QLatin1String("40010.101");
            },
            ~(1u << 3));
        QCOMPARE(undecoded, 10);
        QVERIFY(!GridRowStream::forEachRow(env.homeFile(QStringLiteral("none.grd")), 6,
                                           [](int, const QStringList&) { return true; }));
    }
};

QTEST_GUILESS_MAIN(tst_GridRowStream)
#include "tst_GridRowStream.moc"
