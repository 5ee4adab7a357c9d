// orvenda-cli as a real process on fixture stores: every sub-command's output and exit code,
// bad input that writes nothing, a closed pipe, a lock held by a silent process.
#include "cli/CliRunner.h"
#include "support/ScopedFileSizeLimit.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

// Each test makes its own CliFolder and runs the program against it, so changes never carry over
// to another test or data row. The exit codes checked throughout are 0 for done, 1 for nothing
// found and 2 for an error. Results are expected on standard output and messages on standard
// error, and most tests compare grid.grd before and after to show what a command may write.
class tst_CliProgram final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void queries_data();
    void queries();
    void badInput_data();
    void badInput();
    void handEditedOrderReadsTheSame();
    void changesRoundTripByteForByte();
    void addGoesIntoTimeOrder_data();
    void addGoesIntoTimeOrder();
    void missingFilesNameTheFolder();
    void newCategoryIsTold();
    void fullDiskChangesNothing();
    void lostAnswerIsToldFromTheFile_data();
    void lostAnswerIsToldFromTheFile();
    void toDoChanges();
    void checkReportsProblems();
    void checkFindsWhatALoadOrSaveDrops_data();
    void checkFindsWhatALoadOrSaveDrops();
    void closedPipeIsQuiet();
    void lockHeldBySilentProcessWritesNothing();
    void organiserThatDoesNotAnswerWritesNothing();
    void exports_data();
    void exports();
    void icsHoldsTheRangesEvents();
    void exportToFileIsWholeOrNothing();
    void syncNotSetUp();
    void smallCommandsLoadNoCalendarLibraries_data();
    void smallCommandsLoadNoCalendarLibraries();
};

namespace {
// Gives empty bytes when the file cannot be opened, so a caller that compares against them has to
// rule out an empty expectation itself, as exports() does.
QByteArray fixtureBytes(const QString& name)
{
    QFile f(QStringLiteral(ORVENDA_TEST_DATA "/") + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

void tst_CliProgram::queries_data()
{
    QTest::addColumn<QStringList>("arguments");
    // Passed to CliFolder as its second argument; true gives a folder with a saved filter, which
    // the rows below show to hide the Home task.
    QTest::addColumn<bool>("filtered");
    QTest::addColumn<int>("code");
    QTest::addColumn<QByteArray>("out");

    // The columns are key, date, time, marks, category and text. The first mark is x for done and
    // the second is ! for an alarm. The key's part before the dot counts days: 46371 is
    // 2026-12-15, so 46373 is 2026-12-17. The part after the dot is the place within the day.
    const QByteArray review = "46371.101  2026-12-15  09:30  -!  Work  Plan review\n";
    const QByteArray bread = "46371.102  2026-12-15  14:05  x-  Home  Buy bread\n";
    const QByteArray anna = "46373.101  2026-12-17  08:00  --  Work  Call Anna, Bob\n";
    QTest::newRow("day") << QStringList{"day", "2026-12-15"} << false << 0 << review + bread;
    // A query that finds nothing prints nothing and ends with 1, so a script can tell it from a
    // day with tasks without reading the output.
    QTest::newRow("empty day") << QStringList{"day", "2026-12-14"} << false << 1 << QByteArray();
    QTest::newRow("done") << QStringList{"day", "2026-12-15", "--done"} << false << 0 << bread;
    QTest::newRow("not done, category any case")
        << QStringList{"day", "--not-done", "--category", "work", "2026-12-15"} << false << 0
        << review;
    QTest::newRow("range, category")
        << QStringList{"range", "2026-12-15", "2026-12-17", "--category=Work"} << false << 0
        << review + anna;
    QTest::newRow("saved filter applies")
        << QStringList{"day", "2026-12-15"} << true << 0 << review;
    QTest::newRow("--all ignores it")
        << QStringList{"day", "2026-12-15", "--all"} << true << 0 << review + bread;
    QTest::newRow("to-do") << QStringList{"todo"} << false << 0
                           << QByteArray("todo.1  -  Home  Water plants\n");
    // The saved filter hides Home tasks in the day query above, but the to-do list still shows its
    // Home entry.
    QTest::newRow("to-do not filtered by saved filter")
        << QStringList{"todo"} << true << 0 << QByteArray("todo.1  -  Home  Water plants\n");
    QTest::newRow("to-do done") << QStringList{"todo", "--done"} << false << 1 << QByteArray();
    // The notes come out whole here, with the line break inside the quotes, while the plain
    // listing shows just their first line. Rows end in a bare newline although the break within
    // the notes is a CR LF.
    QTest::newRow("csv")
        << QStringList{"day", "2026-12-15", "--format", "csv"} << false << 0
        << QByteArray("key,date,time,category,notes,done,alarm\n"
                      "46371.101,2026-12-15,09:30,Work,\"Plan review\r\nsecond line\",No,Yes\n"
                      "46371.102,2026-12-15,14:05,Home,Buy bread,Yes,No\n");
    QTest::newRow("csv quotes commas")
        << QStringList{"day", "2026-12-17", "--format=csv"} << false << 0
        << QByteArray("key,date,time,category,notes,done,alarm\n"
                      "46373.101,2026-12-17,08:00,Work,\"Call Anna, Bob\",No,No\n");
    // With nothing found the output is still a valid, empty JSON array, so a parser does not fail
    // on it; the exit code says 1 as for the other formats.
    QTest::newRow("json, nothing found") << QStringList{"day", "2026-12-16", "--format", "json"}
                                         << false << 1 << QByteArray("[\n]\n");
}

void tst_CliProgram::queries()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, filtered);
    QFETCH(int, code);
    QFETCH(QByteArray, out);
    const CliFolder folder(QStringLiteral("cli"), filtered);
    const QByteArray grid = folder.bytes(QStringLiteral("grid.grd"));
    const CliRun r = folder.run(arguments);
    QCOMPARE(r.code, code);
    QCOMPARE(r.out, out);
    // A query must leave the store untouched, even if it reads it under a saved filter.
    QCOMPARE(folder.bytes(QStringLiteral("grid.grd")), grid);
}

void tst_CliProgram::badInput_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("fixtureDir");
    QTest::addColumn<QByteArray>("error");

    const QString cli = QStringLiteral("cli");
    QTest::newRow("no command") << QStringList{} << cli << QByteArray("missing command");
    QTest::newRow("unknown command")
        << QStringList{"frob"} << cli << QByteArray("unknown command 'frob'");
    QTest::newRow("unknown option")
        << QStringList{"day", "--frob"} << cli << QByteArray("unknown option '--frob'");
    // The option exists, but for add; each sub-command accepts just its own options.
    QTest::newRow("option of another command")
        << QStringList{"day", "--alarm"} << cli << QByteArray("unknown option '--alarm'");
    QTest::newRow("no such date") << QStringList{"day", "2026-02-30"} << cli
                                  << QByteArray("not a date: '2026-02-30'");
    QTest::newRow("32/13") << QStringList{"day", "32/13"} << cli
                           << QByteArray("not a date: '32/13'");
    QTest::newRow("bad format") << QStringList{"day", "--format", "xml"} << cli
                                << QByteArray("unknown format 'xml'");
    // Both dates depend on the day the test runs, so only the fixed words between them are
    // matched. The export row further down uses fixed dates and can check the whole sentence.
    QTest::newRow("range backwards")
        << QStringList{"range", "+3", "today"} << cli << QByteArray(") comes after TO (");
    QTest::newRow("empty text") << QStringList{"add", "2026-12-15", "9:30", " "} << cli
                                << QByteArray("The task text is empty");
    // Ten words of 102400 characters, which add joins with spaces, make 1024009 characters, far
    // above the limit of 32768. They are separate words because Linux refuses a single program
    // argument of 128 KiB or more, and the process would not even start.
    QStringList huge{"add", "2026-12-15"};
    for (int i = 0; i < 10; ++i)
        huge << QString(100 * 1024, QLatin1Char('x'));
    QTest::newRow("1 MB text") << huge << cli << QByteArray("longer than 32768 characters");
    // The literal is split because b is a hex digit: written in one piece, the escape would
    // swallow it and name another character.
    QTest::newRow("control character") << QStringList{"todo-add", QStringLiteral("a\x1a"
                                                                                 "b")}
                                       << cli << QByteArray("control character");
    // 21 characters is one more than the limit, so this row sits right at the edge.
    QTest::newRow("long category")
        << QStringList{"add", "today", "x", "--category", QString(21, QLatin1Char('c'))} << cli
        << QByteArray("at most 20 characters");
    QTest::newRow("broken store, query")
        << QStringList{"day", "today"} << QStringLiteral("cli/broken")
        << QByteArray("Not a grid data file: ");
    QTest::newRow("broken store, change")
        << QStringList{"add", "today", "x"} << QStringLiteral("cli/broken")
        << QByteArray("Not a grid data file: ");
    QTest::newRow("done needs a key")
        << QStringList{"done"} << cli << QByteArray("done needs one KEY");
    // A word shaped like a time is a time: one that is none is an error, not text.
    QTest::newRow("hour 25") << QStringList{"add", "2027-01-25", "25:00", "bad time"} << cli
                             << QByteArray("not a time: '25:00'");
    QTest::newRow("minute 75") << QStringList{"add", "2026-12-15", "9:75", "x"} << cli
                               << QByteArray("not a time: '9:75'");
    QTest::newRow("13pm") << QStringList{"add", "2026-12-15", "13pm", "x"} << cli
                          << QByteArray("not a time: '13pm'");
    // 9:30 is taken as the time, which leaves no word for the text.
    QTest::newRow("a time and no text")
        << QStringList{"add", "today", "9:30"} << cli << QByteArray("add needs a TEXT after");
    QTest::newRow("an alarm without a time") << QStringList{"add", "today", "Holiday", "--alarm"}
                                             << cli << QByteArray("--alarm needs a time");
    QTest::newRow("malformed key, done")
        << QStringList{"done", "garbage"} << cli << QByteArray("not a task key: 'garbage'");
    QTest::newRow("malformed key, delete")
        << QStringList{"delete", "46371.1a"} << cli << QByteArray("not a task key: '46371.1a'");
    QTest::newRow("malformed to-do key")
        << QStringList{"done", "todo.0"} << cli << QByteArray("not a task key: 'todo.0'");
    QTest::newRow("wait that is no number")
        << QStringList{"add", "today", "x", "--wait", "soon"} << cli
        << QByteArray("--wait takes a number of seconds");
    QTest::newRow("export FROM after TO")
        << QStringList{"export", "csv", "2026-12-17", "2026-12-15"} << cli
        << QByteArray("FROM (2026-12-17) comes after TO (2026-12-15)");
    QTest::newRow("export format") << QStringList{"export", "pdf", "today", "today"} << cli
                                   << QByteArray("export needs a format (csv, html or ics)");
    QTest::newRow("export date") << QStringList{"export", "csv", "today", "2026-13-01"} << cli
                                 << QByteArray("not a date: '2026-13-01'");
    QTest::newRow("export --todo with csv")
        << QStringList{"export", "csv", "today", "today", "--todo"} << cli
        << QByteArray("--todo goes with ics only");
    QTest::newRow("export broken store")
        << QStringList{"export", "html", "today", "today"} << QStringLiteral("cli/broken")
        << QByteArray("Not a grid data file: ");
    QTest::newRow("sync takes no arguments")
        << QStringList{"sync", "now"} << cli << QByteArray("sync takes no arguments");
}

// Checks the same promises for each row: exit code 2, a message with the program's name in front,
// nothing on standard output and both stores unchanged.
void tst_CliProgram::badInput()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, fixtureDir);
    QFETCH(QByteArray, error);
    const CliFolder folder(fixtureDir);
    const QByteArray grid = folder.bytes(QStringLiteral("grid.grd"));
    const QByteArray todo = folder.bytes(QStringLiteral("gridNon.grd"));
    const CliRun r = folder.run(arguments);
    QCOMPARE(r.code, 2);
    QVERIFY2(r.err.contains(error), r.err.constData());
    QVERIFY(r.err.startsWith("orvenda-cli: "));
    QCOMPARE(r.out, QByteArray());
    QCOMPARE(folder.bytes(QStringLiteral("grid.grd")), grid);
    QCOMPARE(folder.bytes(QStringLiteral("gridNon.grd")), todo);
    // The two files are grid.grd and gridNon.grd. A third would be a lock or a temporary file left
    // behind by the failed command.
    QCOMPARE(QDir(folder.path(QString())).entryList(QDir::Files).size(), 2);
}

void tst_CliProgram::handEditedOrderReadsTheSame()
{
    const CliFolder folder;
    const QByteArray expected = folder.run({"range", "2026-12-01", "2026-12-31"}).out;
    // Without this, two empty outputs would compare equal and the test would prove nothing.
    QVERIFY(expected.contains("Call Anna"));
    // The cell lines in reverse order, a key given twice (the last counts), as a hand edit
    // might leave them.
    QList<QByteArray> lines = folder.bytes(QStringLiteral("grid.grd")).split('\n');
    // Splitting at the final newline leaves an empty last piece. It has to go before the reversal,
    // or it would become an empty line at the top of the cells.
    lines.removeLast();
    // The header with the column and row counts must stay first, so it is taken out before the
    // lines are reversed. The pieces keep their carriage return, and adding the newline restores
    // the CR LF.
    QByteArray edited = lines.takeFirst() + '\n';
    std::reverse(lines.begin(), lines.end());
    // A false key for row 3, placed ahead of the real one. If the first were to count, the row's
    // task would move to day 46000, which is 371 days before 2026-12-15 and outside the range
    // asked for, and the output would lack a line.
    edited += "0,3,46000.101\r\n" + lines.join('\n') + '\n';
    QFile grid(folder.path(QStringLiteral("grid.grd")));
    QVERIFY(grid.open(QIODevice::WriteOnly));
    grid.write(edited);
    grid.close();
    CliRun r = folder.run({"range", "2026-12-01", "2026-12-31"});
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out, expected);
}

void tst_CliProgram::changesRoundTripByteForByte()
{
    const CliFolder folder;
    const QByteArray grid = folder.bytes(QStringLiteral("grid.grd"));
    // The fixture's day ends with 46371.102, and 18:00 comes after its 14:05, so the new task gets
    // 103 and no other key moves. The unquoted words are joined into one text with single spaces.
    CliRun r = folder.run({"add", "2026-12-15", "6pm", "Dentist", "at", "the", "corner",
                           "--category", "Health", "--alarm"});
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out, QByteArray("46371.103\n"));
    r = folder.run({"day", "2026-12-15", "--not-done"});
    QCOMPARE(r.out,
             QByteArray("46371.101  2026-12-15  09:30  -!  Work  Plan review\n"
                        "46371.103  2026-12-15  18:00  -!  Health  Dentist at the corner\n"));
    QCOMPARE(folder.run({"done", "46371.103"}).code, 0);
    r = folder.run({"day", "2026-12-15", "--done"});
    QVERIFY(r.out.contains("46371.103  2026-12-15  18:00  x!"));
    r = folder.run({"delete", "46371.103"});
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out, QByteArray("46371.103\n"));
    // Back to the same tasks: the file is the same, byte for byte.
    QCOMPARE(folder.bytes(QStringLiteral("grid.grd")), grid);
    // The key is well formed but its task has gone, so this is code 1, nothing found, and not the
    // code 2 that a malformed key gets.
    r = folder.run({"delete", "46371.103"});
    QCOMPARE(r.code, 1);
    QVERIFY(r.err.contains("No task has the key 46371.103"));
    // A date without tasks gets the sequence 100, as from the window.
    r = folder.run({"add", "2026-12-20", "now", "Quiet day"});
    // 46376 is 46371 plus 5, for the five days from the 15th to the 20th.
    QCOMPARE(r.out, QByteArray("46376.100\n"));
    // Only the exit code is checked, since the time printed for this task depends on when the test
    // runs.
    QCOMPARE(folder.run({"day", "2026-12-20"}).code, 0);
    // The lock is gone with the process.
    QCOMPARE(QDir(folder.path(QString())).entryList(QDir::Files).size(), 2);
}

// The rows add to a day that holds 101 at 09:30 and 102 at 14:05. A new task gets the key that
// keeps the day in time order: 100 in front of the others, 103 behind them, or 102 in between, in
// which case the later task is renumbered.
void tst_CliProgram::addGoesIntoTimeOrder_data()
{
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("told");
    QTest::addColumn<QByteArray>("day");

    const QByteArray review = "46371.101  2026-12-15  09:30  -!  Work  Plan review\n";
    const QByteArray bread = "46371.102  2026-12-15  14:05  x-  Home  Buy bread\n";
    const QByteArray breadMoved = "46371.103  2026-12-15  14:05  x-  Home  Buy bread\n";
    const QByteArray moved =
        "orvenda-cli: The day stays in time order: 46371.102 is now 46371.103\n";
    // Builds the listing line of a task with neither done mark, alarm nor category, which is how
    // the tasks added in these rows come out. A time of - stands for none.
    const auto task = [](const char* key, const char* time, const char* text) {
        return QByteArray(key) + "  2026-12-15  " + time + "  --  -  " + text + "\n";
    };
    QTest::newRow("before the others")
        << QStringList{"07:15", "Run"} << QByteArray("46371.100") << QByteArray()
        << task("46371.100", "07:15", "Run") + review + bread;
    // 10:00 falls between the two, so the new task takes 102 and Buy bread becomes 103. The user
    // is told, because a key noted down earlier now means another task.
    QTest::newRow("between: the later ones move up")
        << QStringList{"10:00", "Call"} << QByteArray("46371.102") << moved
        << review + task("46371.102", "10:00", "Call") + breadMoved;
    // 9:30am is the same time as Plan review. The new task goes behind it, so the existing one
    // keeps its key 101 and only the later one moves.
    QTest::newRow("the same time: after it")
        << QStringList{"9:30am", "Coffee"} << QByteArray("46371.102") << moved
        << review + task("46371.102", "09:30", "Coffee") + breadMoved;
    QTest::newRow("after the others")
        << QStringList{"17:44", "Gym"} << QByteArray("46371.103") << QByteArray()
        << review + bread + task("46371.103", "17:44", "Gym");
    QTest::newRow("pm") << QStringList{"2:30pm", "Tea"} << QByteArray("46371.103") << QByteArray()
                        << review + bread + task("46371.103", "14:30", "Tea");
    // Without its seconds the time equals Buy bread's 14:05, so it goes behind that task as 103,
    // just as with equal times above.
    QTest::newRow("seconds are dropped")
        << QStringList{"14:05:30", "Late"} << QByteArray("46371.103") << QByteArray()
        << review + bread + task("46371.103", "14:05", "Late");
    QTest::newRow("no time: before the timed ones")
        << QStringList{"Holiday"} << QByteArray("46371.100") << QByteArray()
        << task("46371.100", "-", "Holiday") + review + bread;
    // Without a colon or am/pm a number does not count as a time. The task is therefore untimed,
    // keeps the 9 in its text and goes before the timed ones.
    QTest::newRow("a number is text, not a time")
        << QStringList{"9", "bottles"} << QByteArray("46371.100") << QByteArray()
        << task("46371.100", "-", "9 bottles") + review + bread;
}

void tst_CliProgram::addGoesIntoTimeOrder()
{
    QFETCH(QStringList, words);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, told);
    QFETCH(QByteArray, day);
    const CliFolder folder;
    const CliRun r = folder.run(QStringList{"add", "2026-12-15"} + words);
    // Compared first so that a failure shows the program's own message. The move notice belongs on
    // standard error, which leaves the key alone on standard output for a script to pick up.
    QCOMPARE(r.err, told);
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out, key + '\n');
    QCOMPARE(folder.run({"day", "2026-12-15", "--all"}).out, day);
    // The file is in key order as the organiser keeps it: the window reads the same day.
    const CliRun check = folder.run({"check", folder.path(QStringLiteral("grid.grd"))});
    QVERIFY2(!check.out.contains("not in row order"), check.out.constData());
}

void tst_CliProgram::missingFilesNameTheFolder()
{
    CliFolder folder;
    // The message must name the folder that was searched, since a wrong data folder is otherwise
    // hard to tell from a lost file.
    const QByteArray place = "(looked in " + folder.path(QString()).toUtf8();
    QVERIFY(QFile::remove(folder.path(QStringLiteral("grid.grd"))));
    // A query, a change and an export all need grid.grd and must fail with the same words. The
    // to-do list is read from gridNon.grd, so that file is removed and tested separately below.
    for (const QStringList& arguments :
         {QStringList{"day"}, QStringList{"add", "today", "9:00", "x"},
          QStringList{"export", "csv", "today", "today"}}) {
        const CliRun r = folder.run(arguments);
        QCOMPARE(r.code, 2);
        QVERIFY2(r.err.startsWith("orvenda-cli: Grid.grd file not found! " + place), r.err);
    }
    QVERIFY(QFile::remove(folder.path(QStringLiteral("gridNon.grd"))));
    CliRun r = folder.run({"todo"});
    QVERIFY2(r.err.startsWith("orvenda-cli: GridNon.grd file not found! " + place), r.err);

    // No data folder at all: said so, not a lock that cannot be made.
    folder.env().insert(QStringLiteral("ORVENDA_HOME"), folder.path(QStringLiteral("gone")));
    r = folder.run({"add", "today", "9:00", "x"});
    QCOMPARE(r.code, 2);
    QVERIFY2(r.err.contains("There is no data folder " + folder.path("gone").toUtf8()), r.err);
    QVERIFY(!r.err.contains("lock"));
    // The failed add must not create the folder on its way either.
    QCOMPARE(QDir(folder.path(QStringLiteral("gone"))).exists(), false);
}

void tst_CliProgram::newCategoryIsTold()
{
    // The category list holds Work and Home.
    const CliFolder folder(QStringLiteral("cli"), true);
    // The list has Work, and the match ignores case, so work is not new and nothing is said.
    CliRun r = folder.run({"add", "2026-12-20", "9:00", "x", "--category", "work"});
    QCOMPARE(r.code, 0);
    QCOMPARE(r.err, QByteArray());
    r = folder.run({"add", "2026-12-20", "10:00", "y", "--category", "Nonexistent"});
    QCOMPARE(r.code, 0);
    // The first add took sequence 100 on this empty date, so the later time gets 101. The notice
    // does not stop the add: the task is stored and the code stays 0.
    QCOMPARE(r.out, QByteArray("46376.101\n"));
    QCOMPARE(r.err, QByteArray("orvenda-cli: 'Nonexistent' is a new category: it is not in the "
                               "organiser's category list\n"));
    r = folder.run({"todo-add", "z", "--category", "Garden"});
    QCOMPARE(r.code, 0);
    QVERIFY(r.err.contains("'Garden' is a new category"));
}

// Shows that a save which cannot be finished leaves the old store whole, reports failure and
// leaves no partial file in the folder.
void tst_CliProgram::fullDiskChangesNothing()
{
    const CliFolder folder;
    const QByteArray grid = folder.bytes(QStringLiteral("grid.grd"));
    {
        // orvenda-cli inherits the limit: its lock file can be written, no file of the
        // store's size can.
        const ScopedFileSizeLimit full(200);
        const CliRun r = folder.run({"add", "2026-12-15", "18:00", "Lost?"});
        QCOMPARE(r.code, 2);
        QCOMPARE(r.out, QByteArray());
        // Only the start and the end of the message are pinned; the reason given in the
        // parentheses between them is left open.
        QVERIFY2(r.err.startsWith("orvenda-cli: Cannot Create " +
                                  folder.path(QStringLiteral("grid.grd")).toUtf8() + " (the "),
                 r.err);
        QVERIFY2(r.err.endsWith("; nothing was changed\n"), r.err);
    }
    QCOMPARE(folder.bytes(QStringLiteral("grid.grd")), grid);
    QCOMPARE(QDir(folder.path(QString())).entryList(QDir::Files).size(), 2);
}

// Each row is one way for the organiser to vanish during a request. The program prints a key and
// ends with 0 only if the organiser answered or grid.grd shows the change; if not, it says whether
// the request had been taken at all.
void tst_CliProgram::lostAnswerIsToldFromTheFile_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArrayList>("lines");
    // grid.grd's bytes as the organiser saved them before it ended: each pair's first text
    // replaced by its second. None: it saved nothing.
    QTest::addColumn<QByteArrayList>("saved");
    QTest::addColumn<int>("code");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QByteArray>("err");

    const QByteArray applying103 = R"({"progress":"applying","key":"46371.103"})";
    // Two replacements. The first raises the row count in the header from 4 to 5. The second puts
    // row 4 behind the last cell of row 3: key in column 0, time in column 1 and text in column 3.
    // The result holds the key 46371.103 that the progress line announced.
    const QByteArrayList addSaved{"6,4\r\n", "6,5\r\n", "5,3,No\r\n",
                                  "5,3,No\r\n0,4,46371.103\r\n1,4,18:00\r\n3,4,Dentist\r\n"};
    const QStringList add{"add", "2026-12-15", "18:00", "Dentist"};
    QTest::newRow("add taken and saved, then ended")
        << add << QByteArrayList{applying103} << addSaved << 0 << QByteArray("46371.103\n")
        << QByteArray("orvenda-cli: The organiser ended before it answered, but grid.grd holds "
                      "the change: saved\n");
    QTest::newRow("add taken, ended before its save")
        << add << QByteArrayList{applying103} << QByteArrayList() << 2 << QByteArray()
        << QByteArray("orvenda-cli: The organiser ended before it answered, and grid.grd does "
                      "not hold the change: not saved\n");
    // With no progress line the organiser never started on the change, so the message can say for
    // certain that nothing was changed.
    QTest::newRow("ended before it took the add")
        << add << QByteArrayList() << QByteArrayList() << 2 << QByteArray()
        << QByteArray("orvenda-cli: The organiser ended before it answered; it had not taken "
                      "the change: nothing was changed\n");
    // Being held counts as not taken. The waiting notice comes first on standard error, then the
    // same ending as in the row above.
    QTest::newRow("held for a dialog, then ended")
        << add << QByteArrayList{R"({"progress":"held"})"} << QByteArrayList() << 2 << QByteArray()
        << QByteArray("orvenda-cli: The organiser has a dialog open; the change waits until "
                      "it closes (at most 60 seconds)\n"
                      "orvenda-cli: The organiser ended before it answered; it had not taken "
                      "the change: nothing was changed\n");
    // The second line is a real answer, so the file need not be consulted and nothing goes to
    // standard error.
    QTest::newRow("answered") << add
                              << QByteArrayList{applying103,
                                                R"({"status":"done","key":"46371.103","error":""})"}
                              << addSaved << 0 << QByteArray("46371.103\n") << QByteArray();
    const QByteArray applying101 = R"({"progress":"applying","key":"46371.101"})";
    // The key is in the file before and after this change, so finding it proves nothing. The two
    // rows for done differ only in the Done cell, column 4 of row 1, and that has to decide.
    QTest::newRow("done saved, then ended")
        << QStringList{"done", "46371.101"} << QByteArrayList{applying101}
        << QByteArrayList{"4,1,No\r\n", "4,1,Yes\r\n"} << 0 << QByteArray("46371.101\n")
        << QByteArray("orvenda-cli: The organiser ended before it answered, but grid.grd holds "
                      "the change: saved\n");
    QTest::newRow("done not saved")
        << QStringList{"done", "46371.101"} << QByteArrayList{applying101} << QByteArrayList() << 2
        << QByteArray()
        << QByteArray("orvenda-cli: The organiser ended before it answered, and grid.grd does "
                      "not hold the change: not saved\n");
    // For a delete the proof is the other way round: the key must be gone. The replacement takes
    // out just the key cell of row 1, and that is enough to count as deleted.
    QTest::newRow("delete saved, then ended")
        << QStringList{"delete", "46371.101"} << QByteArrayList{applying101}
        << QByteArrayList{"0,1,46371.101\r\n", ""} << 0 << QByteArray("46371.101\n")
        << QByteArray("orvenda-cli: The organiser ended before it answered, but grid.grd holds "
                      "the change: saved\n");
    QTest::newRow("delete not saved")
        << QStringList{"delete", "46371.101"} << QByteArrayList{applying101} << QByteArrayList()
        << 2 << QByteArray()
        << QByteArray("orvenda-cli: The organiser ended before it answered, and grid.grd does "
                      "not hold the change: not saved\n");
    // To-dos live in gridNon.grd, so the message has to name that file and not grid.grd.
    QTest::newRow("to-do add saved")
        << QStringList{"todo-add", "Ring"}
        << QByteArrayList{R"({"progress":"applying","key":"todo.2"})"} << QByteArrayList() << 2
        << QByteArray()
        << QByteArray("orvenda-cli: The organiser ended before it answered, and gridNon.grd "
                      "does not hold the change: not saved\n");
}

// The test's own thread acts as the organiser, so the program is started with QProcess and not
// through folder.run: the event loop must keep turning here for the socket to be served while the
// program waits.
void tst_CliProgram::lostAnswerIsToldFromTheFile()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArrayList, lines);
    QFETCH(QByteArrayList, saved);
    QFETCH(int, code);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, err);
    const CliFolder folder;
    // Plays the running organiser: it holds the lock, takes the request, tells what it tells,
    // saves what it saves, and ends before its answer (unless the lines hold one).
    QLockFile lock(folder.path(QStringLiteral("orvenda.lock")));
    // With the lock held by another process the program cannot write the store itself and turns to
    // the socket in the same folder.
    QVERIFY(lock.tryLock(0));
    QLocalServer server;
    QVERIFY(server.listen(folder.path(QStringLiteral("orvenda.socket"))));
    QByteArray request;
    connect(&server, &QLocalServer::newConnection, this, [&] {
        QLocalSocket* socket = server.nextPendingConnection();
        // The socket pointer is captured by value because it is a local of the outer lambda, which
        // has returned by the time data arrives. The other captures refer to locals of the test
        // function, which outlive both.
        connect(socket, &QLocalSocket::readyRead, socket, [&, socket] {
            request += socket->readAll();
            // A request may arrive in several pieces, so nothing is done until the newline that
            // ends it is there.
            if (!request.endsWith('\n'))
                return;
            for (const QByteArray& line : lines)
                socket->write(line + '\n');
            socket->flush();
            QByteArray bytes = folder.bytes(QStringLiteral("grid.grd"));
            // Takes the list two at a time, the text to find and the text to put in its place. An
            // empty list gives no step.
            for (qsizetype i = 0; i + 1 < saved.size(); i += 2)
                bytes.replace(saved.at(i), saved.at(i + 1));
            QFile grid(folder.path(QStringLiteral("grid.grd")));
            // With no pairs the file is not even opened, as opening it for writing would empty it.
            // That is the organiser that ended before its save.
            if (!saved.isEmpty() && grid.open(QIODevice::WriteOnly))
                grid.write(bytes);
            // The file is closed before the connection ends, because the program looks into the
            // file once the connection is lost and must find all of the saved bytes there.
            grid.close();
            socket->disconnectFromServer();
        });
    });
    QProcess cli;
    cli.setProcessEnvironment(folder.env());
    cli.start(CliFolder::program(), arguments);
    // This wait also runs the event loop that drives the two lambdas above, so a plain blocking
    // wait in its place would leave the request unanswered.
    QTRY_COMPARE_WITH_TIMEOUT(cli.state(), QProcess::NotRunning, 20000);
    // Makes sure that the program really sent its request over the socket before its messages are
    // judged.
    QVERIFY(request.startsWith("request "));
    QCOMPARE(cli.readAllStandardError(), err);
    QCOMPARE(cli.readAllStandardOutput(), out);
    QCOMPARE(cli.exitCode(), code);
}

void tst_CliProgram::toDoChanges()
{
    const CliFolder folder;
    CliRun r = folder.run({"todo-add", "Ring", "Anna", "--category", "Home"});
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out, QByteArray("todo.2\n"));
    QCOMPARE(folder.run({"done", "todo.1"}).code, 0);
    r = folder.run({"todo"});
    QCOMPARE(r.out, QByteArray("todo.1  x  Home  Water plants\ntodo.2  -  Home  Ring Anna\n"));
    QCOMPARE(folder.run({"delete", "todo.1"}).code, 0);
    QCOMPARE(folder.run({"todo"}).out, QByteArray("todo.1  -  Home  Ring Anna\n"));
    // A well-formed key with no entry behind it: code 1, as for a dated task that is gone.
    QCOMPARE(folder.run({"done", "todo.9"}).code, 1);
}

void tst_CliProgram::checkReportsProblems()
{
    const CliFolder folder;
    CliRun r = folder.run({"check", folder.path(QStringLiteral("grid.grd"))});
    QCOMPARE(r.code, 0);
    QVERIFY(r.out.contains("columns: 6"));
    QVERIFY(r.out.contains("no problems"));
    const QString damaged = QStringLiteral(ORVENDA_TEST_DATA "/cli/damaged.grd");
    QFile file(damaged);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The damaged file is read straight from the test data and not from a copy, so the check must
    // leave it alone; its bytes are read again afterwards and compared.
    const QByteArray before = file.readAll();
    r = folder.run({"check", damaged});
    QCOMPARE(r.code, 2);
    QVERIFY2(r.out.contains("line 4: cell 0,9 lies outside the table"), r.out.constData());
    QVERIFY(r.out.contains("line 5: a second text for cell 0,1"));
    QVERIFY(r.out.contains("line 6: an empty line"));
    file.seek(0);
    QCOMPARE(file.readAll(), before);
    r = folder.run({"check", folder.path(QStringLiteral("missing.grd"))});
    QCOMPARE(r.code, 2);
    // A file that cannot be opened is an error of the command and goes to standard error. A file
    // that opens but is no grid file is a finding of the check and goes to standard output, as the
    // next case shows. Both end with 2.
    QVERIFY(r.err.contains("Cannot open file"));
    r = folder.run({"check", QStringLiteral(ORVENDA_TEST_DATA "/cli/broken/grid.grd")});
    QCOMPARE(r.code, 2);
    QVERIFY(r.out.contains("Not a grid data file"));
}

void tst_CliProgram::checkFindsWhatALoadOrSaveDrops_data()
{
    // The name matters as much as the bytes, since the check applies rules that depend on which
    // file it is given.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("problem"); // empty: no problem

    // Row 1 is complete with key, time and text. Row 2 has a time and a text but no cell 0,2, so
    // it is a task without a key.
    const QByteArray keyless =
        "6,3\r\n0,1,46371.101\r\n1,1,09:30\r\n3,1,Kept\r\n1,2,10:00\r\n3,2,No key\r\n";
    QTest::newRow("negative column count")
        << QStringLiteral("grid.grd") << QByteArray("-6,2\r\n")
        << QByteArray("line 1: the header \"-6,2\" does not give the columns and rows as plain "
                      "numbers; a load reads it as 1 column(s) and 2 row(s)");
    QTest::newRow("a row without a key")
        << QStringLiteral("grid.grd") << keyless
        << QByteArray("row 2 holds a task without a key, which the next save of the store drops");
    QTest::newRow("the same in an archive")
        << QStringLiteral("Backup1.arb") << keyless << QByteArray("row 2 holds a task without");
    // In this file column 0 holds the category, so the rule about missing keys must not be applied
    // to it.
    QTest::newRow("to-do rows have no key")
        << QStringLiteral("gridNon.grd") << QByteArray("3,2\r\n0,1,Home\r\n1,1,Water plants\r\n")
        << QByteArray();
    QTest::newRow("0,0 is a table of one cell")
        << QStringLiteral("holiday.grd") << QByteArray("0,0\r\n") << QByteArray();
}

void tst_CliProgram::checkFindsWhatALoadOrSaveDrops()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, problem);
    QTemporaryDir dir;
    QFile file(dir.filePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    // The temporary CliFolder lasts until the end of the statement, so its folder exists for as
    // long as the program runs. The checked file lies in another directory, and only its full path
    // connects the two.
    const CliRun r = CliFolder().run({"check", file.fileName()});
    if (problem.isEmpty()) {
        QVERIFY2(r.out.contains("no problems"), r.out);
        QCOMPARE(r.code, 0);
    } else {
        QVERIFY2(r.out.contains("  problem: " + problem), r.out);
        QCOMPARE(r.code, 2);
    }
}

void tst_CliProgram::closedPipeIsQuiet()
{
    CliFolder folder;
    // Enough tasks that the output overflows the pipe after head has gone.
    QFile grid(folder.path(QStringLiteral("grid.grd")));
    QVERIFY(grid.open(QIODevice::WriteOnly));
    // A listing line here has at least 59 bytes, so 5000 of them come to about 290 KB, well above
    // the 64 KiB that a Linux pipe holds by default. The program is therefore still writing when
    // head ends. The header counts one row more than there are tasks because they start at row 1.
    const int tasks = 5000;
    grid.write("6," + QByteArray::number(tasks + 1) + "\r\n");
    for (int r = 1; r <= tasks; ++r)
        grid.write(QStringLiteral("0,%1,46371.%2\r\n1,%1,09:30\r\n3,%1,task number %1 of many\r\n")
                       .arg(r)
                       .arg(100 + r)
                       .toUtf8());
    grid.close();
    for (const char* arguments : {"day 2026-12-15 --all", "export html 2026-12-15 2026-12-15"}) {
        QProcess shell;
        shell.setProcessEnvironment(folder.env());
        // bash is needed for PIPESTATUS, which keeps the exit code of the first command in the
        // pipe; the usual status would be that of head. The program path is quoted because it may
        // contain spaces, while the arguments are left bare so that the shell splits them into
        // words.
        shell.start(
            QStringLiteral("bash"),
            {QStringLiteral("-c"), QStringLiteral("\"%1\" %2 | head -n 1 >/dev/null; "
                                                  "echo \"${PIPESTATUS[0]}\"")
                                       .arg(CliFolder::program(), QLatin1String(arguments))});
        QVERIFY(shell.waitForFinished(20000));
        QCOMPARE(shell.readAllStandardError(), QByteArray());
        // The 0 is the program's own exit code, printed by echo. Ended by the broken pipe signal,
        // it would show as 141.
        QCOMPARE(shell.readAllStandardOutput(), QByteArray("0\n"));
    }
}

// The lock is taken but nobody listens on the socket, so the program can neither write the store
// nor hand the change over. It has to give up and say that nothing was changed.
void tst_CliProgram::lockHeldBySilentProcessWritesNothing()
{
    const CliFolder folder;
    const QByteArray grid = folder.bytes(QStringLiteral("grid.grd"));
    QLockFile lock(folder.path(QStringLiteral("orvenda.lock")));
    QVERIFY(lock.tryLock(0));
    const CliRun r = folder.run({"add", "2026-12-15", "x"});
    QCOMPARE(r.code, 2);
    QVERIFY2(r.err.contains("nothing was changed"), r.err.constData());
    QCOMPARE(folder.bytes(QStringLiteral("grid.grd")), grid);
}

void tst_CliProgram::organiserThatDoesNotAnswerWritesNothing()
{
    const CliFolder folder;
    const QByteArray grid = folder.bytes(QStringLiteral("grid.grd"));
    QLockFile lock(folder.path(QStringLiteral("orvenda.lock")));
    QVERIFY(lock.tryLock(0));
    // Listens, but this thread never reads: the connection is taken and left unanswered.
    QLocalServer server;
    // The system accepts the connection on behalf of the listening socket, and folder.run keeps
    // this thread busy until the program ends. Unlike in the lost answer test the connection stays
    // open, so only the program's own time limit ends the wait.
    QVERIFY(server.listen(folder.path(QStringLiteral("orvenda.socket"))));
    const CliRun r = folder.run({"done", "46371.101"});
    QCOMPARE(r.code, 2);
    QVERIFY2(r.err.contains("did not answer"), r.err.constData());
    QCOMPARE(folder.bytes(QStringLiteral("grid.grd")), grid);
}

void tst_CliProgram::exports_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("out");

    // The export has its own heading and ends its lines with CR LF, unlike the csv format of the
    // day query, which also has a key column.
    const QByteArray heading = "Date,Time,Category,What,Done,Alarm\r\n";
    // The fixture's store is out of order, as a hand edit leaves it; the export is in key
    // order, as the window holds the store.
    QTest::newRow("csv") << QStringList{"export", "csv", "2026-12-15", "2026-12-17"}
                         << fixtureBytes(QStringLiteral("cli/export/range.csv"));
    QTest::newRow("html") << QStringList{"export", "html", "2026-12-15", "2026-12-17"}
                          << fixtureBytes(QStringLiteral("cli/export/range.htm"));
    // An empty range is a valid export: the heading alone with code 0, where a query that finds
    // nothing ends with 1.
    QTest::newRow("empty range, csv")
        << QStringList{"export", "csv", "2026-12-20", "2026-12-21"} << heading;
    QTest::newRow("empty range, html") << QStringList{"export", "html", "2026-12-20", "2026-12-21"}
                                       << fixtureBytes(QStringLiteral("cli/export/empty.htm"));
    // The stored text contains quotation marks, so the field is quoted and each mark inside is
    // doubled; the three at the end are a doubled mark and the closing one. The expected bytes are
    // UTF-8, and home finds Home.
    QTest::newRow("one day, category, done")
        << QStringList{"export", "csv", "2026-12-15", "2026-12-15", "--category", "home", "--done"}
        << heading +
               QStringLiteral("2026-12-15,09:30,Home,\"Café — naïve \"\"quoted\"\"\",Yes,Yes\r\n")
                   .toUtf8();
}

void tst_CliProgram::exports()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, out);
    // fixtureBytes gives empty bytes for a file it cannot open. This stops the test there with a
    // clear cause.
    QVERIFY(!out.isEmpty());
    const CliFolder folder(QStringLiteral("cli/export"));
    const QByteArray grid = folder.bytes(QStringLiteral("grid.grd"));
    const CliRun r = folder.run(arguments);
    QCOMPARE(r.err, QByteArray());
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out, out);
    // Reading leaves the data folder as it was.
    QCOMPARE(folder.bytes(QStringLiteral("grid.grd")), grid);
    QCOMPARE(QDir(folder.path(QString())).entryList(QDir::Files).size(), 2);
}

void tst_CliProgram::icsHoldsTheRangesEvents()
{
    const CliFolder folder(QStringLiteral("cli/export"));
    CliRun r = folder.run({"export", "ics", "2026-12-15", "2026-12-17"});
    QCOMPARE(r.code, 0);
    QVERIFY2(r.out.startsWith("BEGIN:VCALENDAR\r\n"), r.out.left(100).constData());
    QVERIFY(r.out.trimmed().endsWith("END:VCALENDAR"));
    QCOMPARE(r.out.count("BEGIN:VEVENT"), 6);
    QCOMPARE(r.out.count("BEGIN:VTODO"), 0);
    // iCalendar text needs a backslash before a comma, while quotation marks, angle brackets and
    // the ampersand stay as they are, unlike in html.
    QVERIFY(r.out.contains("SUMMARY:Say \"hi\"\\, then <leave> & go"));
    QVERIFY(!r.out.contains("Outside the range"));
    QVERIFY(!r.out.contains("The day before"));
    // The filter options apply; --todo adds the to-do list.
    r = folder.run({"export", "ics", "2026-12-15", "2026-12-17", "--category", "Home", "--todo"});
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out.count("BEGIN:VEVENT"), 2);
    QCOMPARE(r.out.count("BEGIN:VTODO"), 1);
    // An empty range is a calendar without events.
    r = folder.run({"export", "ics", "2026-12-20", "2026-12-20"});
    QCOMPARE(r.code, 0);
    QVERIFY(r.out.startsWith("BEGIN:VCALENDAR\r\n"));
    QCOMPARE(r.out.count("BEGIN:VEVENT"), 0);
}

void tst_CliProgram::exportToFileIsWholeOrNothing()
{
    const CliFolder folder(QStringLiteral("cli/export"));
    QTemporaryDir target;
    const QString path = target.filePath(QStringLiteral("tasks.csv"));
    CliRun r = folder.run({"export", "csv", "2026-12-15", "2026-12-17", "-o", path});
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out, QByteArray());
    QFile written(path);
    QVERIFY(written.open(QIODevice::ReadOnly));
    // The file must hold the same bytes that the exports test expects on standard output, where
    // this run prints nothing.
    QCOMPARE(written.readAll(), fixtureBytes(QStringLiteral("cli/export/range.csv")));
    written.close();

    // A write that fails: a clear message, and the old file stays whole.
    const auto failsAndKeepsTheOldFile = [&](const char* why) {
        const CliRun failed =
            folder.run({"export", "html", "2026-12-15", "2026-12-17", "--output=" + path});
        QCOMPARE(failed.code, 2);
        QVERIFY2(failed.err.contains("Cannot Create file " + path.toUtf8()),
                 failed.err.constData());
        QVERIFY2(failed.err.contains(why), failed.err.constData());
        QCOMPARE(failed.out, QByteArray());
        QFile old(path);
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), fixtureBytes(QStringLiteral("cli/export/range.csv")));
        // Hidden files are counted too, so a temporary file left beside the target would be
        // noticed.
        QCOMPARE(QDir(target.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    };
    // A read-only folder (which the superuser writes anyway).
    QVERIFY(QFile::setPermissions(target.path(), QFile::ReadOwner | QFile::ExeOwner));
    // For the superuser the folder stays writable in spite of its permissions, and the export
    // would succeed, so this case is left out there.
    if (!QFileInfo(target.path()).isWritable())
        failsAndKeepsTheOldFile("is not writable");
    // Write permission has to come back before the next case, which must fail because of the size
    // limit and not the folder, and so that the temporary directory can be removed at the end.
    QVERIFY(QFile::setPermissions(target.path(),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // A disk that fills up (orvenda-cli inherits the limit), whoever runs the test.
    {
        const ScopedFileSizeLimit full(64);
        failsAndKeepsTheOldFile("Cannot Create file");
    }

    // A missing folder names itself.
    r = folder.run({"export", "csv", "today", "today", "-o", target.filePath("no/such.csv")});
    // The folder named no does not exist in the target. The export must not create it but report
    // it as an error.
    QCOMPARE(r.code, 2);
    QVERIFY2(r.err.contains("no folder"), r.err.constData());
}

void tst_CliProgram::syncNotSetUp()
{
    const CliFolder folder;
    const QByteArray grid = folder.bytes(QStringLiteral("grid.grd"));
    const CliRun r = folder.run({"sync"});
    QCOMPARE(r.code, 2);
    QCOMPARE(r.out, QByteArray());
    // The whole text is compared: with no account set up, sync must stop at this explanation and
    // leave the store as it was.
    QCOMPARE(r.err, QByteArray("orvenda-cli: Sync: set up the account in Options, page Sync.\n"
                               "No server address or user name is set.\n"));
    QCOMPARE(folder.bytes(QStringLiteral("grid.grd")), grid);
}

void tst_CliProgram::smallCommandsLoadNoCalendarLibraries_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("code");
    // Of libical, QtKeychain, Qt Network, Qt D-Bus and Kerberos, the ones the command loads.
    QTest::addColumn<QStringList>("loads");
    // Stands for the commands that must load none of the listed libraries.
    const QStringList none;
    QTest::newRow("day") << QStringList{"day", "2026-12-15"} << 0 << none;
    QTest::newRow("range") << QStringList{"range", "2026-12-15", "2026-12-17"} << 0 << none;
    QTest::newRow("todo") << QStringList{"todo"} << 0 << none;
    QTest::newRow("add") << QStringList{"add", "2026-12-20", "9:00", "x"} << 0 << none;
    QTest::newRow("done") << QStringList{"done", "46371.101"} << 0 << none;
    QTest::newRow("delete") << QStringList{"delete", "46371.102"} << 0 << none;
    // What lies between today and +7 depends on the day of the run, but an export ends with 0 for
    // an empty range too, so the expected code holds either way.
    QTest::newRow("export html") << QStringList{"export", "html", "today", "+7"} << 0 << none;
    QTest::newRow("export ics") << QStringList{"export", "ics", "today", "+7"} << 0
                                << QStringList{"libical.so"};
    // The libraries are expected even though sync stops early for want of an account, which is
    // also why the code is 2.
    QTest::newRow("sync") << QStringList{"sync"} << 2
                          << QStringList{"libical.so",    "libqt6keychain.so", "libQt6Network.so",
                                         "libQt6DBus.so", "libgssapi_krb5.so", "libkrb5.so"};
}

void tst_CliProgram::smallCommandsLoadNoCalendarLibraries()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, code);
    QFETCH(QStringList, loads);
    CliFolder folder;
    // The dynamic loader names every object it loads, at the start and later.
    folder.env().insert(QStringLiteral("LD_DEBUG"), QStringLiteral("files"));
    const CliRun r = folder.run(arguments);
    QCOMPARE(r.code, code);
    QStringList loaded;
    // The loader writes its lines to standard error, where each object appears as file= followed
    // by its name. The capture takes the name up to the next space.
    static const QRegularExpression object(QStringLiteral("file=(\\S+)"));
    for (auto it = object.globalMatch(QString::fromUtf8(r.err)); it.hasNext();)
        loaded << it.next().captured(1);
    // Proves that the loader's output was there and could be parsed. With an empty list, the rows
    // that expect no library would pass without having tested anything.
    QVERIFY(loaded.contains(QStringLiteral("libQt6Core.so.6")));
    for (const QString library : {"libical.so", "libqt6keychain.so", "libQt6Network.so",
                                  "libQt6DBus.so", "libgssapi_krb5.so", "libkrb5.so"}) {
        const bool found = std::any_of(loaded.cbegin(), loaded.cend(), [&](const QString& name) {
            // Loaded names carry a version at the end, as in libQt6Core.so.6, so only the start is
            // compared.
            return name.startsWith(library);
        });
        // Works in both directions: a listed library that is not loaded fails the row just as one
        // that is loaded without being listed.
        QVERIFY2(found == loads.contains(library), qPrintable(library));
    }
}

QTEST_GUILESS_MAIN(tst_CliProgram)
#include "tst_CliProgram.moc"
