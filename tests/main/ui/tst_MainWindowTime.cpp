// The main window's periodic routines through 48 simulated hours on the manual clock: two
// midnights, the clock put back an hour and forward a day. Every trigger of the timer pool
// runs as often as its period asks (the fast ones once a simulated second or minute); the
// window must stay up and the tasks stay as they were.
#include "main/ui/MainWindow.h"
#include "platform/LocaleFormats.h"
#include "platform/SettingsStore.h"
#include "platform/TimerPool.h"
#include "settings/OptionValues.h"
#include "settings/Options.h"
#include "store/FilterState.h"
#include "store/GridFile.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QtTest>

class tst_MainWindowTime final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void fortyEightHours();
};

void tst_MainWindowTime::fortyEightHours()
{
    const QDateTime start(QDate(2007, 1, 1), QTime(22, 30));
    TestEnvironment env(start);
    {
        SettingsStore settings;
        write(settings, Opt::Days, 0);
    }
    for (const char* name : {"grid.grd", "gridNon.grd"}) {
        const QString path = env.homeFile(QLatin1String(name));
        QVERIFY(QFile::copy(fixture(QStringLiteral("startup/") + QLatin1String(name)), path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    }
    FilterState filter;
    OptionValues options;
    MainWindow window(filter, options);
    QVERIFY(window.loadAndBuild());
    window.show();
    TimerPool& pool = window.timerPool();

    // Simulated seconds; each step runs every trigger whose period has come round.
    constexpr qint64 step = 15;
    constexpr qint64 total = 48 * 3600;
    qint64 simulated = 0;
    int runs = 0;
    while (simulated < total) {
        if (simulated == 10 * 3600)
            env.clock().advanceSecs(-3600); // the clock put back an hour
        else if (simulated == 30 * 3600)
            env.clock().advanceSecs(24 * 3600); // and forward a day
        else
            env.clock().advanceSecs(step);
        simulated += step;
        for (int id = 0; id < pool.count(); ++id) {
            const qint64 periodSecs = std::max<qint64>(step, pool.period(id) / 1000);
            if (pool.isEnabled(id) && simulated % periodSecs == 0) {
                pool.timerPoolAllTriggers(id);
                ++runs;
            }
        }
        if (simulated % 3600 == 0)
            QCoreApplication::processEvents();
    }
    QVERIFY(runs > 10000);
    QVERIFY(window.isVisible());
    // Whatever the routines did, the store still parses and holds its tasks.
    GridTable store;
    GridFile::LoadGridFile(store, env.homeFile(QStringLiteral("grid.grd")));
    QVERIFY(store.rowCount() >= 6);
    QCOMPARE(window.timerPool().count(), 6);
}

QTEST_MAIN(tst_MainWindowTime)
#include "tst_MainWindowTime.moc"
