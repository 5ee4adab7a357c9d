/*
 * Stores a window place in the settings, restores it to a widget and checks that the widget ends
 * up wholly on the primary screen, whatever sizes or positions were stored.
 */
#include "widgets/WindowGeometry.h"

#include "platform/SettingsStore.h"
#include "settings/Options.h"
#include "support/ScopedTestFolders.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QtTest>

namespace {
// The test writes through this object's options and restores through the same object, so both
// sides use the same four settings.
const WindowGeometry kGeometry{Opt::Root::FilterLeft11, Opt::Root::FilterTop11,
                               Opt::Root::FilterWidth11, Opt::Root::FilterHeight11};
} // namespace

class tst_WindowGeometry final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void storedPlaceStaysOnTheScreen_data();
    void storedPlaceStaysOnTheScreen();
};

void tst_WindowGeometry::storedPlaceStaysOnTheScreen_data()
{
    QTest::addColumn<QRect>("stored");
    QTest::newRow("on the screen") << QRect(20, 30, 300, 200);
    QTest::newRow("height 32767") << QRect(20, 30, 300, 32767);
    // Both the start and the size matter here: clipping the width alone to that of the screen
    // would still leave the window reaching past the right edge.
    QTest::newRow("width 32767 at the right edge") << QRect(700, 30, 32767, 200);
    QTest::newRow("off the screen") << QRect(40000, 40000, 300, 200);
}

void tst_WindowGeometry::storedPlaceStaysOnTheScreen()
{
    QFETCH(QRect, stored);
    // Declared first, so it outlives the store and the window below.
    ScopedTestFolders folders;
    {
        SettingsStore store;
        write(store, kGeometry.left, stored.x());
        write(store, kGeometry.top, stored.y());
        write(store, kGeometry.width, stored.width());
        write(store, kGeometry.height, stored.height());
    }
    QWidget window;
    // restore() is not given the store, which has already gone out of scope, so it has to find the
    // four values by itself.
    kGeometry.restore(&window, QSize(100, 80));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect bounds(window.pos(), window.size());
    QVERIFY2(screen.contains(bounds), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                     .arg(bounds.x())
                                                     .arg(bounds.y())
                                                     .arg(bounds.width())
                                                     .arg(bounds.height())));
    // A place that fits must come back unchanged. On a screen too small for the first row, only
    // the check above applies.
    if (screen.contains(stored))
        QCOMPARE(bounds, stored);
}

QTEST_MAIN(tst_WindowGeometry)
#include "tst_WindowGeometry.moc"
