// The about box's two clocks show the time of the clock seam and follow it.
#include "help/ui/AboutDialog.h"
#include "support/TestEnvironment.h"
#include "widgets/AnalogueClock.h"

#include <QTimer>
#include <QtTest>

class tst_AboutDialog final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void clocksShowTheTime();
};

void tst_AboutDialog::clocksShowTheTime()
{
    TestEnvironment env(QDateTime(QDate(2007, 1, 1), QTime(10, 5, 30)));
    AboutDialog about;
    const QList<AnalogueClock*> clocks = about.findChildren<AnalogueClock*>();
    QCOMPARE(clocks.size(), 2);
    for (const AnalogueClock* clock : clocks) {
        QCOMPARE(clock->time(), QTime(10, 5));
        QCOMPARE(clock->size(), QSize(72, 72));
    }

    // The next minute's refresh shows the new time.
    env.setNow(QDateTime(QDate(2007, 1, 1), QTime(14, 37)));
    auto* minute = about.findChild<QTimer*>();
    QVERIFY(minute);
    minute->setInterval(1);
    for (const AnalogueClock* clock : clocks)
        QTRY_COMPARE(clock->time(), QTime(14, 37));
}

QTEST_MAIN(tst_AboutDialog)
#include "tst_AboutDialog.moc"
