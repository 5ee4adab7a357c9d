/*
 * Drives ScreenPositions against a small copy of the main window and compares the window bounds
 * and three panel sizes with expected numbers or with what was memorized. The flag given to
 * MemorizeScreen and RecoverScreenSize picks the settings section: true is the user's command,
 * kept in MemorizeMe, with a question before writing and an error box if nothing is there; false
 * is the silent start and exit path, kept in Memorize. Each test function and data row gets its
 * own TestEnvironment. Where a test sets the screen or the minimum width, it does so before
 * restoring, because the restored bounds depend on them.
 */
#include "settings/ui/ScreenPositions.h"

#include "platform/MessageBoxes.h"
#include "platform/SettingsStore.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QSplitter>
#include <QtTest>

#include <cstdlib>
#include <memory>
#include <optional>

namespace {

const QRect Screen1024(0, 0, 1024, 768);

// The main window's three size bars, laid out as the organiser lays them out: the calendar
// panel, the to-do panel and the notes panel keep their size, the other panels take the rest.
struct Window
{
    // The splitters nest: sbMemo sits in pnlTasks, which sits in sbTodo, which becomes the central
    // widget. Adding a widget to its parent hands over ownership, so the raw pointers stay valid
    // as long as window lives.
    Window()
    {
        pnlTasks = new QSplitter(Qt::Horizontal);
        // Without this a panel could be squeezed to nothing; with it a panel stops at its minimum
        // size, on which the to-do growth test relies.
        pnlTasks->setChildrenCollapsible(false);
        pnlTasks->addWidget(new QWidget);
        sbMemo = new QSplitter(Qt::Vertical);
        sbMemo->setChildrenCollapsible(false);
        dayList = new QWidget;
        sbMemo->addWidget(dayList);
        sbMemo->addWidget(new QWidget);
        // Gives all surplus height to the day list, so the notes panel below keeps its own height
        // when the window grows.
        sbMemo->setStretchFactor(0, 1);
        pnlTasks->addWidget(sbMemo);
        pnlTasks->setStretchFactor(1, 1);

        sbTodo = new QSplitter(Qt::Vertical);
        sbTodo->setChildrenCollapsible(false);
        todoList = new QWidget;
        sbTodo->addWidget(pnlTasks);
        sbTodo->addWidget(todoList);
        sbTodo->setStretchFactor(0, 1);
        for (QWidget* list : {dayList, todoList})
            list->setFocusPolicy(Qt::StrongFocus);
        window.setCentralWidget(sbTodo);
        // The sizes below add up to this window, splitter handles aside: 240 + 400 = 640 across,
        // 380 + 100 = 480 down, and 300 + 80 = 380 inside the upper part.
        window.resize(640, 480);
        pnlTasks->setSizes({240, 400});
        sbTodo->setSizes({380, 100});
        sbMemo->setSizes({300, 80});
    }

    ScreenPositions::Widgets widgets()
    {
        return {&window, pnlTasks, sbTodo, sbMemo, dayList, todoList};
    }

    // The geometry and the three kept panel sizes.
    QList<int> layout() const
    {
        // The index picks the panel that keeps its size: the first one in pnlTasks, the second one
        // in the other two splitters.
        return {window.x(),           window.y(),         window.width(),    window.height(),
                pnlTasks->sizes()[0], sbTodo->sizes()[1], sbMemo->sizes()[1]};
    }

    // Has to return void, because QVERIFY leaves the function without a value when it fails.
    void show()
    {
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }

    QMainWindow window;
    QSplitter* pnlTasks = nullptr;
    QSplitter* sbTodo = nullptr;
    QSplitter* sbMemo = nullptr;
    QWidget* dayList = nullptr;
    QWidget* todoList = nullptr;
};

} // namespace

class tst_ScreenPositions final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs init and cleanup around every data row too, so settings and recorded boxes
    // don't carry over from one row to the next.
    void init() { m_env.emplace(); }
    void cleanup() { m_env.reset(); }

    void firstStart_data();
    void firstStart();
    void memorizeThenRestore();
    void restoreBeforeMemorize();
    void noToTheQuestionWritesNothing();
    void exitWritesAutomaticSectionSilently();
    void hiddenNotesPanelKeepsItsHeight();
    void maximizedWindowRestoredAsNormal();
    void storedMaximizedMaximizes();
    void maximizeDailyTasks();
    void maximizeTodoTasksGrowsEachTime();
    void storedBoundsStayOnTheScreen_data();
    void storedBoundsStayOnTheScreen();

private:
    // Valid between init and cleanup, while m_env holds an environment.
    RecordingMessageBoxes& boxes() { return m_env->boxes(); }

    std::optional<TestEnvironment> m_env;
};

// The start-up restore runs before the window is shown; the sizes must hold once it is.
void tst_ScreenPositions::firstStart_data()
{
    // The expected list has the order of Window::layout(): x, y, width, height, then the calendar,
    // to-do and notes sizes. Without stored values the window keeps 30 pixels free on each side:
    // 1024 - 60 = 964 and 768 - 60 = 708.
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<int>("minimumWidth");
    QTest::addColumn<int>("storedHeight");
    QTest::addColumn<QList<int>>("expected");

    // 964 * 8 / 21 = 367, 708 / 4 = 177, 708 / 6 = 118.
    QTest::newRow("1024 x 768") << Screen1024 << 0 << 0
                                << QList<int>{30, 30, 964, 708, 367, 177, 118};
    // The defaults after the width follow the width the window took.
    QTest::newRow("minimum width 1000")
        << Screen1024 << 1000 << 0 << QList<int>{12, 30, 1000, 708, 380, 177, 118};
    // The window is centred on the height it got: (768 - 500) / 2 = 134. The panels follow that
    // height as well: 500 / 4 = 125 and 500 / 6 = 83.
    QTest::newRow("stored height")
        << Screen1024 << 0 << 500 << QList<int>{30, 134, 964, 500, 367, 125, 83};
    // The screen's origin has to be added: 1280 + 30 = 1310 and 24 + 30 = 54. The width is 800 -
    // 60 = 740, and 740 * 8 / 21 gives 281 after integer division.
    QTest::newRow("second screen")
        << QRect(1280, 24, 800, 576) << 0 << 0 << QList<int>{1310, 54, 740, 516, 281, 129, 86};
    // A stored height past the screen is cut to the screen, and the window stays on it.
    QTest::newRow("height 32767") << Screen1024 << 0 << 32767
                                  << QList<int>{30, 0, 964, 768, 367, 192, 128};
}

void tst_ScreenPositions::firstStart()
{
    QFETCH(QRect, screen);
    QFETCH(int, minimumWidth);
    QFETCH(int, storedHeight);
    QFETCH(QList<int>, expected);

    // Zero means that no height is stored, so the key stays absent and the default applies.
    if (storedHeight) {
        SettingsStore store;
        QVERIFY(
            store.WriteInteger(QStringLiteral("Memorize"), QStringLiteral("Height"), storedHeight));
    }
    Window w;
    ScreenPositions positions(w.widgets());
    // A given screen makes the expected numbers independent of the display the test runs on.
    positions.setScreenGeometry(screen);
    if (minimumWidth)
        positions.setMinimumWindowWidth(minimumWidth);
    positions.RecoverScreenSize(false);
    w.show();
    QCOMPARE(w.layout(), expected);
    // The start-up restore must not open a box, even when nothing has been memorized yet.
    QVERIFY(boxes().log().isEmpty());
}

void tst_ScreenPositions::memorizeThenRestore()
{
    Window w;
    ScreenPositions positions(w.widgets());
    positions.setScreenGeometry(Screen1024);
    positions.RecoverScreenSize(false);
    w.show();
    w.window.move(50, 60);
    w.sbTodo->setSizes({400, 250});
    // Read back instead of written as numbers, because a splitter fits the given sizes to its real
    // height: 400 + 250 = 650 does not fill a window 708 high.
    const QList<int> memorized = w.layout();

    // The answer has to be set first, since MemorizeScreen(true) asks before it returns.
    boxes().setNextAnswer(MessageBoxes::Answer::Yes);
    positions.MemorizeScreen(true);
    QCOMPARE(boxes().log(),
             QStringList{"Question: Confirm | Really memorize current screen positions?"});

    // Position, size and all three splitters are changed, so a value that the restore forgets
    // shows up as a difference.
    w.window.move(5, 5);
    w.window.resize(700, 500);
    w.pnlTasks->setSizes({100, 600});
    w.sbTodo->setSizes({300, 150});
    w.sbMemo->setSizes({200, 50});
    QVERIFY(w.layout() != memorized);

    positions.RecoverScreenSize(true);
    QCOMPARE(w.layout(), memorized);
    // Still the one question from memorizing: a successful restore by command says nothing.
    QCOMPARE(boxes().log().size(), 1);
    const SettingsStore store;
    QCOMPARE(store.ReadString(QStringLiteral("MemorizeMe"), QStringLiteral("Maximized"), {}),
             QStringLiteral("0"));
    // The user's command must leave the automatic section alone, or the next start would take
    // these positions as those of the last exit.
    QVERIFY(!store.ValueExists(QStringLiteral("Memorize"), QStringLiteral("Done")));
}

void tst_ScreenPositions::restoreBeforeMemorize()
{
    // The automatic section was written; the user's was not.
    Window w;
    ScreenPositions positions(w.widgets());
    positions.setScreenGeometry(Screen1024);
    w.show();
    positions.MemorizeScreen(false);
    // Moves the window away from what the automatic section holds, so that falling back to that
    // section would be noticed.
    w.window.resize(700, 500);
    w.sbTodo->setSizes({300, 150});
    const QList<int> before = w.layout();

    positions.RecoverScreenSize(true);
    QCOMPARE(boxes().log(), QStringList{"Error: Screen has not yet been memorized"});
    QCOMPARE(w.layout(), before);
}

void tst_ScreenPositions::noToTheQuestionWritesNothing()
{
    Window w;
    ScreenPositions positions(w.widgets());
    w.show();
    boxes().setNextAnswer(MessageBoxes::Answer::No);
    positions.MemorizeScreen(true);
    QCOMPARE(boxes().log().size(), 1);
    // The whole file is missing, not just the section, so the question has to come before anything
    // is written.
    QVERIFY(!QFile::exists(SettingsStore::filePath()));
}

void tst_ScreenPositions::exitWritesAutomaticSectionSilently()
{
    Window w;
    ScreenPositions positions(w.widgets());
    w.show();
    w.sbMemo->setSizes({250, 90});
    positions.MemorizeScreen(false);
    QVERIFY(boxes().log().isEmpty());

    const SettingsStore store;
    const QString section = QStringLiteral("Memorize");
    // Done marks a section as written. It must appear in Memorize here and stay absent from
    // MemorizeMe, on which the error for a missing memorized screen depends.
    QVERIFY(store.ReadBool(section, QStringLiteral("Done"), false));
    QCOMPARE(store.ReadInteger(section, QStringLiteral("Width"), 0), w.window.width());
    // Compared with the live size, because the splitter may have adjusted the 90 it was given.
    QCOMPARE(store.ReadInteger(section, QStringLiteral("SplitDay"), 0), w.sbMemo->sizes()[1]);
    QVERIFY(!store.ValueExists(QStringLiteral("MemorizeMe"), QStringLiteral("Done")));
}

// The notes panel is hidden while the selected task has no notes; its height is kept all the
// same, both when memorized and when restored.
void tst_ScreenPositions::hiddenNotesPanelKeepsItsHeight()
{
    Window w;
    ScreenPositions positions(w.widgets());
    QWidget* notes = w.sbMemo->widget(1);
    w.show();
    w.sbMemo->setSizes({250, 90});
    notes->hide();
    // A hidden panel has size 0 in QSplitter, but the new layout may need the event loop, hence
    // the retry.
    QTRY_COMPARE(w.sbMemo->sizes()[1], 0);
    positions.MemorizeScreen(false);
    // The live size is 0 at this point, so 90 must come from the height the panel had before it
    // was hidden.
    QCOMPARE(SettingsStore().ReadInteger(QStringLiteral("Memorize"), QStringLiteral("SplitDay"), 0),
             90);

    // Sets another height while the panel is hidden. If the restore skipped hidden panels, 40
    // would come back instead of 90.
    w.sbMemo->setSizes({250, 40});
    positions.RecoverScreenSize(false);
    notes->show();
    QTRY_COMPARE(w.sbMemo->sizes()[1], 90);
}

void tst_ScreenPositions::maximizedWindowRestoredAsNormal()
{
    Window w;
    ScreenPositions positions(w.widgets());
    w.window.showMaximized();
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    // The state change may arrive from the window system after the window is exposed.
    QTRY_VERIFY(w.window.isMaximized());
    const QRect maximized = w.window.geometry();
    positions.MemorizeScreen(false);
    // The default is true, so a key that was not written fails the check as well.
    QVERIFY(
        !SettingsStore().ReadBool(QStringLiteral("Memorize"), QStringLiteral("Maximized"), true));

    positions.RecoverScreenSize(false);
    QVERIFY(!w.window.isMaximized());
    // The size of the maximized window is kept although its state is not: it comes back as a
    // normal window with the same geometry.
    QCOMPARE(w.window.geometry(), maximized);
}

void tst_ScreenPositions::storedMaximizedMaximizes()
{
    SettingsStore store;
    // This one key is enough: the silent restore works without Done and uses defaults for the
    // other values.
    QVERIFY(store.WriteBool(QStringLiteral("Memorize"), QStringLiteral("Maximized"), true));
    Window w;
    ScreenPositions positions(w.widgets());
    positions.RecoverScreenSize(false);
    w.show();
    QVERIFY(w.window.isMaximized());
}

void tst_ScreenPositions::maximizeDailyTasks()
{
    Window w;
    ScreenPositions positions(w.widgets());
    w.show();
    // QApplication::focusWidget() is null while no window of the application is active, so the
    // focus check below needs this first.
    QApplication::setActiveWindow(&w.window);
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    positions.maximizeDailyTasks();
    QCOMPARE(w.sbTodo->sizes()[1], ScreenPositions::MinimizedTodoHeight);
    QCOMPARE(QApplication::focusWidget(), w.dayList);
}

void tst_ScreenPositions::maximizeTodoTasksGrowsEachTime()
{
    Window w;
    ScreenPositions positions(w.widgets());
    w.show();
    QApplication::setActiveWindow(&w.window);
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    w.sbTodo->setSizes({300, 100});
    // The sum stays the same while the window keeps its size, so what one panel gains the other
    // loses.
    const int total = w.sbTodo->sizes()[0] + w.sbTodo->sizes()[1];
    // The to-do panel grows by the height of pnlTasks, which gives up all it can.
    const int grown = total - w.pnlTasks->minimumSizeHint().height();
    // Makes sure there is room to grow from 100, otherwise the next check would prove nothing.
    QVERIFY(grown > 100);

    positions.maximizeTodoTasks();
    QCOMPARE(w.sbTodo->sizes()[1], grown);
    QCOMPARE(QApplication::focusWidget(), w.todoList);

    // Each command grows it again by what pnlTasks has at that moment, never shrinking it.
    w.sbTodo->setSizes({120, total - 120});
    positions.maximizeTodoTasks();
    QCOMPARE(w.sbTodo->sizes()[1], grown);
    // pnlTasks is already at its minimum here and has nothing left to give, so repeating the
    // command changes nothing.
    positions.maximizeTodoTasks();
    QCOMPARE(w.sbTodo->sizes()[1], grown);
}

void tst_ScreenPositions::storedBoundsStayOnTheScreen_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("value");
    // The largest int: adding any positive offset to it would overflow, so the value has to be
    // limited before it is used in a sum.
    QTest::newRow("Split1Pos 2147483647") << "Split1Pos" << 2147483647;
    QTest::newRow("Left 2147483647") << "Left" << 2147483647;
    QTest::newRow("Top -2147483647") << "Top" << -2147483647;
    QTest::newRow("Width 32767") << "Width" << 32767;
    // Height 32767, Split1Pos 2147483647 and Left 40000 in a settings file.
    QTest::newRow("settings/off_screen.ini") << "Height" << 0;
}

void tst_ScreenPositions::storedBoundsStayOnTheScreen()
{
    QFETCH(QString, name);
    QFETCH(int, value);
    // Zero marks the row that takes its settings from a file. QFile::copy creates no directories
    // and does not overwrite, so the directory is made first and the target must not exist yet.
    if (value == 0) {
        QVERIFY(QDir().mkpath(QFileInfo(SettingsStore::filePath()).absolutePath()));
        QVERIFY(QFile::copy(QStringLiteral(ORVENDA_TEST_DATA "/settings/off_screen.ini"),
                            SettingsStore::filePath()));
        // QFile::copy takes over the permissions of the source, which may be read-only, while
        // MemorizeScreen below has to write this file.
        QFile::setPermissions(SettingsStore::filePath(), QFile::ReadOwner | QFile::WriteOwner);
    } else {
        SettingsStore store;
        QVERIFY(store.WriteInteger(QStringLiteral("Memorize"), name, value));
    }
    Window w;
    ScreenPositions positions(w.widgets());
    positions.setScreenGeometry(Screen1024);
    positions.RecoverScreenSize(false);
    w.show();
    const QRect bounds(w.window.pos(), w.window.size());
    QVERIFY2(Screen1024.contains(bounds), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                         .arg(bounds.x())
                                                         .arg(bounds.y())
                                                         .arg(bounds.width())
                                                         .arg(bounds.height())));
    // Also covers the row with the huge Split1Pos, whose window bounds alone would not show a
    // wrong panel width.
    QVERIFY(w.pnlTasks->sizes()[0] <= w.window.width());
    // What is memorized at the end is on the screen too.
    positions.MemorizeScreen(false);
    const SettingsStore store;
    // Reads the key the row is about; in the file row that is Height. 1024 is the longer side of
    // the screen, so it limits positions and sizes alike.
    const int stored = store.ReadInteger(QStringLiteral("Memorize"), name, 0);
    QVERIFY2(std::abs(stored) <= 1024, qPrintable(QString::number(stored)));
}

QTEST_MAIN(tst_ScreenPositions)
#include "tst_ScreenPositions.moc"
