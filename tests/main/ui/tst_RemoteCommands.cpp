// Changes handed over by orvenda-cli are applied in the window as if typed: the day list and
// the heading show them at once, the file holds them, and a later change typed in the window
// keeps them.
#include "main/ui/MainActions.h"
#include "main/ui/MainWindow.h"
#include "main/ui/RemoteCommands.h"
#include "main/ui/SyncCommands.h"
#include "main/ui/TaskListCommands.h"
#include "platform/SettingsStore.h"
#include "settings/OptionValues.h"
#include "settings/Options.h"
#include "store/FilterState.h"
#include "store/StoreCommand.h"
#include "store/StoreTables.h"
#include "support/ScopedFileSizeLimit.h"
#include "support/TestEnvironment.h"
#include "sync/SyncHandOver.h"
#include "tasks/ui/NotesEdit.h"
#include "tasks/ui/TaskEditDialog.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QTableView>
#include <QTimeEdit>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

namespace {
// An empty array stands for a file that cannot be opened as well as for an empty one, so comparing
// two results only shows that the content did not change between the calls.
QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The answer, which a change gets at once.
QByteArray answerOf(RemoteCommands& remote, const QByteArray& request)
{
    // Fit only for requests answered before handle returns, because the reply lambda writes into
    // this local. A change that may be held goes through handOver instead, whose Told lives on in
    // the test.
    QByteArray answer;
    remote.handle(request, [&answer](const QByteArray& reply) { answer = reply; });
    return answer;
}

// Dereferences the parsed result unchecked, so the answer must have come already and be valid
// result JSON. Tests that expect a bad or late answer parse it themselves and check the optional
// first.
StoreCommandResult send(RemoteCommands& remote, const StoreCommand& command)
{
    return *StoreCommandResult::fromJson(answerOf(remote, command.toJson()));
}

// The shell's fixture tasks in the test's data folder: 2026-12-15 has 09:30 and 14:05.
void copyFixtures(const TestEnvironment& env)
{
    for (const char* name : {"grid.grd", "gridNon.grd"}) {
        QFile::copy(fixture(QStringLiteral("cli/") + QLatin1String(name)),
                    env.homeFile(QLatin1String(name)));
        // QFile::copy carries the permissions of its source along. A read-only fixture would give
        // a read-only store, and the window could not save into it.
        QFile::setPermissions(env.homeFile(QLatin1String(name)),
                              QFile::ReadOwner | QFile::WriteOwner);
    }
}

// wait is how many seconds the sender waits for its answer. With 10 the window can hold the change
// while the user is busy; the tests that expect an answer at once pass 0. An invalid time makes a
// task without a time.
StoreCommand addAt(const QTime& time, const QString& text, int wait)
{
    StoreCommand add;
    add.kind = StoreCommand::Kind::Add;
    add.date = 46371; // 2026-12-15
    add.time = time;
    add.text = text;
    add.wait = wait;
    return add;
}

// What a handed-over request was told: its progress lines, then its answer.
struct Told
{
    // In order of arrival: a held change first gets {"progress":"held"}, then a line with its key
    // when it is applied.
    QByteArrayList progress;
    // Stays empty until the final answer, which is how the tests tell a held change from a settled
    // one.
    QByteArray answer;
};

// Unlike send, this returns without needing an answer. Both lambdas write into told by reference,
// so it must live until the answer has come, possibly many turns of the event loop later.
void handOver(RemoteCommands& remote, const StoreCommand& command, Told& told)
{
    remote.handle(
        command.toJson(), [&told](const QByteArray& answer) { told.answer = answer; },
        [&told](const QByteArray& line) { told.progress << line; });
}

// The window on the shell's fixture tasks, with the hand-over the organiser's start wires.
struct Organiser
{
    // The members are built in this order and destroyed in reverse: the environment with its home
    // folder and clock comes before the window, and the window before the remote that works on its
    // task views. The clock stands on the fixtures' day, so that day is the one selected.
    TestEnvironment env{QDateTime(QDate(2026, 12, 15), QTime(9, 0))};
    FilterState filter;
    OptionValues options;
    MainWindow window{filter, options};
    RemoteCommands remote{window.taskViews()};

    // Returns a bool because QVERIFY leaves its function with a plain return and so cannot be used
    // here. Callers wrap the call in QVERIFY. The fixtures must be in place before loadAndBuild
    // reads them.
    bool loadAndShow()
    {
        copyFixtures(env);
        if (!window.loadAndBuild())
            return false;
        window.show();
        return true;
    }
};
} // namespace

class tst_RemoteCommands final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void changesShowAtOnceAndLast();
    void refusedWhileADialogIsOpen();
    void heldWhileTheEditorIsOpenSurvivesItsSave();
    void heldWhileATaskIsEditedLandsBesideIt();
    void heldChangeIsRefusedBeforeItsSenderGivesUp();
    void typingInTheNotesPanelHoldsAChange();
    void fullDiskKeepsNeitherCopy();
    void taskWithoutATimeStaysInTheWindow();
    void badRequestIsRefused();
    void syncWithoutAccountAnswersAtOnce();
};

void tst_RemoteCommands::changesShowAtOnceAndLast()
{
    TestEnvironment env(QDateTime(QDate(2026, 12, 15), QTime(9, 0)));
    {
        SettingsStore settings;
        write(settings, Opt::Days, 0);
    }
    for (const char* name : {"grid.grd", "gridNon.grd"}) {
        QVERIFY(QFile::copy(fixture(QStringLiteral("cli/") + QLatin1String(name)),
                            env.homeFile(QLatin1String(name))));
        QFile::setPermissions(env.homeFile(QLatin1String(name)),
                              QFile::ReadOwner | QFile::WriteOwner);
    }
    FilterState filter;
    OptionValues options;
    MainWindow window(filter, options);
    QVERIFY(window.loadAndBuild());
    window.show();
    RemoteCommands remote(window.taskViews());
    auto* gridDay = window.findChild<QTableView*>(QStringLiteral("gridDay"));
    // The starting point for the counts below: 09:30 is model row 0 and 14:05 is row 1.
    QCOMPARE(gridDay->model()->rowCount(), 2);

    StoreCommand add;
    add.kind = StoreCommand::Kind::Add;
    add.date = 46371; // 2026-12-15, the selected date
    add.time = QTime(10, 0);
    add.text = QStringLiteral("From the shell");
    add.alarm = true;
    StoreCommandResult result = send(remote, add);
    QCOMPARE(result.status, StoreCommandResult::Status::Done);
    // In time order, between 09:30 and 14:05, which moves up.
    QCOMPARE(result.key, QStringLiteral("46371.102"));
    QCOMPARE(gridDay->model()->rowCount(), 3);
    // Model rows count from 0 and the rows of the file from 1, so the new task is row 1 here and
    // row 2 in the file.
    QCOMPARE(gridDay->model()->index(1, DayColumn::Notes).data().toString(),
             QStringLiteral("From the shell"));
    QVERIFY(window.findChild<QLabel*>(QStringLiteral("lblDate"))
                ->text()
                .startsWith(QStringLiteral("3 tasks")));
    // A line of the file is column,row,value: this is column 3, the notes, of row 2.
    QVERIFY(bytesOf(env.homeFile(QStringLiteral("grid.grd"))).contains("3,2,From the shell\r\n"));

    StoreCommand done;
    done.kind = StoreCommand::Kind::Done;
    // 09:30 comes before the added task, so it kept its key 46371.101 and is still model row 0.
    done.key = QStringLiteral("46371.101");
    QCOMPARE(send(remote, done).status, StoreCommandResult::Status::Done);
    QCOMPARE(gridDay->model()->index(0, DayColumn::Done).data().toString(), QStringLiteral("Yes"));
    // No task has this key. The answer must be NotFound, which is distinct from Refused.
    done.key = QStringLiteral("46371.999");
    QCOMPARE(send(remote, done).status, StoreCommandResult::Status::NotFound);

    // A change typed in the window afterwards writes the day list back: both changes stay.
    TaskStore& tasks = window.tasks();
    // Row 2 is the task the shell added. setCell changes the day list, and writeToStore then
    // writes that whole day back, so a day list that had missed the shell's changes would wipe
    // them out here.
    tasks.day().setCell(DayColumn::Category, 2, QStringLiteral("Home"));
    tasks.writeToStore(46371);
    const QByteArray grid = bytesOf(env.homeFile(QStringLiteral("grid.grd")));
    QVERIFY(grid.contains(",From the shell\r\n"));
    // Column 4 of row 1 is the Done mark that the shell set on 09:30.
    QVERIFY(grid.contains("4,1,Yes\r\n"));
}

void tst_RemoteCommands::refusedWhileADialogIsOpen()
{
    TestEnvironment env(QDateTime(QDate(2026, 12, 15), QTime(9, 0)));
    for (const char* name : {"grid.grd", "gridNon.grd"}) {
        QVERIFY(QFile::copy(fixture(QStringLiteral("cli/") + QLatin1String(name)),
                            env.homeFile(QLatin1String(name))));
        QFile::setPermissions(env.homeFile(QLatin1String(name)),
                              QFile::ReadOwner | QFile::WriteOwner);
    }
    FilterState filter;
    OptionValues options;
    MainWindow window(filter, options);
    QVERIFY(window.loadAndBuild());
    RemoteCommands remote(window.taskViews());
    const QByteArray before = bytesOf(env.homeFile(QStringLiteral("grid.grd")));
    StoreCommand done;
    done.kind = StoreCommand::Kind::Done;
    done.key = QStringLiteral("46371.101");
    QDialog dialog(&window);
    StoreCommandResult result;
    // exec blocks until the dialog closes, so the request has to be queued beforehand. The zero
    // timer fires once the dialog's own event loop runs, which is when the dialog counts as open.
    QTimer::singleShot(0, &dialog, [&] {
        // This command sets no wait, and it is refused at once instead of held, so send has an
        // answer to parse before reject ends exec.
        result = send(remote, done);
        dialog.reject();
    });
    dialog.exec();
    QCOMPARE(result.status, StoreCommandResult::Status::Refused);
    QVERIFY(result.error.contains(QStringLiteral("dialog open")));
    QCOMPARE(bytesOf(env.homeFile(QStringLiteral("grid.grd"))), before);
}

void tst_RemoteCommands::heldWhileTheEditorIsOpenSurvivesItsSave()
{
    Organiser o;
    QVERIFY(o.loadAndShow());
    MainWindow& window = o.window;
    RemoteCommands& remote = o.remote;
    TestEnvironment& env = o.env;
    Told told;
    // Noted inside the lambda and checked after the editor has closed. A failing QVERIFY in there
    // would only leave the lambda, skip accept and keep exec running.
    bool heldWhileOpen = false;
    // The user adds a task in the editor; the shell's change comes while it is open.
    window.commands().runEditor = [&](TaskEditDialog& edit) {
        // Queued before exec, which blocks, so that the change arrives while the editor is open.
        QTimer::singleShot(0, &edit, [&] {
            handOver(remote, addAt(QTime(10, 0), QStringLiteral("From the shell"), 10), told);
            heldWhileOpen =
                told.answer.isEmpty() &&
                told.progress == QByteArrayList{R"({"progress":"held"})"} &&
                !window.tasks().store().row(2).contains(QStringLiteral("From the shell"));
            // 11:00 sorts between 09:30 and 14:05, so the editor's task takes row 2, the same row
            // the shell's 10:00 will want afterwards.
            edit.findChild<QTimeEdit*>(QStringLiteral("dtTime"))->setTime(QTime(11, 0));
            edit.findChild<NotesEdit*>(QStringLiteral("memMain"))
                ->setStoredText(QStringLiteral("Typed in the editor"));
            edit.accept();
        });
        return edit.exec();
    };
    // trigger returns only after the editor has closed, so heldWhileOpen is settled by the next
    // line. The held change itself needs the event loop, which the wait below runs.
    window.actions().insertNewTask->trigger();
    QVERIFY(heldWhileOpen);
    // The editor's own save came first (09:30, 11:00, 14:05); the held change after it.
    QTRY_VERIFY_WITH_TIMEOUT(!told.answer.isEmpty(), 5000);
    const StoreCommandResult result = *StoreCommandResult::fromJson(told.answer);
    QCOMPARE(result.status, StoreCommandResult::Status::Done);
    // 10:00 goes in after 09:30 (46371.101) and takes 46371.102; the editor's 11:00 moves from
    // there to 46371.103. A key worked out when the change was handed over would not have allowed
    // for the editor's save.
    QCOMPARE(result.key, QStringLiteral("46371.102"));
    // It told its key before it saved.
    const auto applying = StoreCommands::ProgressOf(told.progress.value(1));
    QVERIFY(applying && !applying->held);
    QCOMPARE(applying->key, QStringLiteral("46371.102"));
    const QByteArray grid = bytesOf(env.homeFile(QStringLiteral("grid.grd")));
    QVERIFY2(grid.contains("0,2,46371.102\r\n1,2,10:00\r\n3,2,From the shell\r\n"), grid);
    QVERIFY2(grid.contains("0,3,46371.103\r\n1,3,11:00\r\n3,3,Typed in the editor\r\n"), grid);
    // The day list has a heading row, hence the minus one: 09:30, 10:00, 11:00 and 14:05 remain.
    QCOMPARE(window.tasks().day().rowCount() - 1, 4);
}

void tst_RemoteCommands::heldWhileATaskIsEditedLandsBesideIt()
{
    Organiser o;
    QVERIFY(o.loadAndShow());
    // The user edits 14:05; the shell's 10:00 would take its row in the day list, where the
    // editor's result goes when it closes.
    auto* gridDay = o.window.findChild<QTableView*>(QStringLiteral("gridDay"));
    gridDay->setFocus();
    // Model row 1 is 14:05, row 2 of the day list. Were 10:00 inserted there during the edit,
    // 14:05 would move to row 3 and the editor's result would overwrite the shell's task in row 2.
    gridDay->selectRow(1);
    Told told;
    o.window.commands().runEditor = [&](TaskEditDialog& edit) {
        QTimer::singleShot(0, &edit, [&] {
            handOver(o.remote, addAt(QTime(10, 0), QStringLiteral("From the shell"), 10), told);
            edit.findChild<NotesEdit*>(QStringLiteral("memMain"))
                ->setStoredText(QStringLiteral("Buy bread and milk"));
            edit.accept();
        });
        return edit.exec();
    };
    o.window.actions().editExistingTask->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!told.answer.isEmpty(), 5000);
    QCOMPARE(StoreCommandResult::fromJson(told.answer)->status, StoreCommandResult::Status::Done);
    const QByteArray grid = bytesOf(o.env.homeFile(QStringLiteral("grid.grd")));
    // Counting instead of contains also catches a task that was written twice.
    QCOMPARE(grid.count("Buy bread and milk"), 1);
    // The old text must be gone. The line end matters: without it the pattern would also match
    // "Buy bread and milk".
    QCOMPARE(grid.count(",Buy bread\r\n"), 0);
    QCOMPARE(grid.count(",From the shell\r\n"), 1);
    QCOMPARE(grid.count(",Plan review"), 1);
}

void tst_RemoteCommands::heldChangeIsRefusedBeforeItsSenderGivesUp()
{
    Organiser o;
    QVERIFY(o.loadAndShow());
    MainWindow& window = o.window;
    RemoteCommands& remote = o.remote;
    TestEnvironment& env = o.env;
    const QByteArray before = bytesOf(env.homeFile(QStringLiteral("grid.grd")));
    Told told;
    QDialog dialog(&window);
    QByteArray answerWhileOpen;
    QTimer::singleShot(0, &dialog, [&] {
        // The sender waits 2 seconds: the window gives up a second before it does.
        handOver(remote, addAt(QTime(18, 0), QStringLiteral("Too late"), 2), told);
    });
    // At 2.5 seconds both the window's limit of 1 second and the sender's 2 seconds have passed.
    // The answer is copied before reject, so one that came only because the dialog closed would
    // not count.
    QTimer::singleShot(2500, &dialog, [&] {
        answerWhileOpen = told.answer;
        dialog.reject();
    });
    dialog.exec();
    const auto result = StoreCommandResult::fromJson(answerWhileOpen);
    // With no answer by then, the empty text does not parse and the test stops here instead of
    // dereferencing nothing.
    QVERIFY(result);
    QCOMPARE(result->status, StoreCommandResult::Status::Refused);
    QVERIFY2(result->error.contains(QStringLiteral("kept a dialog open")),
             qPrintable(result->error));
    QVERIFY(result->error.endsWith(QStringLiteral("nothing was changed")));
    // Nor is it applied once the dialog has closed.
    QTest::qWait(400);
    QCOMPARE(bytesOf(env.homeFile(QStringLiteral("grid.grd"))), before);
}

void tst_RemoteCommands::typingInTheNotesPanelHoldsAChange()
{
    Organiser o;
    QVERIFY(o.loadAndShow());
    MainWindow& window = o.window;
    RemoteCommands& remote = o.remote;
    TestEnvironment& env = o.env;
    auto* notes = window.findChild<NotesEdit*>(QStringLiteral("memWhat"));
    QVERIFY(notes && notes->isVisible());
    // The first task's notes are being typed: not written back yet.
    QTest::keyClicks(notes, QStringLiteral(" (typed)"));
    QVERIFY(window.isEditing());
    Told told;
    // 07:00 sorts before 09:30, so applied now it would take the row of the very task whose notes
    // are being typed.
    handOver(remote, addAt(QTime(7, 0), QStringLiteral("From the shell"), 10), told);
    // Gives the held change several turns of the event loop; it must stay held as long as the
    // typing is unsaved.
    QTest::qWait(300);
    QVERIFY(told.answer.isEmpty());
    QCOMPARE(told.progress, QByteArrayList{R"({"progress":"held"})"});
    // Leaving the panel writes the notes back; then the change comes.
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(notes, &out);
    QTRY_VERIFY_WITH_TIMEOUT(!told.answer.isEmpty(), 5000);
    QCOMPARE(StoreCommandResult::fromJson(told.answer)->status, StoreCommandResult::Status::Done);
    const QByteArray grid = bytesOf(env.homeFile(QStringLiteral("grid.grd")));
    QVERIFY2(grid.contains(",From the shell\r\n"), grid);
    QVERIFY2(grid.contains(" (typed)"), grid);
}

void tst_RemoteCommands::fullDiskKeepsNeitherCopy()
{
    Organiser o;
    QVERIFY(o.loadAndShow());
    MainWindow& window = o.window;
    RemoteCommands& remote = o.remote;
    TestEnvironment& env = o.env;
    auto* gridDay = window.findChild<QTableView*>(QStringLiteral("gridDay"));
    StoreCommandResult result;
    {
        // No file of the store's size can be written.
        const ScopedFileSizeLimit full(200);
        result = send(remote, addAt(QTime(18, 0), QStringLiteral("Lost?"), 0));
    }
    QCOMPARE(result.status, StoreCommandResult::Status::Refused);
    QVERIFY2(result.error.startsWith(QStringLiteral("Cannot Create ")), qPrintable(result.error));
    QVERIFY(result.error.endsWith(QStringLiteral("; nothing was changed")));
    // The window does not show it, and no later save writes it.
    QCOMPARE(gridDay->model()->rowCount(), 2);
    // The second half of the check: a refused task left in memory would reach the file with this
    // next save of the day.
    window.tasks().day().setCell(DayColumn::Category, 1, QStringLiteral("Home"));
    window.tasks().writeToStore(46371);
    const QByteArray grid = bytesOf(env.homeFile(QStringLiteral("grid.grd")));
    QVERIFY(grid.contains("2,1,Home\r\n"));
    QVERIFY(!grid.contains("Lost?"));
}

void tst_RemoteCommands::taskWithoutATimeStaysInTheWindow()
{
    Organiser o;
    QVERIFY(o.loadAndShow());
    MainWindow& window = o.window;
    RemoteCommands& remote = o.remote;
    TestEnvironment& env = o.env;
    // A task without a time gets 46371.100, ahead of 46371.101 for 09:30, and so shows as the top
    // row.
    QCOMPARE(send(remote, addAt(QTime(), QStringLiteral("Holiday"), 0)).key,
             QStringLiteral("46371.100"));
    auto* gridDay = window.findChild<QTableView*>(QStringLiteral("gridDay"));
    QCOMPARE(gridDay->model()->rowCount(), 3);
    // It is a task to edit, not an empty row; Add takes a new row beside it.
    gridDay->selectRow(0);
    QString editing;
    // Stands in for the dialog without running it: it notes which text the editor was given and
    // returns Rejected, so nothing is saved.
    window.commands().runEditor = [&](TaskEditDialog& edit) {
        editing = edit.findChild<NotesEdit*>(QStringLiteral("memMain"))->storedText();
        return int(QDialog::Rejected);
    };
    window.actions().editExistingTask->trigger();
    QVERIFY2(editing.startsWith(QStringLiteral("Holiday")), qPrintable(editing));
    // No message box came up either, as one would if the row were taken for empty.
    QVERIFY(env.boxes().log().isEmpty());
    // Fills in the fields and returns Accepted without exec, which the window takes as the user's
    // OK.
    window.commands().runEditor = [](TaskEditDialog& edit) {
        edit.findChild<QTimeEdit*>(QStringLiteral("dtTime"))->setTime(QTime(12, 0));
        edit.findChild<NotesEdit*>(QStringLiteral("memMain"))
            ->setStoredText(QStringLiteral("Lunch"));
        return int(QDialog::Accepted);
    };
    window.actions().insertNewTask->trigger();
    // The day's write-back keeps it.
    const QByteArray grid = bytesOf(env.homeFile(QStringLiteral("grid.grd")));
    QVERIFY2(grid.contains(",Holiday\r\n"), grid);
    QVERIFY2(grid.contains(",Lunch\r\n"), grid);
    // Holiday, 09:30, 12:00 and 14:05, not counting the heading row. Had Add reused the row
    // without a time, Lunch would have replaced Holiday and left three.
    QCOMPARE(window.tasks().day().rowCount() - 1, 4);
}

void tst_RemoteCommands::badRequestIsRefused()
{
    TestEnvironment env;
    FilterState filter;
    OptionValues options;
    MainWindow window(filter, options);
    RemoteCommands remote(window.taskViews());
    // The JSON is well formed but the command is unknown. The sender must still get a result it
    // can parse, and that needs no loaded store: loadAndBuild is not called here.
    const auto result =
        StoreCommandResult::fromJson(answerOf(remote, "{\"command\":\"format-disk\"}"));
    QVERIFY(result);
    QCOMPARE(result->status, StoreCommandResult::Status::Refused);
}

void tst_RemoteCommands::syncWithoutAccountAnswersAtOnce()
{
    TestEnvironment env(QDateTime(QDate(2026, 12, 15), QTime(9, 0)));
    for (const char* name : {"grid.grd", "gridNon.grd"}) {
        QVERIFY(QFile::copy(fixture(QStringLiteral("cli/") + QLatin1String(name)),
                            env.homeFile(QLatin1String(name))));
        QFile::setPermissions(env.homeFile(QLatin1String(name)),
                              QFile::ReadOwner | QFile::WriteOwner);
    }
    FilterState filter;
    OptionValues options;
    MainWindow window(filter, options);
    QVERIFY(window.loadAndBuild());
    // Declared after the window and before the remote, which keeps a pointer to it, so it is
    // destroyed between the two. The callback selects the current date again.
    SyncCommands sync(window.tasks(), {&window.dialogs(), window.statusBar()},
                      [&window] { window.changeDate(window.selectedDate()); });
    RemoteCommands remote(window.taskViews(), &sync);
    // answerOf sees only an answer given before handle returns, so this also proves that a missing
    // account is reported without waiting for anything.
    const auto answer = SyncHandOver::fromJson(answerOf(remote, SyncHandOver::request()));
    QVERIFY(answer);
    QVERIFY(!answer->ok);
    QCOMPARE(answer->text, QStringLiteral("Sync: set up the account in Options, page Sync."));
    QVERIFY(answer->detail.startsWith(QStringLiteral("No server address or user name is set.")));
    // The status bar tells the same.
    auto* result = window.findChild<QToolButton*>(QStringLiteral("btSyncResult"));
    QVERIFY(result);
    QCOMPARE(result->text(), answer->text);
    // Without the window's sync the request is refused, not left unanswered.
    RemoteCommands bare(window.taskViews());
    const auto refused = SyncHandOver::fromJson(answerOf(bare, SyncHandOver::request()));
    QVERIFY(refused && !refused->ok);
}

// Creates the application object the widgets need and runs the private slots as tests. The class
// with Q_OBJECT is declared in this .cpp, so its moc code has to be included after it.
QTEST_MAIN(tst_RemoteCommands)
#include "tst_RemoteCommands.moc"
