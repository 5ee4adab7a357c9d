/*
 * Checks how window positions are worked out, stored and brought back onto a screen. A
 * ScreenLayout works on one of two sections, picked by its bool argument; with nothing stored it
 * derives each value from the screen or from values already taken, and after write() it returns
 * the stored numbers. Fitting a window to the screens is separate from this and uses neither
 * section. Every test gets its own folders, so nothing stays stored between them.
 */
#include "settings/ScreenLayout.h"

#include "platform/SettingsStore.h"
#include "support/ScopedTestFolders.h"

#include <QFile>
#include <QtTest>

#include <optional>

#include <memory>

class tst_ScreenLayout final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { m_folders.emplace(); }
    void cleanup() { m_folders.reset(); }

    void defaultsChain_data();
    void defaultsChain();
    void divisionsTruncateTowardZero();
    void sections_data();
    void sections();
    void storedValuesUsedAsTheyAre();
    void sectionsAreSeparate();
    void storedMaximizedIsRead();
    void fitToScreens_data();
    void fitToScreens();
    void failedWriteLeavesSectionUnwritten();

private:
    std::optional<ScopedTestFolders> m_folders;
};

// With nothing stored, each value's default follows from those the window has already taken.
void tst_ScreenLayout::defaultsChain_data()
{
    // Values lists top, left, height, width, split1, split2 and the day split, in that order. In
    // these rows height and width are the screen's less 60, and the day split is a sixth of the
    // client height: 708 / 6 = 118.
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<ScreenLayout::Values>("expected");
    QTest::addColumn<int>("clientHeight");
    QTest::addColumn<int>("splitDay");

    // 964 * 8 / 21 = 367.2; 708 / 4 = 177.
    QTest::newRow("1024 x 768") << QRect(0, 0, 1024, 768)
                                << ScreenLayout::Values{30, 30, 708, 964, 367, 177, 0} << 708
                                << 118;
    // 963 * 8 / 21 = 366.9 and 707 / 4 = 176.75 are cut, not rounded.
    QTest::newRow("odd sizes") << QRect(0, 0, 1023, 767)
                               << ScreenLayout::Values{30, 30, 707, 963, 366, 176, 0} << 683 << 113;
    // A second screen: the window is centred on it.
    QTest::newRow("screen origin")
        << QRect(1280, 24, 800, 576) << ScreenLayout::Values{54, 1310, 516, 740, 281, 129, 0} << 490
        << 81;
}

void tst_ScreenLayout::defaultsChain()
{
    QFETCH(QRect, screen);
    QFETCH(ScreenLayout::Values, expected);
    QFETCH(int, clientHeight);
    QFETCH(int, splitDay);

    // Both sections must give the same defaults, since nothing is stored in either.
    for (const bool userCommand : {false, true}) {
        const ScreenLayout layout(userCommand);
        // Height and width come first because the centring and both splits are worked out from
        // them: top is (768 - 708) / 2 = 30.
        const int height = layout.height(screen.height());
        const int width = layout.width(screen.width());
        const ScreenLayout::Values values{
            layout.top(screen, height), layout.left(screen, width), height, width,
            layout.split1Pos(width),    layout.split2Pos(height),   0};
        // The last field is 0 on both sides, because the day split depends on the client height
        // and is compared on its own below.
        QCOMPARE(values, expected);
        QCOMPARE(layout.splitDay(clientHeight), splitDay);
    }
}

void tst_ScreenLayout::divisionsTruncateTowardZero()
{
    // A window larger than the screen: -5 / 2 is -2, where flooring would give -3.
    QCOMPARE(ScreenLayout::defaultTop(700, 705), -2);
    QCOMPARE(ScreenLayout::defaultLeft(1000, 1005), -2);
    // 1000 * 8 / 21 = 380.95 and, on the next line, 700 / 6 = 116.67; both lose their fraction.
    QCOMPARE(ScreenLayout::defaultSplit1Pos(1000), 380);
    QCOMPARE(ScreenLayout::defaultSplitDay(700), 116);
}

void tst_ScreenLayout::sections_data()
{
    QTest::addColumn<bool>("userCommand");
    QTest::addColumn<QString>("section");
    QTest::addColumn<bool>("doneByDefault");

    // With nothing stored, the automatic section already counts as done, while the user's does not
    // until the first write().
    QTest::newRow("automatic") << false << QStringLiteral("Memorize") << true;
    QTest::newRow("user") << true << QStringLiteral("MemorizeMe") << false;
}

void tst_ScreenLayout::sections()
{
    QFETCH(bool, userCommand);
    QFETCH(QString, section);
    QFETCH(bool, doneByDefault);

    const ScreenLayout layout(userCommand);
    QCOMPARE(layout.sectionName(), section);
    QCOMPARE(layout.done(), doneByDefault);
    QVERIFY(!layout.maximized());

    QVERIFY(layout.write({1, 2, 3, 4, 5, 6, 7}));
    // The same object has to see its own write, so done() must not answer from a value kept since
    // construction.
    QVERIFY(layout.done());
    const SettingsStore store;
    QCOMPARE(store.ReadString(section, QStringLiteral("Done"), {}), QStringLiteral("1"));
    QCOMPARE(store.ReadString(section, QStringLiteral("Maximized"), {}), QStringLiteral("0"));
    QCOMPARE(store.ReadString(section, QStringLiteral("Split1Pos"), {}), QStringLiteral("5"));
}

void tst_ScreenLayout::storedValuesUsedAsTheyAre()
{
    // Off the screen, negative, larger than the window: no range checks.
    const ScreenLayout::Values stored{-40, 3000, 2000, 50, 900, -1, 12345};
    const ScreenLayout layout(true);
    QVERIFY(layout.write(stored));

    const QRect screen(0, 0, 1024, 768);
    // The arguments of 10 would give quite different defaults, such as a top of (768 - 10) / 2 =
    // 379, so a fallback to any of them would show.
    const ScreenLayout::Values values{
        layout.top(screen, 10), layout.left(screen, 10), layout.height(768), layout.width(1024),
        layout.split1Pos(10),   layout.split2Pos(10),    layout.splitDay(10)};
    QCOMPARE(values, stored);
}

void tst_ScreenLayout::sectionsAreSeparate()
{
    QVERIFY(ScreenLayout(true).write({1, 2, 3, 4, 5, 6, 7}));
    const ScreenLayout automatic(false);
    // Still the defaults, 768 - 60 and 600 / 6, although the user's section is already filled.
    QCOMPARE(automatic.height(768), 708);
    QCOMPARE(automatic.splitDay(600), 100);

    QVERIFY(ScreenLayout(false).write({10, 20, 30, 40, 50, 60, 70}));
    // The width is the fourth value: 4 from the first write, not 40 from the second.
    QCOMPARE(ScreenLayout(true).width(1024), 4);
}

void tst_ScreenLayout::storedMaximizedIsRead()
{
    SettingsStore store;
    QVERIFY(store.WriteBool(QStringLiteral("Memorize"), QStringLiteral("Maximized"), true));
    const ScreenLayout layout(false);
    QVERIFY(layout.maximized());
    QVERIFY(!ScreenLayout(true).maximized());
    // Memorizing always writes a normal window.
    QVERIFY(layout.write({}));
    QVERIFY(!layout.maximized());
}

void tst_ScreenLayout::failedWriteLeavesSectionUnwritten()
{
    // A file where the settings folder should be: nothing can be written.
    QFile blocker(m_folders->configFile(QStringLiteral("orvenda")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    // The user's section is needed here: the automatic one is done by default, so it could not
    // show that the write failed.
    const ScreenLayout layout(true);
    QVERIFY(!layout.write({1, 2, 3, 4, 5, 6, 7}));
    QVERIFY(!layout.done());
}

void tst_ScreenLayout::fitToScreens_data()
{
    // The rows are fitted to the two screens in fitToScreens(), 1024 x 768 on the left and 1280 x
    // 1024 to its right.
    QTest::addColumn<QRect>("window");
    QTest::addColumn<QRect>("expected");
    const QRect inside(100, 100, 800, 600);
    QTest::newRow("on the screen") << inside << inside;
    QTest::newRow("too tall") << QRect(100, 100, 800, 32767) << QRect(100, 0, 800, 768);
    // Touching neither screen, the window goes to the first one, where the right edge allows 1024
    // - 800 = 224. The height position already fits and stays.
    QTest::newRow("far right") << QRect(2000000000, 100, 800, 600) << QRect(224, 100, 800, 600);
    QTest::newRow("far up") << QRect(100, -2000000000, 800, 600) << QRect(100, 0, 800, 600);
    // 24 pixels of the width lie on the first screen and 776 on the second, so the second one wins
    // and the left edge moves to its border at 1024.
    QTest::newRow("mostly on the second screen")
        << QRect(1000, 100, 800, 600) << QRect(1024, 100, 800, 600);
    // The overlap is 1024 pixels wide on the first screen and 1280 on the second, so the window
    // goes to the second and is cut to its width.
    QTest::newRow("wider than both") << QRect(0, 0, 5000, 600) << QRect(1024, 0, 1280, 600);
}

void tst_ScreenLayout::fitToScreens()
{
    QFETCH(QRect, window);
    QFETCH(QRect, expected);
    const QList<QRect> screens{QRect(0, 0, 1024, 768), QRect(1024, 0, 1280, 1024)};
    QCOMPARE(ScreenLayout::fitToScreens(window, screens), expected);
    // With no screens there is nothing to fit to, and the window comes back unchanged.
    QCOMPARE(ScreenLayout::fitToScreens(window, {}), window);
}

QTEST_GUILESS_MAIN(tst_ScreenLayout)
#include "tst_ScreenLayout.moc"
