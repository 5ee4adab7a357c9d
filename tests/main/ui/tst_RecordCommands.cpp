/*
 * Runs the main window's record commands from start to finish on real files: the weekday archive,
 * backup and restore, moving, completing and clearing tasks, and the export of completed tasks.
 * init() installs scripted file pickers and prepareFolders() makes a home folder dated Tuesday 2
 * January 2007; a test then calls start() for its window. Answers for pickers, message boxes and
 * modal dialogs are set before the action that needs them. Results are read back from the window's
 * tables, the files in the home folder and the log of message boxes.
 */
#include "main/ui/MainActions.h"
#include "main/ui/MainWindow.h"
#include "main/ui/RecordCommands.h"
#include "main/ui/TaskListCommands.h"
#include "output/ui/PrintRangeDialog.h"
#include "passwords/AccessPassword.h"
#include "passwords/PasswordFile.h"
#include "passwords/PasswordList.h"
#include "passwords/PasswordListKey.h"
#include "passwords/ui/PasswordListWindow.h"
#include "platform/DateSerial.h"
#include "platform/LocaleFormats.h"
#include "platform/SettingsStore.h"
#include "platform/ui/Pickers.h"
#include "settings/OptionValues.h"
#include "settings/Options.h"
#include "store/Archive.h"
#include "store/FilterState.h"
#include "store/GridFile.h"
#include "store/SeriesLink.h"
#include "store/StoreTables.h"
#include "support/Files.h"
#include "support/FindControl.h"
#include "support/OnModal.h"
#include "support/ScopedFileSizeLimit.h"
#include "support/TestEnvironment.h"
#include "sync/SyncState.h"
#include "tasks/CompletedTasks.h"
#include "tasks/ui/CompletedTasksWindow.h"
#include "tasks/ui/MoveTasksDialog.h"
#include "tasks/ui/TaskEditDialog.h"
#include "widgets/LocaleDateEdit.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Answers the file choosers with the next name, recording what they were asked.
class ScriptedPickers final : public Pickers
{
public:
    // Opening and saving share one answer and one record, so a test can back up to a file and
    // restore from it without setting the name again.
    std::optional<QString> openFileName(QWidget*, const QString& caption, const QString& folder,
                                        const QString& filter) override
    {
        asked.append({caption, folder, filter});
        return next;
    }
    std::optional<QString> saveFileName(QWidget*, const QString& caption, const QString& path,
                                        const QString& filter) override
    {
        asked.append({caption, path, filter});
        return next;
    }
    std::optional<QFont> font(QWidget*, const QFont&, const QString&) override
    {
        return std::nullopt;
    }
    std::optional<QColor> color(QWidget*, const QColor&) override { return std::nullopt; }

    // Stays set after use; an empty value plays a cancelled dialog.
    std::optional<QString> next;
    // One entry per dialog: caption, suggested folder or path, filter.
    QList<QStringList> asked;
};

// Both the backup and the restore dialog must offer exactly this filter; ";;" separates the
// choices in Qt.
const QString kFilter = QStringLiteral("Archive Backup (*.arb);;All Files (*.*)");

// Notes of the day list from row 1 on, row 0 being the heading. A day without tasks still has one
// blank row, so it gives a list with one empty string, not an empty list.
QStringList dayNotes(MainWindow& window)
{
    QStringList notes;
    for (int r = 1; r < window.tasks().day().rowCount(); ++r)
        notes.append(window.tasks().day().cell(DayColumn::Notes, r));
    return notes;
}

} // namespace

class tst_RecordCommands final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void startWritesTheArchiveOfTheWeekday();
    void archiveWaitsForTheFirstPaint();
    void exitBeforeTheFirstPaintStillWritesTheArchive();
    void archiveTakesTheCompletedTasksFileWithoutItsWindow();
    void unreadableCompletedTasksFileKeepsTheLastArchive();
    void skippedArchiveIsToldOnce();
    void backupThroughTheSaveDialog();
    void restoreBringsTheArchiveBackAndSaysWhereTheOldDataAre();
    void restoreAnsweredNoChangesNothing();
    void restoreOnAFreshSettingsFolderOpensThePasswordList();
    void moveForwardRedrawsTheDayList();
    void moveForwardKeepsATaskInItsSeries();
    void completedTaskAppearsInTheCompletedTasksWindow();
    void clearAllDataThroughTheClearDialog_data();
    void clearAllDataThroughTheClearDialog();
    void completedTasksExport_data();
    void completedTasksExport();

private:
    // Null when the window could not load its files; the tests check it before going on.
    std::unique_ptr<MainWindow> start();
    // A fresh program folder and settings folder with the start-up task files.
    void prepareFolders();
    QString home(const QString& name) const { return m_env->homeFile(name); }

    std::unique_ptr<TestEnvironment> m_env;
    // Owned by Pickers from init() until cleanup().
    ScriptedPickers* m_pickers = nullptr;
    FilterState m_filter;
    // Held by pointer, unlike the filter, so that prepareFolders() can start over with new
    // options.
    std::unique_ptr<OptionValues> m_options;
};

void tst_RecordCommands::init()
{
    auto pickers = std::make_unique<ScriptedPickers>();
    // Kept before the ownership moves to Pickers, as the tests still need to set answers and read
    // the record.
    m_pickers = pickers.get();
    Pickers::setInstance(std::move(pickers));
    LocaleFormats formats;
    formats.fix2000();
    LocaleFormats::setCurrent(formats);
    prepareFolders();
}

// Called by init(), and a second time in mid-test to play another installation. Windows of the
// earlier folder must be gone by then, since their environment and options are replaced here.
void tst_RecordCommands::prepareFolders()
{
    // Tuesday 2 January 2007.
    m_env.reset();
    // The assignment alone would build the new environment before destroying the old one, so the
    // old one is reset first.
    m_env = std::make_unique<TestEnvironment>(QDateTime(QDate(2007, 1, 2), QTime(10, 0)));
    SettingsStore settings;
    write(settings, Opt::Days, 0);
    m_options = std::make_unique<OptionValues>();
    for (const char* name : {"grid.grd", "gridNon.grd"})
        QVERIFY(QFile::copy(fixture(QStringLiteral("startup/") + QLatin1String(name)),
                            home(QLatin1String(name))));
    // Copies take over the permissions of the test data, and the commands under test write to
    // these files.
    for (const char* name : {"grid.grd", "gridNon.grd"})
        QFile::setPermissions(home(QLatin1String(name)), QFile::ReadOwner | QFile::WriteOwner);
}

// The windows are local to the tests and already destroyed here, so the options and the
// environment can go.
void tst_RecordCommands::cleanup()
{
    Pickers::setInstance(nullptr);
    m_options.reset();
    m_env.reset();
}

// show() leaves the first paint to the event loop, so no weekday archive exists yet when this
// returns; a test that needs one waits with QTRY_VERIFY or QTRY_COMPARE, which keep events
// running.
std::unique_ptr<MainWindow> tst_RecordCommands::start()
{
    auto window = std::make_unique<MainWindow>(m_filter, *m_options);
    if (!window->loadAndBuild())
        return nullptr;
    window->show();
    return window;
}

// The 3 in Backup3 is Tuesday, counted from Sunday as 1. The parts are numbered by extension, and
// AR5 is missing because there is no abbreviation file to archive.
void tst_RecordCommands::startWritesTheArchiveOfTheWeekday()
{
    auto window = start();
    QVERIFY(window);
    // The archive follows the window's first paint.
    QTRY_COMPARE(
        QDir(m_env->homePath()).entryList({"Backup*"}, QDir::Files),
        (QStringList{"Backup3.AR2", "Backup3.AR3", "Backup3.AR4", "Backup3.AR6", "Backup3.arb"}));
    // The store as the window holds it (sorted, without keyless rows).
    QCOMPARE(fileBytes(home("Backup3.arb")), GridFile::toBytes(window->tasks().store()));
}

void tst_RecordCommands::archiveWaitsForTheFirstPaint()
{
    auto window = start();
    QVERIFY(window);
    // No event has been processed since show(), so nothing may have been written.
    QVERIFY(QDir(m_env->homePath()).entryList({"Backup*"}, QDir::Files).isEmpty());
    // repaint() paints at once, without the event loop. The archive must still be absent after it,
    // which shows that it is written on a later turn of the loop and does not hold up the paint.
    window->repaint();
    QVERIFY(QDir(m_env->homePath()).entryList({"Backup*"}, QDir::Files).isEmpty());
    QTRY_VERIFY(QFileInfo::exists(home("Backup3.arb")));
}

void tst_RecordCommands::exitBeforeTheFirstPaintStillWritesTheArchive()
{
    auto window = start();
    QVERIFY(window);
    // Taken before SayGoodBye(), because leaving sorts the store and the archive must have the
    // earlier order.
    const QByteArray started = GridFile::toBytes(window->tasks().store());
    // No events ran since start(), so the pending archive has to be written inside this call.
    window->SayGoodBye();
    // The store as the start had it, before the exit sorted it.
    QCOMPARE(fileBytes(home("Backup3.arb")), started);
}

void tst_RecordCommands::archiveTakesTheCompletedTasksFileWithoutItsWindow()
{
    // The completed-tasks file is made before the window starts, so the archive has to take it
    // from disk.
    CompletedTasks::AddToCompleteFile(
        CompletedTasks::makeRecord(QDate(2007, 1, 1), QTime(9, 0), QStringLiteral("Work"),
                                   QStringLiteral("Mon 1/1/2007"), QStringLiteral("Report\r\n"),
                                   QString()),
        CompletedTasks::filePath());
    const QByteArray completed = fileBytes(home("gridComp.grd"));
    auto window = start();
    QVERIFY(window);
    QTRY_VERIFY(QFileInfo::exists(home("Backup3.AR3")));
    // The archive must not have built the completed-tasks window just to get at its table.
    QVERIFY(!window->records()->builtCompletedTasks());
    QCOMPARE(fileBytes(home("Backup3.AR3")), completed);
}

void tst_RecordCommands::unreadableCompletedTasksFileKeepsTheLastArchive()
{
    // A folder under the file's name exists but cannot be opened as a file. This works for any
    // user, while removed read permission would not stop an administrator.
    QVERIFY(QDir(m_env->homePath()).mkdir(QStringLiteral("gridComp.grd")));
    // Stands for the archive of the Tuesday before, which has the same name and must survive.
    QFile last(home("Backup3.arb"));
    QVERIFY(last.open(QIODevice::WriteOnly));
    last.write("last week");
    last.close();
    auto window = start();
    QVERIFY(window);
    // No archive with an empty completed-tasks table over last week's: not at the start, and
    // not on a day change after the window showed the file could not be read.
    QCOMPARE(fileBytes(home("Backup3.arb")), QByteArray("last week"));
    // Builds the completed-tasks window, which tries to read the file and reports the failure in a
    // message box.
    window->records()->completedTasks();
    QVERIFY(m_env->boxes().log().join(u'\n').contains(QStringLiteral("gridComp.grd")));
    // The two remaining occasions for an archive, a day change and the exit, must both leave the
    // old one alone.
    window->records()->AutoBackup();
    window->SayGoodBye();
    QCOMPARE(fileBytes(home("Backup3.arb")), QByteArray("last week"));
    // Nor may a new set be left half written beside the old main file.
    QVERIFY(!QFileInfo::exists(home("Backup3.AR3")));
}

void tst_RecordCommands::skippedArchiveIsToldOnce()
{
    auto window = start();
    QVERIFY(window);
    // The archive of the start has to finish before the size limit applies, or it would fail too
    // and use up the single message.
    QTRY_VERIFY(QFileInfo::exists(home("Backup3.arb")));
    QVERIFY(window->statusBar()->currentMessage().isEmpty());
    {
        // No archive file can be written, as on a full disk: the start and the day change
        // both skip it, and the status bar says so once.
        // The archive is written on a second thread; its end is told through the event loop.
        const ScopedFileSizeLimit full(16);
        // waitForArchive() waits for the writing thread, but the status bar is set by an event
        // that thread leaves behind, so the text is awaited with the event loop running.
        window->records()->AutoBackup();
        window->records()->waitForArchive();
        QTRY_COMPARE(window->statusBar()->currentMessage(),
                     QStringLiteral("The weekday archive Backup3.arb was not written; the one "
                                    "before stays"));
        // Cleared so that a second message would show up in the check below.
        window->statusBar()->clearMessage();
        window->records()->AutoBackup();
        window->records()->waitForArchive();
        // Delivers the end of the second attempt first; otherwise the status bar would be empty
        // merely because the event was still waiting.
        QCoreApplication::sendPostedEvents();
        QVERIFY(window->statusBar()->currentMessage().isEmpty());
    }
    // A skipped weekday archive is told in the status bar, not in a message box.
    QVERIFY(m_env->boxes().log().isEmpty());
}

void tst_RecordCommands::backupThroughTheSaveDialog()
{
    auto window = start();
    QVERIFY(window);
    QVERIFY(window->actions().backupData->isEnabled());
    // Deliberately without ".arb", to see the extension added.
    m_pickers->next = home("my backup");
    window->actions().backupData->trigger();
    // The name offered is backup.arb in the home folder, whatever is typed afterwards.
    QCOMPARE(m_pickers->asked, (QList<QStringList>{{"Save Archive", home("backup.arb"), kFilter}}));
    // The default extension is added to a name typed without one.
    QCOMPARE(m_env->boxes().log(),
             QStringList{"Information: Archive stored in the files - " + home("my backup.arb")});
    // The .arb part holds the dated tasks and .AR2 the to-do tasks.
    QCOMPARE(fileBytes(home("my backup.arb")), GridFile::toBytes(window->tasks().store()));
    QCOMPARE(fileBytes(home("my backup.AR2")), fileBytes(home("gridNon.grd")));
    QVERIFY(QFileInfo::exists(home("my backup.AR6")));

    // Cancelled: nothing more.
    m_env->boxes().clear();
    // An empty answer cancels the dialog, after which not even a message may appear.
    m_pickers->next.reset();
    window->actions().backupData->trigger();
    QVERIFY(m_env->boxes().log().isEmpty());
}

// Makes an archive, deletes a task, restores, and checks that the day list is back, that the state
// before the restore was kept in BeforeRestore.arb and that the sync state is marked for merging.
void tst_RecordCommands::restoreBringsTheArchiveBackAndSaysWhereTheOldDataAre()
{
    auto window = start();
    QVERIFY(window);
    // Also the answer to the restore dialog further down.
    m_pickers->next = home("b.arb");
    window->actions().backupData->trigger();
    const QStringList before = dayNotes(*window);
    // With a blank list, the later comparison with the state before would prove nothing.
    QVERIFY(!before.first().isEmpty());

    // The day's tasks are deleted, then the archive comes back.
    SettingsStore settings;
    write(settings, Opt::Confirm, false);
    window->actions().deleteExistingTask->trigger();
    QVERIFY(dayNotes(*window) != before);
    // The file as it was just before the restore, which BeforeRestore.arb must equal byte for
    // byte.
    const QByteArray changed = fileBytes(home("grid.grd"));

    // What the last sync left: the restore marks it, so that the next sync merges.
    SyncState synced;
    // One synced item in a known collection; the restore may set the merge mark but must keep
    // both.
    synced.collection = QStringLiteral("https://dav.example.org/ann/tasks/");
    synced.items.insert(QStringLiteral("/ann/tasks/a.ics"), SyncState::Item{});
    QVERIFY(synced.save(home("caldav-sync.json")));

    // Drops the messages and requests of the backup, so that the exact lists below cover the
    // restore alone.
    m_env->boxes().clear();
    m_pickers->asked.clear();
    m_env->boxes().setNextAnswer(MessageBoxes::Answer::Yes);
    window->actions().restoreData->trigger();
    QCOMPARE(m_pickers->asked,
             (QList<QStringList>{{"Restore Archive", home("backup*.arb"), kFilter}}));
    // The order matters: the question comes before anything is touched, the place of the old data
    // is told afterwards.
    QCOMPARE(m_env->boxes().log(),
             (QStringList{"Question: Restore entire system? | Really restore ENTIRE system?  This "
                          "will overwrite any current information. Note you may want to make an "
                          "archive first!",
                          "Information: Your data as they were before this restore are kept in "
                          "the archive files - " +
                              home("BeforeRestore.arb")}));
    QCOMPARE(dayNotes(*window), before);
    // The restored tasks are on disk as well as in the window.
    QCOMPARE(fileBytes(home("grid.grd")), GridFile::toBytes(window->tasks().store()));
    QCOMPARE(fileBytes(home("BeforeRestore.arb")), changed);
    const SyncState marked = SyncState::load(home("caldav-sync.json"));
    QVERIFY(marked.merge);
    QCOMPARE(marked.collection, synced.collection);
    QCOMPARE(marked.items.size(), 1);
}

// The question precedes the file dialog, so after No the picker is not asked and no safety copy is
// made.
void tst_RecordCommands::restoreAnsweredNoChangesNothing()
{
    auto window = start();
    QVERIFY(window);
    m_env->boxes().setNextAnswer(MessageBoxes::Answer::No);
    window->actions().restoreData->trigger();
    QVERIFY(m_pickers->asked.isEmpty());
    QVERIFY(!QFileInfo::exists(home("BeforeRestore.arb")));
}

// Plays a move between two installations: an archive with a password list is made in the first,
// its files are carried in a temporary folder, and the second restores them after asking for the
// first one's access password.
void tst_RecordCommands::restoreOnAFreshSettingsFolderOpensThePasswordList()
{
    // This installation: an access password (typed once, so the list's key is locked under
    // it), a password list, and an archive made from the menu, which asks nothing.
    GridTable logins = PasswordList::designTable();
    logins.setRow(1, {"Bank", "https://bank.example", "s3cret", "", "", "anna"});
    {
        SettingsStore settings;
        QVERIFY(
            write(settings, Opt::Master::Passwd, AccessPassword::hash(QStringLiteral("secret"))));
        // The list's key must be locked under the access password before the list is saved with
        // it; that lock is what lets the other installation open the list.
        QVERIFY(PasswordListKey::keepLockUnder(settings, QStringLiteral("secret"), false));
        const std::optional<QString> key = PasswordListKey::get(settings).key;
        QVERIFY(key);
        QVERIFY(PasswordFile::save(logins, home("gridPass.grd"), *key));
    }
    // Lives outside the home folder, which prepareFolders() is about to replace.
    QTemporaryDir moved;
    {
        // The block ends this window before its environment and options are destroyed.
        auto window = start();
        QVERIFY(window);
        m_pickers->next = home("moving.arb");
        window->actions().backupData->trigger();
        QCOMPARE(m_env->boxes().log(),
                 QStringList{"Information: Archive stored in the files - " + home("moving.arb")});
        // (There is no ".AR5": no abbreviation file.)
        for (const QString& file : Archive::filePaths(home("moving.arb")))
            QVERIFY(!QFileInfo::exists(file) ||
                    QFile::copy(file, moved.filePath(QFileInfo(file).fileName())));
        window->SayGoodBye();
    }

    // Another installation: a fresh settings folder (and program folder) of its own.
    prepareFolders();
    auto window = start();
    QVERIFY(window);
    m_pickers->next = moved.filePath(QStringLiteral("moving.arb"));
    m_env->boxes().setNextAnswer(MessageBoxes::Answer::Yes);
    // Answers the one prompt of the restore, for the access password of the first installation.
    m_env->boxes().setNextInput(QStringLiteral("secret"));
    window->actions().restoreData->trigger();
    const QStringList log = m_env->boxes().log();
    // The question, the password prompt and the note on the old data, in that order.
    QCOMPARE(log.size(), 3);
    QVERIFY2(log.at(1).startsWith(QStringLiteral("Input: Restore password list | ")),
             qPrintable(log.join(u'\n')));
    QVERIFY(log.at(2).startsWith(QStringLiteral("Information: Your data as they were")));

    m_env->boxes().clear();
    // Loading without any message box shows that the restored list opens here and that the old
    // password is not asked for again.
    PasswordListWindow list;
    list.LoadPasswordFile();
    QVERIFY2(m_env->boxes().log().isEmpty(), qPrintable(m_env->boxes().log().join(u'\n')));
    QCOMPARE(list.table().row(1), logins.row(1));
}

// Counts the tasks the dialog should move with its preset choices, then checks that the
// confirmation gives this number and that today's list grows by it.
void tst_RecordCommands::moveForwardRedrawsTheDayList()
{
    auto window = start();
    QVERIFY(window);
    const int today = DateSerial::fromDate(QDate(2007, 1, 2));
    // A reference to the window's own table, so it changes with the move; the count has to be
    // taken first.
    const GridTable& store = window->tasks().store();
    int open = 0;
    for (int r = 1; r < store.rowCount(); ++r) {
        // Open tasks of the 30 days before today. With today at 39084 the range is 39054 to 39083,
        // that is 3 December 2006 to 1 January 2007.
        const int day = KeyDate(store.cell(StoreColumn::Key, r));
        if (day >= today - 30 && day < today && store.cell(StoreColumn::Done, r) == "No")
            ++open;
    }
    // Without an open task in the range the test would have nothing to move.
    QVERIFY(open > 0);
    // Leaves out blank rows, so that an empty day counts as 0 and not 1.
    const auto shown = [&window] {
        return static_cast<int>(dayNotes(*window).size()) - dayNotes(*window).count(QString());
    };
    const int shownBefore = shown();
    m_env->boxes().setNextAnswer(MessageBoxes::Answer::Yes);
    onModal<MoveTasksDialog>([](MoveTasksDialog* dialog) {
        QTest::mouseClick(findControl<QPushButton>(*dialog, "btOK"), Qt::LeftButton);
    });
    window->actions().moveTasksForward->trigger();
    QCOMPARE(m_env->boxes().log(),
             QStringList{QStringLiteral("Question: Confirm | There are %1 events to move.  "
                                        "Really move?")
                             .arg(open)});
    QCOMPARE(shown(), shownBefore + open);
}

// The window hands the move its series: a task of a series moved forward stays linked to it
// on its new day.
void tst_RecordCommands::moveForwardKeepsATaskInItsSeries()
{
    auto window = start();
    QVERIFY(window);
    const int today = DateSerial::fromDate(QDate(2007, 1, 2));
    const GridTable& store = window->tasks().store();
    // The first open task in the same 30-day range as in moveForwardRedrawsTheDayList(), so the
    // dialog's preset choices will move it.
    int row = 1;
    while (row < store.rowCount() && !(KeyDate(store.cell(StoreColumn::Key, row)) >= today - 30 &&
                                       KeyDate(store.cell(StoreColumn::Key, row)) < today &&
                                       store.cell(StoreColumn::Done, row) == QLatin1String("No")))
        ++row;
    QVERIFY(row < store.rowCount());
    const QString linkPath = SeriesLink::pathFor(window->tasks().storePath());
    SeriesLink link;
    link.linkRow(QStringLiteral("class@example.org"), store, row, QStringLiteral("20061220"));
    // The move learns of the series from this file, so it has to be saved before the action.
    QVERIFY(link.save(linkPath));

    m_env->boxes().setNextAnswer(MessageBoxes::Answer::Yes);
    onModal<MoveTasksDialog>([](MoveTasksDialog* dialog) {
        QTest::mouseClick(findControl<QPushButton>(*dialog, "btOK"), Qt::LeftButton);
    });
    window->actions().moveTasksForward->trigger();
    // Loaded again, since the object above still describes the row before the move, and matched
    // against the live store.
    const QList<SeriesLink::Occurrence> linked =
        SeriesLink::load(linkPath).occurrencesOf(store, QStringLiteral("class@example.org"));
    QCOMPARE(linked.size(), 1);
    // The link must point to a real row, past the heading, and that row must now lie on today.
    QVERIFY(linked.first().row > 0);
    QCOMPARE(KeyDate(store.cell(StoreColumn::Key, linked.first().row)), today);
}

void tst_RecordCommands::completedTaskAppearsInTheCompletedTasksWindow()
{
    auto window = start();
    QVERIFY(window);
    // Read before the task is completed, as the row may change afterwards.
    const QString notes = window->tasks().day().cell(DayColumn::Notes, 1);
    // Takes the place of the modal run of the editor: the dialog is shown, marked complete and
    // confirmed by clicks, and its result returned as if a user had closed it.
    window->commands().m_runEditor = [](TaskEditDialog& edit) {
        edit.show();
        QTest::mouseClick(findControl<QPushButton>(edit, "btComplete"), Qt::LeftButton);
        QTest::mouseClick(findControl<QPushButton>(edit, "btOK2"), Qt::LeftButton);
        return edit.result();
    };
    window->actions().markDayCompleted->trigger();
    QString shown;
    onModal<CompletedTasksWindow>([&shown](CompletedTasksWindow* completed) {
        // Column 4 of the first record holds the task text.
        shown = completed->table().cell(4, 1);
        completed->accept();
    });
    window->actions().viewCompletedTasks->trigger();
    // The record ends its text with a line break that the day list does not have.
    QCOMPARE(shown, notes + QStringLiteral("\r\n"));
    QCOMPARE(window->records()->completedTasks().table().rowCount(), 2);
}

// Three cases: all tasks with the to-do list, a date range that spares the to-do list, and a
// refusal that must change nothing.
void tst_RecordCommands::clearAllDataThroughTheClearDialog_data()
{
    QTest::addColumn<bool>("byDate");
    QTest::addColumn<bool>("todo");
    QTest::addColumn<MessageBoxes::Answer>("answer");
    QTest::newRow("everything") << false << true << MessageBoxes::Answer::Yes;
    QTest::newRow("a range, dated tasks only") << true << false << MessageBoxes::Answer::Yes;
    QTest::newRow("answered no") << false << true << MessageBoxes::Answer::No;
}

void tst_RecordCommands::clearAllDataThroughTheClearDialog()
{
    QFETCH(bool, byDate);
    QFETCH(bool, todo);
    QFETCH(MessageBoxes::Answer, answer);
    auto window = start();
    QVERIFY(window);
    // Copies, not references: the window's tables change when the action runs.
    const GridTable storeBefore = window->tasks().store();
    const GridTable todoBefore = window->tasks().nonday();
    QString caption;
    onModal<PrintRangeDialog>([&](PrintRangeDialog* dialog) {
        caption = dialog->windowTitle();
        findControl<QRadioButton>(*dialog, byDate ? "rbDate" : "rbAll")->setChecked(true);
        // Set in all cases, but they count just when the date range is chosen.
        findControl<LocaleDateEdit>(*dialog, "dt1")->setDate(QDate(2007, 1, 1));
        findControl<LocaleDateEdit>(*dialog, "dt2")->setDate(QDate(2007, 1, 2));
        findControl<QCheckBox>(*dialog, "cbNonDate")->setChecked(todo);
        QTest::mouseClick(findControl<QPushButton>(*dialog, "btOK"), Qt::LeftButton);
    });
    m_env->boxes().setNextAnswer(answer);
    window->actions().clearAllData->trigger();
    QCOMPARE(caption, QStringLiteral("Clear all tasks"));
    QCOMPARE(m_env->boxes().log(), QStringList{"Question: Clear tasks? | Really clear all tasks?"});

    const GridTable& store = window->tasks().store();
    // Refused after the dialog was accepted: the store has to equal the copy taken before.
    if (answer == MessageBoxes::Answer::No) {
        QCOMPARE(store, storeBefore);
        return;
    }
    // The dated tasks left are exactly those outside the range (a row without a key is never
    // cleared).
    const auto keyedDays = [](const GridTable& table) {
        QList<int> days;
        for (int r = 1; r < table.rowCount(); ++r)
            if (!table.cell(StoreColumn::Key, r).isEmpty())
                days.append(KeyDate(table.cell(StoreColumn::Key, r)));
        return days;
    };
    QList<int> expected;
    // 39083 and 39084 are 1 and 2 January 2007, the dates set in the dialog, both included in the
    // range. Without a range nothing is expected to remain.
    for (int day : keyedDays(storeBefore))
        if (byDate && (day < 39083 || day > 39084))
            expected.append(day);
    // Makes sure that at least two dated tasks were there to clear.
    QVERIFY(keyedDays(storeBefore).size() > expected.size() + 1);
    QCOMPARE(keyedDays(store), expected);
    // A cleared to-do table keeps its heading and one further row, hence 2.
    QCOMPARE(window->tasks().nonday().rowCount(), todo ? 2 : todoBefore.rowCount());
    // Clearing saves both tables at once, with no wait for the exit.
    QCOMPARE(fileBytes(home("grid.grd")), GridFile::toBytes(store));
    QCOMPARE(fileBytes(home("gridNon.grd")), GridFile::toBytes(window->tasks().nonday()));
    // Nothing is left of today in the day list.
    QCOMPARE(dayNotes(*window), QStringList{QString()});
}

// The expected files differ by format, while the records exported are the same.
void tst_RecordCommands::completedTasksExport_data()
{
    QTest::addColumn<bool>("html");
    QTest::addColumn<QString>("expected");
    QTest::newRow("HTML") << true << "archive/completed.htm";
    QTest::newRow("comma-delimited") << false << "archive/completed.txt";
}

void tst_RecordCommands::completedTasksExport()
{
    QFETCH(bool, html);
    QFETCH(QString, expected);
    auto window = start();
    QVERIFY(window);
    // The window is built here and its table filled directly; the action then shows this same
    // window, so the export sees these rows.
    CompletedTasksWindow* completed = &window->records()->completedTasks();
    GridTable& table = completed->table();
    table.setRowCount(3);
    // Comma, quotes and line breaks inside the fields test the escaping of both formats, and the
    // second record tests empty fields.
    table.setRow(1, {"2/1/2007", "09:00", "Work", "Tue 2/1/2007", "Report, \"final\"\r\n",
                     "sent\r\nby mail\r\n"});
    table.setRow(2, {"1/1/2007", "", "Home", "To-do task", "Paint\r\n", ""});
    // Without an extension, so the export must add .htm or .txt itself.
    m_pickers->next = home("completed");
    onModal<CompletedTasksWindow>([html](CompletedTasksWindow* dialog) {
        (html ? dialog->exportHtmlAction() : dialog->exportCsvAction())->trigger();
        dialog->accept();
    });
    window->actions().viewCompletedTasks->trigger();
    const QString written = home(html ? "completed.htm" : "completed.txt");
    QCOMPARE(m_pickers->asked.last().first(), html ? QStringLiteral("Save as an HTML file")
                                                   : QStringLiteral("Save as comma-delimited"));
    // The suggested name follows the format as well, apart from the name answered.
    QVERIFY(m_pickers->asked.last().at(1).endsWith(html ? "/output.htm" : "/output.txt"));
    // Compared byte for byte, so line ends and escaping count too.
    QCOMPARE(fileBytes(written), fileBytes(fixture(expected)));
}

QTEST_MAIN(tst_RecordCommands)
#include "tst_RecordCommands.moc"
