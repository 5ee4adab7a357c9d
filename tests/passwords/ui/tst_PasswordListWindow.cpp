/*
 * Drives the password list window through its own widgets and checks what comes out: the table it
 * holds, the encrypted list file, the stored settings, the message boxes and the shell's log. A
 * test builds its TestEnvironment first, because the file paths and the recorded boxes and shell
 * calls depend on it. It then usually writes a list with saveList, loads it with LoadPasswordFile,
 * shows the window, and clicks or edits. Two numberings meet here: the table is read as
 * cell(column, row) with the headings in row 0, while the grid's model is read as index(row,
 * column) without them, so grid row 0 is table row 1.
 */
#include "passwords/PasswordFile.h"
#include "passwords/PasswordList.h"
#include "passwords/PasswordListKey.h"
#include "passwords/ui/PasswordListWindow.h"
#include "platform/ProgramFolder.h"
#include "platform/SettingsStore.h"
#include "platform/ui/Pickers.h"
#include "settings/Options.h"
#include "store/GridTable.h"
#include "support/Files.h"
#include "support/FindControl.h"
#include "support/ScopedFileSizeLimit.h"
#include "support/TestEnvironment.h"

#include <QCheckBox>
#include <QDir>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

namespace {
// The path is worked out afresh on each call, so it follows the program folder in force at that
// moment and must not be asked for before the test's environment exists.
QString listPath()
{
    return ProgramFolder::filePath(QStringLiteral("gridPass.grd"));
}

// Writes the list file under the installation's key.
void saveList(const GridTable& table)
{
    SettingsStore settings;
    const std::optional<QString> key = PasswordListKey::get(settings).key;
    // The key is optional, so it is checked before the line below dereferences it.
    QVERIFY(key);
    QVERIFY(PasswordFile::save(table, listPath(), *key));
}

// Puts one login below the headings, which fill row 0 of the design table. The values go in column
// order: 0 is the name, 1 the link, 2 the password, 4 the date that Add fills in, and 5 the user
// ID.
GridTable loginTable(const QStringList& row)
{
    GridTable table = PasswordList::designTable();
    table.setRow(1, row);
    return table;
}

// Edits through the model, as a cell editor would, so the window notices the change and modified()
// turns true. Row 0 here is row 1 of the table.
void setCell(QTableView* grid, int row, int column, const QString& text)
{
    grid->model()->setData(grid->model()->index(row, column), text);
}

// visualRect answers in viewport coordinates, so the click goes to the viewport and not to the
// table view itself. Callers show the window first, so that the cells are laid out.
void clickCell(QTableView* grid, int row, int column)
{
    const QRect cell = grid->visualRect(grid->model()->index(row, column));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}

// Puts an executable stub where the window looks for its helper program. What the script does is
// of no interest: the tests read the start and its input from the recorded shell calls.
void makeHelper()
{
    QFile helper(PasswordListWindow::helperPath());
    QVERIFY(helper.open(QIODevice::WriteOnly));
    helper.write("#!/bin/sh\n");
    helper.close();
    helper.setPermissions(helper.permissions() | QFileDevice::ExeOwner);
}
} // namespace

// Answers the save dialog with a given file name.
class ScriptedPickers final : public Pickers
{
public:
    std::optional<QString> openFileName(QWidget*, const QString&, const QString&,
                                        const QString&) override
    {
        return std::nullopt;
    }
    // Keeps what the window asked for and returns the prepared answer. Just the file name of the
    // proposed path is kept, so the check does not depend on the folder.
    std::optional<QString> saveFileName(QWidget*, const QString& caption, const QString& path,
                                        const QString& filter) override
    {
        asked = QStringList{caption, QFileInfo(path).fileName(), filter};
        return answer;
    }
    std::optional<QFont> font(QWidget*, const QFont&, const QString&) override
    {
        return std::nullopt;
    }
    std::optional<QColor> color(QWidget*, const QColor&) override { return std::nullopt; }

    // Stays without a value until a test sets it, and the save dialog then returns no file name.
    std::optional<QString> answer;
    // Caption, proposed file name and filter of the latest save dialog, in that order.
    QStringList asked;
};

class tst_PasswordListWindow final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void saveAndLoadRoundTrip();
    void masking();
    void movedPasswordColumnStillFound();
    void linkClick_data();
    void linkClick();
    void onlyWebAndMailLinksOpen_data();
    void onlyWebAndMailLinksOpen();
    void damagedFileIsReportedAndKept();
    void failedSaveSaysSoAndStaysOpen();
    void cancelAsksWhenModified();
    void addAndDelete();
    void closingStoresMaskAndBounds();
    void htmlExport();
};

// Starts with no list file at all: loading must still give an empty row to type into, and neither
// that nor the save may raise a message box.
void tst_PasswordListWindow::saveAndLoadRoundTrip()
{
    TestEnvironment env;
    PasswordListWindow window;
    window.LoadPasswordFile();
    window.show();
    auto* grid = findControl<QTableView>(window, "grid");
    setCell(grid, 0, 0, QStringLiteral("Bank"));
    setCell(grid, 0, 1, QStringLiteral("https://bank.example/login"));
    setCell(grid, 0, 2, QStringLiteral("hunter2-secret"));
    setCell(grid, 0, 5, QStringLiteral("alice"));
    QVERIFY(window.modified());
    findControl<QPushButton>(window, "btOK")->click();
    QVERIFY(!window.isVisible());
    QVERIFY(env.boxes().log().isEmpty());

    const QByteArray bytes = fileBytes(listPath());
    QVERIFY(bytes.size() > 0);
    // The encrypted file is a whole number of 16-byte blocks. The checks after this one make sure
    // that no password, user ID or link can be read in it as plain text.
    QCOMPARE(bytes.size() % 16, 0);
    QVERIFY(!bytes.contains("hunter2"));
    QVERIFY(!bytes.contains("alice"));
    QVERIFY(!bytes.contains("bank.example"));

    PasswordListWindow again;
    again.LoadPasswordFile();
    // The closed window still holds its table, so it serves as the expected value for the second
    // window, which has read the file from disk.
    QCOMPARE(again.table().row(1), window.table().row(1));
    QCOMPARE(again.table().cell(2, 1), QStringLiteral("hunter2-secret"));
    // Filling the table from the file must not count as an edit, or Cancel would ask about changes
    // nobody made.
    QVERIFY(!again.modified());
}

// The mask is on by default and changes the display text alone. The edit role keeps the real
// password, so an editor opened on a masked cell starts from "abc123" and not from asterisks.
void tst_PasswordListWindow::masking()
{
    TestEnvironment env;
    saveList(loginTable({"Mail", "", "abc123", "", "", "bob"}));
    PasswordListWindow window;
    window.LoadPasswordFile();
    auto* grid = findControl<QTableView>(window, "grid");
    auto* cbMask = findControl<QCheckBox>(window, "cbMask");
    QVERIFY(cbMask->isChecked());
    const QModelIndex password = grid->model()->index(0, 2);
    // One asterisk for each character: "abc123" has six.
    QCOMPARE(password.data().toString(), QStringLiteral("******"));
    QCOMPARE(password.data(Qt::EditRole).toString(), QStringLiteral("abc123"));
    QCOMPARE(grid->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Password"));
    QCOMPARE(grid->model()->index(0, 5).data().toString(), QStringLiteral("bob"));
    cbMask->setChecked(false);
    QCOMPARE(password.data().toString(), QStringLiteral("abc123"));
}

// The password column is found wherever it has been moved, both when a saved list is loaded and
// when the user drags its heading.
void tst_PasswordListWindow::movedPasswordColumnStillFound()
{
    TestEnvironment env;
    GridTable table = loginTable({"Site", "https://site.example", "pw9", "", "", "carol"});
    // Moving column 2 to 4 shifts the old columns 3 and 4 one place left. The row becomes Site,
    // link, empty, empty, pw9, carol, and the user ID stays in column 5.
    PasswordList::moveColumn(table, 2, 4);
    QCOMPARE(table.cell(4, 0), QStringLiteral("Password"));
    saveList(table);
    makeHelper();
    PasswordListWindow window;
    window.LoadPasswordFile();
    window.show();
    auto* grid = findControl<QTableView>(window, "grid");
    QCOMPARE(grid->model()->index(0, 4).data().toString(), QStringLiteral("***"));
    // Column 2 now holds an empty cell that came from column 3. It must show nothing, so the mask
    // has not stayed behind at the old position.
    QCOMPARE(grid->model()->index(0, 2).data().toString(), QString());
    clickCell(grid, 0, 1);
    // The link click takes the user ID from column 5 for the clipboard and the password from its
    // new column 4 for the helper.
    QCOMPARE(env.shell().log().value(0), QStringLiteral("clipboard carol"));
    QCOMPARE(env.shell().lastInput(), QByteArray("pw9"));

    // Moving a column in the window moves it in the table, so the file keeps the new order.
    grid->horizontalHeader()->moveSection(4, 0);
    QCOMPARE(window.table().cell(0, 0), QStringLiteral("Password"));
    QCOMPARE(window.table().cell(0, 1), QStringLiteral("pw9"));
    // The model's own column 0 is the password now, not just the heading's visual position, and
    // the mask has moved with it.
    QCOMPARE(grid->model()->index(0, 0).data().toString(), QStringLiteral("***"));
    QVERIFY(window.modified());
}

// Each row lists the exact shell calls one click on a link must cause, in order: clipboard, then
// helper, then the link.
void tst_PasswordListWindow::linkClick_data()
{
    QTest::addColumn<QString>("userId");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QStringList>("expected");
    const QString open = QStringLiteral("open https://login.example/");
    // The helper's path is known once the test's program folder exists.
    const QString helper = QStringLiteral("start-with-input HELPER");
    // With both values present the user ID goes to the clipboard and the password to the helper.
    QTest::newRow("both") << "alice"
                          << "pw1" << QStringList{"clipboard alice", helper, open};
    QTest::newRow("user ID only") << "alice"
                                  << "" << QStringList{"clipboard alice", open};
    // Without a user ID the clipboard is free for the password, so the helper is not started.
    QTest::newRow("password, empty user ID") << ""
                                             << "pw1" << QStringList{"clipboard pw1", open};
    // Two spaces count as no user ID for the clipboard, which gets the password, but not as an
    // empty one for the helper, which is started as well.
    QTest::newRow("password, blank user ID") << "  "
                                             << "pw1" << QStringList{"clipboard pw1", helper, open};
    QTest::newRow("neither") << ""
                             << "" << QStringList{open};
}

void tst_PasswordListWindow::linkClick()
{
    QFETCH(QString, userId);
    QFETCH(QString, password);
    QFETCH(QStringList, expected);
    TestEnvironment env;
    saveList(loginTable({"Login", "https://login.example/", password, "", "", userId}));
    makeHelper();
    PasswordListWindow window;
    window.LoadPasswordFile();
    window.show();
    clickCell(findControl<QTableView>(window, "grid"), 0, 1);
    // The placeholder is filled in here because the data function runs before this row's
    // environment exists.
    expected.replaceInStrings(QStringLiteral("HELPER"), PasswordListWindow::helperPath());
    QCOMPARE(env.shell().log(), expected);
    // Three calls mean the helper was among them, and it must have received the password as UTF-8.
    // In the shorter rows there is no helper input to compare.
    if (expected.size() == 3)
        QCOMPARE(env.shell().lastInput(), password.toUtf8());
}

void tst_PasswordListWindow::onlyWebAndMailLinksOpen_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("opened");
    QTest::newRow("https") << "https://a.example/x?y=1"
                           << "https://a.example/x?y=1";
    QTest::newRow("mail") << "mailto:me@a.example"
                          << "mailto:me@a.example";
    QTest::newRow("www") << "www.a.example"
                         << "http://www.a.example";
    QTest::newRow("file") << "file:///etc/passwd"
                          << "";
    QTest::newRow("program") << "ftp://a.example/run.sh"
                             << "";
    QTest::newRow("no host") << "http://"
                             << "";
}

void tst_PasswordListWindow::onlyWebAndMailLinksOpen()
{
    QFETCH(QString, link);
    QFETCH(QString, opened);
    TestEnvironment env;
    // User ID and password are left empty, so neither clipboard nor helper adds to the log and the
    // opened link is its sole possible entry.
    saveList(loginTable({"x", link, "", "", "", ""}));
    PasswordListWindow window;
    window.LoadPasswordFile();
    window.show();
    clickCell(findControl<QTableView>(window, "grid"), 0, 1);
    QCOMPARE(env.shell().log(),
             opened.isEmpty() ? QStringList() : QStringList{QStringLiteral("open ") + opened});
}

void tst_PasswordListWindow::damagedFileIsReportedAndKept()
{
    TestEnvironment env;
    // 48 bytes are three whole 16-byte blocks, so the length alone does not give the damage away.
    const QByteArray garbage = QByteArray(48, 'q');
    QVERIFY(writeFileBytes(listPath(), garbage));
    PasswordListWindow window;
    window.LoadPasswordFile();
    QCOMPARE(env.boxes().log().size(), 1);
    QVERIFY(env.boxes().log().at(0).startsWith(QStringLiteral("Error: The password file")));
    QVERIFY(env.boxes().log().at(0).contains(listPath() + QStringLiteral(".damaged")));
    QCOMPARE(fileBytes(listPath() + QStringLiteral(".damaged")), garbage);
    // After the failed load the window still has a usable table with its headings.
    QCOMPARE(window.table().cell(2, 0), QStringLiteral("Password"));
    // Saving now replaces the damaged file; its copy stays.
    findControl<QPushButton>(window, "btOK")->click();
    QVERIFY(fileBytes(listPath()) != garbage);
    QCOMPARE(fileBytes(listPath() + QStringLiteral(".damaged")), garbage);
}

// A save that fails must cost nothing: the window stays open with the edit in it, and the old file
// keeps its bytes.
void tst_PasswordListWindow::failedSaveSaysSoAndStaysOpen()
{
    TestEnvironment env;
    saveList(loginTable({"kept", "", "", "", "", ""}));
    const QByteArray before = fileBytes(listPath());
    PasswordListWindow window;
    window.LoadPasswordFile();
    window.show();
    setCell(findControl<QTableView>(window, "grid"), 0, 0, QStringLiteral("changed"));
    {
        // As a full disk would: nothing above 16 bytes can be written.
        ScopedFileSizeLimit full(16);
        // The click runs inside the block so that the size limit has ended before the checks
        // below.
        findControl<QPushButton>(window, "btOK")->click();
    }
    QCOMPARE(env.boxes().log(), QStringList{QStringLiteral("Error: Cannot Create ") + listPath()});
    QVERIFY(window.isVisible());
    QCOMPARE(fileBytes(listPath()), before);
}

void tst_PasswordListWindow::cancelAsksWhenModified()
{
    TestEnvironment env;
    saveList(loginTable({"original", "", "", "", "", ""}));
    PasswordListWindow window;
    window.LoadPasswordFile();
    window.show();
    auto* cancel = findControl<QPushButton>(window, "btCancel");
    setCell(findControl<QTableView>(window, "grid"), 0, 0, QStringLiteral("edited"));

    // The answer is set before the click because the question is asked and answered while the
    // click is being handled.
    env.boxes().setNextAnswer(MessageBoxes::Answer::No);
    cancel->click();
    QCOMPARE(env.boxes().log(),
             QStringList{QStringLiteral("Question: Confirm | Really cancel changes?")});
    QVERIFY(window.isVisible());
    QCOMPARE(window.table().cell(0, 1), QStringLiteral("edited"));

    env.boxes().setNextAnswer(MessageBoxes::Answer::Yes);
    cancel->click();
    QVERIFY(!window.isVisible());
    // Yes puts the loaded contents back as well as closing, so showing the same window again does
    // not bring the dropped edit with it.
    QCOMPARE(window.table().cell(0, 1), QStringLiteral("original"));

    // Without changes Cancel just closes.
    env.boxes().clear();
    window.show();
    cancel->click();
    QVERIFY(!window.isVisible());
    QVERIFY(env.boxes().log().isEmpty());
}

void tst_PasswordListWindow::addAndDelete()
{
    // A fixed clock makes the date of the added row predictable: it must contain 2007.
    TestEnvironment env(QDateTime(QDate(2007, 3, 4), QTime(5, 6, 7)));
    saveList(loginTable({"first", "", "", "", "", ""}));
    PasswordListWindow window;
    window.LoadPasswordFile();
    window.show();
    findControl<QPushButton>(window, "btAdd")->click();
    // Headings, the new row and "first" make three. The new row goes in at row 1 and pushes
    // "first" down to row 2.
    QCOMPARE(window.table().rowCount(), 3);
    QVERIFY(window.table().cell(4, 1).contains(QStringLiteral("2007")));
    QCOMPARE(window.table().cell(0, 2), QStringLiteral("first"));
    QVERIFY(window.modified());
    auto* remove = findControl<QPushButton>(window, "btDelete");
    // No cell is clicked in between, so Delete acts on the row that Add has just made.
    remove->click();
    QCOMPARE(window.table().rowCount(), 2);
    QCOMPARE(window.table().cell(0, 1), QStringLiteral("first"));
    // The only data row is emptied, not removed.
    remove->click();
    QCOMPARE(window.table().rowCount(), 2);
    // The table keeps at least its headings and one blank row, so there is still a row to type
    // into.
    QVERIFY(window.table().isRowEmpty(1));
    QCOMPARE(window.table().cell(2, 0), QStringLiteral("Password"));
}

void tst_PasswordListWindow::closingStoresMaskAndBounds()
{
    TestEnvironment env;
    {
        PasswordListWindow window;
        window.LoadPasswordFile();
        window.show();
        findControl<QCheckBox>(window, "cbMask")->setChecked(false);
        window.resize(500, 400);
        // Closing is what stores the state. The window is gone by the end of the block, before the
        // settings are read back.
        window.reject();
    }
    const SettingsStore settings;
    QCOMPARE(read(settings, Opt::MaskPass), false);
    QCOMPARE(read(settings, Opt::Passwords::Width), 500);
    QCOMPARE(read(settings, Opt::Passwords::Height), 400);
    QVERIFY(settings.ValueExists(QStringLiteral("MemPass"), QStringLiteral("Maximized")));
    PasswordListWindow again;
    // LoadPasswordFile is not called on this window: mask and size must already be restored by its
    // constructor.
    QVERIFY(!findControl<QCheckBox>(again, "cbMask")->isChecked());
    QCOMPARE(again.size(), QSize(500, 400));
}

void tst_PasswordListWindow::htmlExport()
{
    TestEnvironment env;
    saveList(loginTable({"Bank", "https://bank.example", "pw7", "", "", "dave"}));
    auto owned = std::make_unique<ScriptedPickers>();
    // Ownership passes to Pickers on the next line, so this plain pointer is kept to set the
    // answer and read the request.
    ScriptedPickers* pickers = owned.get();
    Pickers::setInstance(std::move(owned));
    pickers->answer = env.homeFile(QStringLiteral("out"));
    PasswordListWindow window;
    window.LoadPasswordFile();
    window.show();
    auto* html = findControl<QPushButton>(window, "btHTML");
    QVERIFY(html->isEnabled());
    html->click();
    // Copied out before the pickers are replaced, because the pointer must not be used after that.
    const QStringList asked = pickers->asked;
    Pickers::setInstance(nullptr);
    QCOMPARE(asked, (QStringList{"Save as an HTML file", "passwd.html",
                                 "HTM files (*.htm);;All files (*.*)"}));
    // The answer was "out" without an extension, so the export must add ".htm" itself.
    const QString written = env.homeFile(QStringLiteral("out.htm"));
    QVERIFY(fileBytes(written).contains("<font color=\"#"));
    // The export holds the real password although the mask box is still on.
    QVERIFY(fileBytes(written).contains(">pw7<"));
    QCOMPARE(env.shell().log(), QStringList{QStringLiteral("open ") + written});
}

QTEST_MAIN(tst_PasswordListWindow)
#include "tst_PasswordListWindow.moc"
