/*
 * Checks the window that offers a password for the clipboard, and the hand-over of a password from
 * a second start to the one already listening. The placement tests go round one settings record:
 * the window writes it when it closes and applies it when a new one opens, so a test has to store
 * its record before it creates the window. The hand-over test uses two objects on one path, the
 * second in its own thread, and needs no window. A TestEnvironment comes first in each test, ahead
 * of anything that reads settings.
 */
#include "PasteHandOver.h"
#include "PasteHelperWindow.h"
#include "platform/SettingsStore.h"
#include "platform/WindowPlacement.h"
#include "support/FindControl.h"
#include "support/TestEnvironment.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>

#include <QtTest>
#include <atomic>
#include <memory>

namespace {
QString storedPlacement()
{
    // The empty default makes a record that was never written read as an empty string.
    return SettingsStore(PasteHelperWindow::placementKeyPath())
        .ReadString(QStringLiteral("Paste"), QStringLiteral("Paste"), {});
}
} // namespace

class tst_PasteHelperWindow final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void windowTexts();
    void withoutPasswordItCloses();
    void placementIsStoredAndRestored();
    void placementRecordFormsAreTolerated_data();
    void placementRecordFormsAreTolerated();
    void placementOffTheScreenIsBroughtBack();
    void secondStartHandsOver();
};

void tst_PasteHelperWindow::windowTexts()
{
    TestEnvironment env;
    PasteHelperWindow window("pw");
    QCOMPARE(window.windowTitle(), QStringLiteral("Orvenda - Copy to clipboard"));
    QCOMPARE(window.size(), QSize(327, 135));
    QVERIFY(window.windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(window.windowFlags() & Qt::Tool);
    QCOMPARE(findControl<QPushButton>(window, "frmPaste")->text(),
             QStringLiteral("Copy password to clipboard"));
    QVERIFY(findControl<QLabel>(window, "Label1")
                ->text()
                .startsWith(QStringLiteral("The User ID is already in the clipboard")));
}

void tst_PasteHelperWindow::withoutPasswordItCloses()
{
    TestEnvironment env;
    PasteHelperWindow window(QByteArray{});
    QSignalSpy finished(&window, &PasteHelperWindow::finished);
    window.show();
    // wait() counts only signals that arrive after it was called, so the window has to finish from
    // the event loop and not already inside show().
    QVERIFY(finished.wait(5000));
    QVERIFY(!window.isVisible());
}

void tst_PasteHelperWindow::placementIsStoredAndRestored()
{
    TestEnvironment env;
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    {
        PasteHelperWindow window("pw");
        window.show();
        // With no record the window starts at the top right corner, its frame in the screen
        // once the frame is known.
        QTRY_COMPARE(window.frameGeometry().right(), screen.right());
        QCOMPARE(window.frameGeometry().top(), screen.top());
        window.move(100, 120);
        window.close();
    }
    const WindowPlacement stored = WindowPlacement::fromText(storedPlacement());
    // Ten fields, each followed by a space, the last one too: hence ten spaces and one at the end.
    QCOMPARE(storedPlacement().count(u' '), 10);
    QVERIFY(storedPlacement().endsWith(u' '));
    QCOMPARE(stored.showCommand, int(WindowPlacement::ShowNormal));
    QCOMPARE(stored.normalRect().topLeft(), QPoint(100, 120));
    PasteHelperWindow again("pw");
    again.show();
    QCOMPARE(again.pos(), QPoint(100, 120));
}

void tst_PasteHelperWindow::placementRecordFormsAreTolerated_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<bool>("applied");
    // The last four fields are left, top, right and bottom: 377 - 50 and 195 - 60 give the
    // window's own size of 327 by 135.
    QTest::newRow("full") << "0 1 0 0 0 0 50 60 377 195 " << true;
    QTest::newRow("missing fields") << "0 1 0 0" << false;
    QTest::newRow("words") << "a b c d e f g h i j " << false;
    // Left and right are both 50, so the width is zero.
    QTest::newRow("empty rectangle") << "0 1 0 0 0 0 50 60 50 195 " << false;
}

void tst_PasteHelperWindow::placementRecordFormsAreTolerated()
{
    QFETCH(QString, record);
    QFETCH(bool, applied);
    TestEnvironment env;
    SettingsStore(PasteHelperWindow::placementKeyPath())
        .WriteString(QStringLiteral("Paste"), QStringLiteral("Paste"), record);
    PasteHelperWindow window("pw");
    const QPoint before = window.pos();
    window.show();
    // One check serves both kinds of row: a good record has to move the window to (50, 60), a bad
    // one must not.
    QCOMPARE(window.pos() == QPoint(50, 60), applied);
    if (!applied)
        QCOMPARE(window.pos(), before);
}

void tst_PasteHelperWindow::placementOffTheScreenIsBroughtBack()
{
    // Above the top of the screen, as the records of an older build crept there.
    TestEnvironment env;
    // Top is -80 and bottom 77, so about half of this window would be out of sight.
    SettingsStore(PasteHelperWindow::placementKeyPath())
        .WriteString(QStringLiteral("Paste"), QStringLiteral("Paste"),
                     QStringLiteral("0 1 0 0 0 0 949 -80 1278 77 "));
    PasteHelperWindow window("pw");
    window.show();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // Its frame at the top of the screen, the whole window on it.
    QCOMPARE(window.frameGeometry().top(), area.top());
    QVERIFY(area.contains(window.geometry()));
}

void tst_PasteHelperWindow::secondStartHandsOver()
{
    TestEnvironment env;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("helper"));
    PasteHandOver first(path);
    QCOMPARE(first.start("one"), PasteHandOver::Role::Listening);
    QSignalSpy received(&first, &PasteHandOver::received);
    // The second start runs in another thread, as another process would.
    std::atomic<int> role = -1;
    std::unique_ptr<QThread> second(QThread::create([&] {
        PasteHandOver other(path);
        role = int(other.start("two"));
    }));
    second->start();
    // Retrying keeps this thread's event loop running, and the first object lives in this thread.
    QTRY_COMPARE(received.count(), 1);
    QTRY_VERIFY(second->isFinished());
    QCOMPARE(role.load(), int(PasteHandOver::Role::HandedOver));
    QCOMPARE(received.at(0).at(0).toByteArray(), QByteArray("two"));
    // Once the first stops listening its path is free again, even though the object still exists,
    // so the third start listens instead of handing over.
    first.stopListening();
    PasteHandOver third(path);
    QCOMPARE(third.start("three"), PasteHandOver::Role::Listening);
}

QTEST_MAIN(tst_PasteHelperWindow)
#include "tst_PasteHelperWindow.moc"
