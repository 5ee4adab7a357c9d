// The window placement text: ten integers each followed by a blank, read field by field.
#include "platform/WindowPlacement.h"

#include <QtTest>

// Qt Test runs readsFields once for each row of readsFields_data, which it finds by the "_data"
// suffix.
class tst_WindowPlacement final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void readsFields_data();
    void readsFields();
    void writesTenIntegersEachWithABlank();
};

void tst_WindowPlacement::readsFields_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("showCommand");
    QTest::addColumn<QRect>("normal");
    QTest::addColumn<bool>("usable");
    // Absent numbers read as 0 and an absent show command as 1. The stored right and bottom lie
    // one past the last pixel, so a 0 there gives the corner -1.
    QTest::newRow("empty") << "" << 1 << QRect(QPoint(0, 0), QPoint(-1, -1)) << false;
    QTest::newRow("whole") << "0 3 -1 -1 -8 -8 10 20 410 170 " << 3 << QRect(10, 20, 400, 150)
                           << true;
    QTest::newRow("no last blank")
        << "0 1 0 0 0 0 10 20 410 170" << 1 << QRect(10, 20, 400, 150) << true;
    QTest::newRow("bad show command")
        << "0 x 0 0 0 0 10 20 410 170 " << 1 << QRect(10, 20, 400, 150) << true;
    QTest::newRow("cut short") << "0 2 0 0 0 0 10 20" << 2 << QRect(QPoint(10, 20), QPoint(-1, -1))
                               << false;
    // "4x0" is not a number, so right reads as 0 and its corner is -1, while the field after it is
    // still read: 170 gives 169.
    QTest::newRow("garbage right")
        << "0 1 0 0 0 0 10 20 4x0 170 " << 1 << QRect(QPoint(10, 20), QPoint(-1, 169)) << false;
    // The second blank makes an empty field that moves the rest along by one: the show command is
    // empty and falls back to 1, the edges become 0, 10, 20 and 410, and 170 is left over.
    QTest::newRow("two blanks") << "0  1 0 0 0 0 10 20 410 170 " << 1
                                << QRect(QPoint(0, 10), QPoint(19, 409)) << true;
}

void tst_WindowPlacement::readsFields()
{
    QFETCH(QString, text);
    QFETCH(int, showCommand);
    QFETCH(QRect, normal);
    QFETCH(bool, usable);
    const WindowPlacement placement = WindowPlacement::fromText(text);
    QCOMPARE(placement.showCommand, showCommand);
    QCOMPARE(placement.normalRect(), normal);
    QCOMPARE(placement.isUsable(), usable);
}

void tst_WindowPlacement::writesTenIntegersEachWithABlank()
{
    WindowPlacement placement;
    placement.showCommand = WindowPlacement::ShowMaximized;
    placement.minX = -1;
    placement.setNormalRect(QRect(10, 20, 400, 150));
    // Right and bottom are written as sums: 10 + 400 = 410 and 20 + 150 = 170.
    QCOMPARE(placement.toText(), QStringLiteral("0 3 -1 0 0 0 10 20 410 170 "));
    const WindowPlacement back = WindowPlacement::fromText(placement.toText());
    QCOMPARE(back.normalRect(), QRect(10, 20, 400, 150));
    QCOMPARE(back.minX, -1);
}

QTEST_GUILESS_MAIN(tst_WindowPlacement)
#include "tst_WindowPlacement.moc"
