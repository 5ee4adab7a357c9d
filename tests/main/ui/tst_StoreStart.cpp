// A start on a large store: the window shows the tasks of the dates it shows before the whole
// store is read, and nothing visible changes when it comes in; what the user does meanwhile
// waits for the whole store and reaches the file; a store that cannot be read whole is neither
// saved over nor archived; a store out of order is shown whole once it is read.
#include "main/ui/MainWindow.h"
#include "main/ui/RecordCommands.h"
#include "main/ui/StoreStart.h"
#include "platform/DateSerial.h"
#include "platform/LocaleFormats.h"
#include "platform/ReadOnlyFile.h"
#include "platform/SettingsStore.h"
#include "settings/OptionValues.h"
#include "settings/Options.h"
#include "store/FilterState.h"
#include "store/GridFile.h"
#include "store/StoreTables.h"
#include "support/Files.h"
#include "support/LargeStore.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QTableView>
#include <QtTest>

#include <chrono>
#include <future>
#include <thread>

namespace {

// Tuesday: the archive of the start is Backup3.
const QDate kToday(2026, 12, 15);
// A literal, so that it can be a constant expression and match the number inside the test data's
// keys; init() checks it against kToday.
constexpr int kTodaySerial = 46371;
// With the 401 dates that init() asks for, this makes 4812 tasks, and 4813 rows with row 0.
constexpr int kPerDay = 12;

// The whole reading of the store, held until open() (or for 20 s at most, so that a test that
// waits for it by mistake fails instead of hanging).
class HeldReading final
{
public:
    // Lets a waiting reader go on when a test ends early. Tests that hold a reading declare it
    // after the window, so it is destroyed first and the window does not end with its reader still
    // held.
    ~HeldReading() { open(); }
    StoreStart::Reader reader() const
    {
        // The lambda takes its own copy of the shared future and no pointer to this object, so it
        // can wait on another thread and outlast the HeldReading.
        return [opened = m_opened](const ReadOnlyFile& file, const QString& path,
                                   const GridTable& shape) {
            opened.wait_for(std::chrono::seconds(20));
            return TaskStore::readStoreFile(file, path, shape);
        };
    }
    void open()
    {
        // A promise takes a value once and throws on the second, and open() is called by the tests
        // and again by the destructor.
        if (!m_open) {
            m_open = true;
            m_release.set_value();
        }
    }

private:
    std::promise<void> m_release;
    // Initialised from m_release, so it has to be declared after it.
    std::shared_future<void> m_opened = m_release.get_future().share();
    bool m_open = false;
};

// Paint events of a window and its children.
class PaintCount final : public QObject
{
public:
    int paints = 0;

protected:
    // Returning false passes the event on, so the counting does not change what gets painted.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// Scans all rows instead of starting at a lower bound, so it does not depend on the order of the
// store. Notes come in row order.
QStringList notesOfDate(const GridTable& store, int date)
{
    QStringList notes;
    for (int r = 1; r < store.rowCount(); ++r)
        if (RowDate(store, r) == date)
            notes.append(store.cell(StoreColumn::Notes, r));
    return notes;
}

// The rows of every other date.
QList<QStringList> rowsBesides(const GridTable& store, int date)
{
    QList<QStringList> rows;
    for (int r = 1; r < store.rowCount(); ++r)
        if (RowDate(store, r) != date)
            rows.append(store.row(r));
    return rows;
}

// Reads the file through a fresh TaskStore, independent of the window under test, and returns a
// copy that outlives it.
GridTable loadFile(const QString& path)
{
    FilterState filter;
    TaskStore tasks(filter);
    tasks.setPaths(path, path);
    tasks.loadStore();
    return tasks.store();
}

} // namespace

// Most tests set the size limit for a start in two steps to 0 and decide through the reader when,
// or whether, the second step ends. The expected content is what init() wrote.
class tst_StoreStart final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void firstPaintComesBeforeTheWholeStoreAndNothingChanges();
    void changeBeforeTheWholeStoreReachesTheFile_data();
    void changeBeforeTheWholeStoreReachesTheFile();
    void storeThatCannotBeReadWholeIsNeitherSavedNorArchived();
    void storeOutOfOrderIsShownWholeOnceRead();
    void storeOnlyAWholeReadingTakesIsWaitedFor_data();
    void storeOnlyAWholeReadingTakesIsWaitedFor();
    void smallStoreIsReadAtOnce();

private:
    std::unique_ptr<MainWindow> makeWindow(const HeldReading& reading);
    QString home(const QString& name) const { return m_env->homeFile(name); }
    QStringList archives() const
    {
        return QDir(m_env->homePath()).entryList({QStringLiteral("Backup*")}, QDir::Files);
    }

    std::unique_ptr<TestEnvironment> m_env;
    FilterState m_filter;
    // Held by pointer so that init() can make it after the settings are written, anew for every
    // test.
    std::unique_ptr<OptionValues> m_options;
    GridTable m_store;
    // The bytes of grid.grd as init() wrote it, the measure for "not saved over" and for the
    // archive.
    QByteArray m_storeBytes;
};

void tst_StoreStart::init()
{
    QCOMPARE(DateSerial::fromDate(kToday), kTodaySerial);
    m_env = std::make_unique<TestEnvironment>(QDateTime(kToday, QTime(10, 0)));
    LocaleFormats formats;
    formats.fix2000();
    LocaleFormats::setCurrent(formats);
    SettingsStore settings;
    write(settings, Opt::Days, 0);
    write(settings, Opt::Confirm, false);
    m_options = std::make_unique<OptionValues>();
    // 200 days on either side of today, so the dates the window shows are a small part in the
    // middle of the file.
    m_store = largeStore(kTodaySerial - 200, kTodaySerial + 200, kPerDay);
    GridFile::SaveGridFile(m_store, home(QStringLiteral("grid.grd")));
    GridFile::SaveGridFile(GridTable(3, 2), home(QStringLiteral("gridNon.grd")));
    m_storeBytes = fileBytes(home(QStringLiteral("grid.grd")));
}

void tst_StoreStart::cleanup()
{
    // The options go before the environment, in the reverse of the order in which init() made
    // them.
    m_options.reset();
    m_env.reset();
}

std::unique_ptr<MainWindow> tst_StoreStart::makeWindow(const HeldReading& reading)
{
    auto window = std::make_unique<MainWindow>(m_filter, *m_options);
    // The limit and the reader have to be set before loadAndBuild(), which starts the loading.
    // With a limit of 0 a file of any size is read in two steps.
    window->storeStart().setTwoStepsFrom(0);
    window->storeStart().setReader(reading.reader());
    if (!window->loadAndBuild())
        return nullptr;
    return window;
}

void tst_StoreStart::firstPaintComesBeforeTheWholeStoreAndNothingChanges()
{
    // Declared before the reading and filled after it, so that on leaving the test the reading is
    // destroyed, and thereby opened, before the window.
    std::unique_ptr<MainWindow> window;
    HeldReading reading;
    window = makeWindow(reading);
    QVERIFY(window);
    QVERIFY(window->tasks().holdsRangeOnly());
    PaintCount painted;
    window->installEventFilter(&painted);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QTRY_VERIFY(painted.paints > 0);
    // Gives the event loop time in which a whole store could come in; it must not, since the
    // reading is still held.
    QTest::qWait(100);
    // Painted, and still on the rows of the dates shown: today's tasks.
    QVERIFY(window->tasks().holdsRangeOnly());
    QCOMPARE(window->tasks().day().rowCount() - 1, kPerDay);
    const QImage before = window->grab().toImage();
    // The archive waits for the whole store.
    QVERIFY(archives().isEmpty());

    reading.open();
    // No event loop runs between opening the reading and this line, so the spy is in place before
    // the window can handle the result.
    QSignalSpy written(window->records(), &RecordCommands::weekdayArchiveWritten);
    QTRY_VERIFY(!window->tasks().holdsRangeOnly());
    QCOMPARE(window->grab().toImage(), before);
    QCOMPARE(window->tasks().store().rowCount(), m_store.rowCount());
    QTRY_COMPARE_WITH_TIMEOUT(written.count(), 1, 10000);
    QCOMPARE(written.first().first().toBool(), true);
    // 15 December 2026 is a Tuesday, hence the 3. The archive matches the file byte for byte, not
    // just in its rows.
    QCOMPARE(fileBytes(home(QStringLiteral("Backup3.arb"))), m_storeBytes);
}

void tst_StoreStart::changeBeforeTheWholeStoreReachesTheFile_data()
{
    QTest::addColumn<bool>("typed");
    QTest::addColumn<bool>("shown"); // the window has painted: the second step has started
    QTest::newRow("typed: Ctrl+Del in the day list") << true << true;
    QTest::newRow("through the store: a day list written back") << false << true;
    QTest::newRow("through the store, before the window shows") << false << false;
}

void tst_StoreStart::changeBeforeTheWholeStoreReachesTheFile()
{
    QFETCH(bool, typed);
    QFETCH(bool, shown);
    std::unique_ptr<MainWindow> window;
    HeldReading reading;
    window = makeWindow(reading);
    QVERIFY(window);
    if (shown) {
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    } else {
        // The window never shows in this case, so the test itself fills the day table with today's
        // tasks before changing it.
        window->tasks().readFromStore(kTodaySerial);
    }
    QVERIFY(window->tasks().holdsRangeOnly());

    // The change waits for the whole store, which comes in a moment later.
    std::thread opener([&reading] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        reading.open();
    });
    QStringList today = notesOfDate(m_store, kTodaySerial);
    if (typed) {
        auto* gridDay = window->findChild<QTableView*>(QStringLiteral("gridDay"));
        // The window was awaited as active above because keyboard focus takes effect only in an
        // active window.
        gridDay->setFocus();
        gridDay->selectRow(0);
        QTest::keyClick(gridDay, Qt::Key_Delete, Qt::ControlModifier);
        today.removeFirst();
    } else {
        // Row 1 of the day table is the first task, so the first of the expected notes changes
        // with it.
        window->tasks().day().setCell(DayColumn::Notes, 1, QStringLiteral("Changed early"));
        window->tasks().writeToStore(kTodaySerial);
        today.first() = QStringLiteral("Changed early");
    }
    opener.join();
    // No event loop is run after the change, so the whole store must have come in during the
    // change itself.
    QVERIFY(!window->tasks().holdsRangeOnly());
    QCOMPARE(notesOfDate(window->tasks().store(), kTodaySerial), today);
    window->SayGoodBye();
    window.reset();

    // Read after the window is gone, so this is the final state of the file.
    const GridTable saved = loadFile(home(QStringLiteral("grid.grd")));
    QCOMPARE(notesOfDate(saved, kTodaySerial), today);
    // The 4800 rows of the other 400 dates must be unchanged: a save made from the partial store
    // would have lost them.
    QCOMPARE(rowsBesides(saved, kTodaySerial), rowsBesides(m_store, kTodaySerial));
}

void tst_StoreStart::storeThatCannotBeReadWholeIsNeitherSavedNorArchived()
{
    // Stands for the archive of the same weekday a week earlier, which an archive written today
    // would replace.
    QVERIFY(writeFileBytes(home(QStringLiteral("Backup3.arb")), "last week"));
    const QString message = QStringLiteral("Cannot open file ") + home(QStringLiteral("grid.grd"));
    std::unique_ptr<MainWindow> window = std::make_unique<MainWindow>(m_filter, *m_options);
    window->storeStart().setTwoStepsFrom(0);
    // The first step still works, so the window starts, and the failure comes with the second. The
    // return type is written out because a body that only throws would be deduced as void.
    window->storeStart().setReader(
        [message](const ReadOnlyFile&, const QString&, const GridTable&) -> TaskStore::LoadedStore {
            throw FileError(message);
        });
    QVERIFY(window->loadAndBuild());
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QTRY_COMPARE(m_env->boxes().log(), QStringList{QStringLiteral("Error: ") + message});
    QVERIFY(window->tasks().loadFailed());
    // Whatever comes after saves nothing over the file.
    window->tasks().day().setCell(DayColumn::Notes, 1, QStringLiteral("Changed"));
    // The write is refused with an exception instead of putting a partial store over the file.
    QVERIFY_THROWS_EXCEPTION(FileError, window->tasks().writeToStore(kTodaySerial));
    window->records()->AutoBackup();
    window->close();
    // Lets work queued by the closing run before the files are compared.
    QTest::qWait(100);
    window.reset();
    QCOMPARE(fileBytes(home(QStringLiteral("grid.grd"))), m_storeBytes);
    QCOMPARE(archives(), QStringList{QStringLiteral("Backup3.arb")});
    QCOMPARE(fileBytes(home(QStringLiteral("Backup3.arb"))), QByteArray("last week"));
}

void tst_StoreStart::storeOutOfOrderIsShownWholeOnceRead()
{
    // A task of today written last, after every later date (a file edited by hand).
    GridTable store = m_store;
    const int last = store.appendRow();
    // At 23:00 it belongs after the day's other tasks, so it is expected in table row 13, below
    // the 12.
    store.setRow(last,
                 {MakeKey(kTodaySerial, 150), QStringLiteral("23:00"), QString(),
                  QStringLiteral("Written last"), QStringLiteral("No"), QStringLiteral("No")});
    GridFile::SaveGridFile(store, home(QStringLiteral("grid.grd")));

    std::unique_ptr<MainWindow> window;
    HeldReading reading;
    window = makeWindow(reading);
    QVERIFY(window);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // The first step finds the 12 tasks that stand together; the one at the end of the file turns
    // up with the whole reading.
    QCOMPARE(window->tasks().day().rowCount() - 1, kPerDay);
    reading.open();
    QTRY_COMPARE(window->tasks().day().rowCount() - 1, kPerDay + 1);
    QCOMPARE(window->tasks().day().cell(DayColumn::Notes, kPerDay + 1),
             QStringLiteral("Written last"));
}

void tst_StoreStart::storeOnlyAWholeReadingTakesIsWaitedFor_data()
{
    QTest::addColumn<QByteArray>("replace"); // bytes of the file replaced by `with`
    QTest::addColumn<QByteArray>("with");
    QTest::addColumn<bool>("starts");
    QTest::addColumn<QString>("message");
    // A Windows-1252 letter in a task of today: only the tolerant reading reads it.
    QTest::newRow("a Windows-1252 text among today's tasks")
        << QByteArray(",Task 46371.101") << QByteArray(",Caf\xe9 46371.101") << true << QString();
    // The header gives 6 columns and 4813 rows. The message is compared by its beginning.
    QTest::newRow("a header past the limits")
        << QByteArray("6,4813\r\n") << QByteArray("6,20000000\r\n") << false
        << QStringLiteral("Error: Not a grid data file: ");
}

void tst_StoreStart::storeOnlyAWholeReadingTakesIsWaitedFor()
{
    QFETCH(QByteArray, replace);
    QFETCH(QByteArray, with);
    QFETCH(bool, starts);
    QFETCH(QString, message);
    QByteArray bytes = m_storeBytes;
    // Without this check a change in the test data would leave the file as it was, and the case
    // would test nothing.
    QVERIFY(bytes.contains(replace));
    bytes.replace(replace, with);
    QVERIFY(writeFileBytes(home(QStringLiteral("grid.grd")), bytes));
    auto window = std::make_unique<MainWindow>(m_filter, *m_options);
    window->storeStart().setTwoStepsFrom(0);
    QCOMPARE(window->loadAndBuild(), starts);
    // No reader is set here, so the usual one runs, and the whole store has to be in as soon as
    // loadAndBuild() returns.
    QVERIFY(!window->tasks().holdsRangeOnly());
    if (!starts) {
        QCOMPARE(m_env->boxes().log().size(), 1);
        QVERIFY(m_env->boxes().log().first().startsWith(message));
        return;
    }
    QVERIFY(m_env->boxes().log().isEmpty());
    QCOMPARE(std::as_const(window->tasks()).store().rowCount(), m_store.rowCount());
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // The single byte E9 has become the letter U+00E9 in memory. This is the first of today's
    // tasks, hence row 1.
    QVERIFY(window->tasks()
                .day()
                .cell(DayColumn::Notes, 1)
                .startsWith(QStringLiteral("Caf\u00e9 46371.101")));
}

void tst_StoreStart::smallStoreIsReadAtOnce()
{
    // Below the size of the two steps, as every test of the window starts.
    auto window = std::make_unique<MainWindow>(m_filter, *m_options);
    // One more than the file's size, so the file is just under the limit and is read whole even
    // though the window is never shown.
    window->storeStart().setTwoStepsFrom(m_storeBytes.size() + 1);
    QVERIFY(window->loadAndBuild());
    QVERIFY(!window->tasks().holdsRangeOnly());
    QVERIFY(window->storeStart().wholeStoreIn());
    QCOMPARE(std::as_const(window->tasks()).store().rowCount(), m_store.rowCount());
}

QTEST_MAIN(tst_StoreStart)
#include "tst_StoreStart.moc"
