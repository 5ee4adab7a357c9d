/*
 * Drives the completed tasks window through its controls and compares the table behind it, the
 * grid and the saved file. A test writes a grid file first, since the window reads it when
 * constructed, then builds the window on the shared options and triggers actions or clicks. Table
 * row 0 holds the headings, so the first record is table row 1 but model row 0. Setup before each
 * test gives a new environment with a fixed clock.
 */
#include "tasks/ui/CompletedTasksWindow.h"

#include "platform/LocaleFormats.h"
#include "platform/ProgramFolder.h"
#include "settings/OptionValues.h"
#include "store/FilterState.h"
#include "store/GridFile.h"
#include "store/TaskStore.h"
#include "support/FindControl.h"
#include "support/TestEnvironment.h"
#include "tasks/ui/TaskEditDialog.h"

#include <QAction>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

namespace {

const QStringList kHeadings{"Comp Date", "Time", "Category", "Orig Date", "What", "Comp Notes"};
// The texts end in a line break, as stored. Completion dates run 3, 1, 2 January through the three
// records, so sorting by date changes their order.
const QStringList kFirst{"3/1/2024", "09:00", "Work", "Wed 3/1/2024", "Report\r\n", "sent\r\n"};
const QStringList kSecond{"1/1/2024", "10:00", "Home", "To-do task", "Paint\r\n", ""};
const QStringList kThird{"2/1/2024", "08:00", "Garden", "Non date task", "Dig\r\n", "done\r\n"};

QString homeFile(const char* name)
{
    return ProgramFolder::filePath(QLatin1String(name));
}

// Must run before the window is constructed. The table gets one row more than there are records,
// for the headings: two records give 6 columns and 3 rows.
void writeRecords(const QList<QStringList>& rows)
{
    GridTable table(6, static_cast<int>(rows.size()) + 1);
    // These differ from kHeadings, so a window that kept the headings from the file would fail the
    // comparison.
    table.setRow(0, {"old", "headings"});
    for (int r = 0; r < rows.size(); ++r)
        table.setRow(r + 1, rows[r]);
    GridFile::SaveGridFile(table, homeFile("gridComp.grd"));
}

GridTable onDisk()
{
    GridTable table;
    GridFile::LoadGridFile(table, homeFile("gridComp.grd"));
    return table;
}

QList<QStringList> rowsOf(const GridTable& table)
{
    QList<QStringList> rows;
    for (int r = 1; r < table.rowCount(); ++r)
        rows.append(table.row(r));
    return rows;
}

} // namespace

class tst_CompletedTasksWindow final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void loadsTheFileAndWritesTheHeadings();
    void missingFileStartsWithOneEmptyRow();
    void editorsRecordAppearsOnTop();
    void deleteRow_data();
    void deleteRow();
    void deletingTheOnlyRecordLeavesOneEmptyRow();
    void clearAllRows_data();
    void clearAllRows();
    void sortByHeading_data();
    void sortByHeading();
    void memosFollowTheSelectionAndKeepEdits();
    void closeSavesAndKeepsTheBounds();

private:
    // Both lookups dereference m_window, so a test may use them only after creating the window.
    QAction* action(const char* name) { return findControl<QAction>(*m_window, name); }
    QTableView* grid() { return findControl<QTableView>(*m_window, "grid"); }

    std::optional<TestEnvironment> m_env;
    std::unique_ptr<OptionValues> m_options;
    std::unique_ptr<CompletedTasksWindow> m_window;
};

// Runs once, before all tests. The records only read as intended with the day first: 3/1/2024 is
// Wednesday 3 January, not 1 March.
void tst_CompletedTasksWindow::initTestCase()
{
    LocaleFormats formats;
    formats.fix2000(); // d/m/yyyy
    LocaleFormats::setCurrent(formats);
}

// QtTest calls this again for each data row, so no row starts with options or an environment used
// by another.
void tst_CompletedTasksWindow::init()
{
    m_env.emplace(QDateTime(QDate(2024, 1, 4), QTime(9, 0)));
    QVERIFY(m_env->isValid());
    m_options = std::make_unique<OptionValues>();
}

void tst_CompletedTasksWindow::cleanup()
{
    // The window was given the options object, so it goes first; the environment outlasts both.
    m_window.reset();
    m_options.reset();
    m_env.reset();
}

void tst_CompletedTasksWindow::loadsTheFileAndWritesTheHeadings()
{
    writeRecords({kFirst, kSecond});
    m_window = std::make_unique<CompletedTasksWindow>(*m_options);
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Completed Tasks"));
    QCOMPARE(m_window->table().row(0), kHeadings);
    QCOMPARE(rowsOf(m_window->table()), (QList<QStringList>{kFirst, kSecond}));
    m_window->show();
    // The headings are not a model row: the table has 3 rows here, the grid 2.
    QCOMPARE(grid()->model()->rowCount(), 2);
    QCOMPARE(grid()->model()->headerData(5, Qt::Horizontal).toString(), kHeadings[5]);
    QCOMPARE(grid()->columnWidth(0), 70);
    QCOMPARE(grid()->columnWidth(3), 128);
    QCOMPARE(grid()->columnWidth(4), grid()->columnWidth(5));
    QCOMPARE(grid()->verticalHeader()->defaultSectionSize(), 28);
    // Print and the exports wait for the caller to connect them.
    QVERIFY(!m_window->printAction()->isEnabled());
}

// Without a file the table still has headings and one blank record row, hence the count of 2.
// Deleting the last record or clearing all must lead back to the same shape.
void tst_CompletedTasksWindow::missingFileStartsWithOneEmptyRow()
{
    m_window = std::make_unique<CompletedTasksWindow>(*m_options);
    QCOMPARE(m_window->table().rowCount(), 2);
    QCOMPARE(m_window->table().row(0), kHeadings);
    QVERIFY(m_window->table().isRowEmpty(1));
}

// The edit dialog puts its record into the window's table through a pointer while the window is
// hidden. Showing the window again must then bring the grid, the selection and the memos up to
// date.
void tst_CompletedTasksWindow::editorsRecordAppearsOnTop()
{
    writeRecords({kFirst});
    m_window = std::make_unique<CompletedTasksWindow>(*m_options);
    m_window->show();
    m_window->hide();

    FilterState filter;
    TaskStore tasks(filter);
    TaskEditDialog::Request request;
    request.dated = false;
    request.existing = true;
    request.taskDateText = QStringLiteral("Non date task");
    request.category = QStringLiteral("Home");
    request.notes = QStringLiteral("Call Anna\r\n");
    request.completedTasks = &m_window->table();
    TaskEditDialog edit(tasks, filter, request);
    edit.show();
    QTest::mouseClick(findControl<QPushButton>(edit, "btComplete"), Qt::LeftButton);
    QTest::mouseClick(findControl<QPushButton>(edit, "btOK2"), Qt::LeftButton);

    m_window->show();
    QCOMPARE(grid()->model()->rowCount(), 2);
    // Model row 0 is table row 1, and column 3 is "Orig Date", where an undated task has words
    // instead of a date.
    const QModelIndex top = grid()->model()->index(0, 3);
    QCOMPARE(top.data().toString(), QStringLiteral("Non date task"));
    QCOMPARE(m_window->table().row(2), kFirst);
    QCOMPARE(m_window->selectedRow(), 1);
    QCOMPARE(findControl<QPlainTextEdit>(*m_window, "memWhat")->toPlainText(),
             QStringLiteral("Call Anna"));
}

void tst_CompletedTasksWindow::deleteRow_data()
{
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<MessageBoxes::Answer>("answer");
    QTest::addColumn<bool>("deleted");
    QTest::newRow("confirm, yes") << true << MessageBoxes::Answer::Yes << true;
    QTest::newRow("confirm, no") << true << MessageBoxes::Answer::No << false;
    // The prepared answer is No, yet the record must go: with confirmation off nothing is asked,
    // so the answer plays no part.
    QTest::newRow("no confirmation") << false << MessageBoxes::Answer::No << true;
}

void tst_CompletedTasksWindow::deleteRow()
{
    QFETCH(bool, confirm);
    QFETCH(MessageBoxes::Answer, answer);
    QFETCH(bool, deleted);
    m_options->setValue(Opt::Confirm, confirm);
    writeRecords({kFirst, kSecond, kThird});
    m_window = std::make_unique<CompletedTasksWindow>(*m_options);
    m_window->show();
    // Takes a table row, so 2 is kSecond; deleting it must leave kFirst and kThird.
    m_window->selectRow(2);
    m_env->boxes().setNextAnswer(answer);
    action("DeleteRow1")->trigger();

    const QStringList expectedBoxes =
        confirm ? QStringList{"Question: Confirm | Really delete?"} : QStringList{};
    QCOMPARE(m_env->boxes().log(), expectedBoxes);
    const QList<QStringList> expected =
        deleted ? QList<QStringList>{kFirst, kThird} : QList<QStringList>{kFirst, kSecond, kThird};
    QCOMPARE(rowsOf(m_window->table()), expected);
    QCOMPARE(grid()->model()->rowCount(), expected.size());
    QCOMPARE(QKeySequence(Qt::CTRL | Qt::Key_Delete), action("DeleteRow1")->shortcut());
}

// No row is selected by hand, so the action works on the selection the window makes for itself.
void tst_CompletedTasksWindow::deletingTheOnlyRecordLeavesOneEmptyRow()
{
    m_options->setValue(Opt::Confirm, false);
    writeRecords({kFirst});
    m_window = std::make_unique<CompletedTasksWindow>(*m_options);
    m_window->show();
    action("DeleteRow1")->trigger();
    QCOMPARE(m_window->table().rowCount(), 2);
    QVERIFY(m_window->table().isRowEmpty(1));
    QCOMPARE(m_window->table().row(0), kHeadings);
}

void tst_CompletedTasksWindow::clearAllRows_data()
{
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<MessageBoxes::Answer>("answer");
    QTest::newRow("yes") << true << MessageBoxes::Answer::Yes;
    QTest::newRow("no") << true << MessageBoxes::Answer::No;
    // Clearing every record asks whatever the confirmation option says.
    QTest::newRow("no confirmation option, yes") << false << MessageBoxes::Answer::Yes;
}

void tst_CompletedTasksWindow::clearAllRows()
{
    QFETCH(bool, confirm);
    QFETCH(MessageBoxes::Answer, answer);
    m_options->setValue(Opt::Confirm, confirm);
    writeRecords({kFirst, kSecond, kThird});
    m_window = std::make_unique<CompletedTasksWindow>(*m_options);
    m_window->show();
    m_env->boxes().setNextAnswer(answer);
    action("ClearAllRows1")->trigger();
    QCOMPARE(m_env->boxes().log(),
             QStringList{"Question: Confirm | Really clear out ALL completed tasks?"});
    if (answer == MessageBoxes::Answer::Yes) {
        QCOMPARE(m_window->table().rowCount(), 2);
        QVERIFY(m_window->table().isRowEmpty(1));
        // One blank line: the table's 2 rows less the headings.
        QCOMPARE(grid()->model()->rowCount(), 1);
    } else {
        QCOMPARE(rowsOf(m_window->table()), (QList<QStringList>{kFirst, kSecond, kThird}));
    }
    QCOMPARE(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Delete),
             action("ClearAllRows1")->shortcut());
}

void tst_CompletedTasksWindow::sortByHeading_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QList<QStringList>>("expected");
    // Dates as dates: 10/1 after 9/1 although "10" sorts before "9" as text.
    const QStringList tenth{"10/1/2024", "07:00", "Work", "Sat 6/1/2024", "Late\r\n", ""};
    // As text the order would start 1/1, 10/1, 2/1; as dates it is 1, 2, 3 and 10 January.
    QTest::newRow("Comp Date") << 0 << QList<QStringList>{kSecond, kThird, kFirst, tenth};
    // The two Work records tie. The file has tenth before kFirst, and the sort must keep that
    // order.
    QTest::newRow("Category") << 2 << QList<QStringList>{kThird, kSecond, tenth, kFirst};
    // Texts without a date ("To-do task", "Non date task") first, in their order.
    QTest::newRow("Orig Date") << 3 << QList<QStringList>{kSecond, kThird, kFirst, tenth};
}

void tst_CompletedTasksWindow::sortByHeading()
{
    QFETCH(int, column);
    QFETCH(QList<QStringList>, expected);
    const QStringList tenth{"10/1/2024", "07:00", "Work", "Sat 6/1/2024", "Late\r\n", ""};
    writeRecords({tenth, kFirst, kSecond, kThird});
    m_window = std::make_unique<CompletedTasksWindow>(*m_options);
    m_window->show();
    // The header takes mouse events through its viewport. The section position is its left edge
    // there, and 5 pixels more lands inside the column.
    QTest::mouseClick(grid()->horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(grid()->horizontalHeader()->sectionViewportPosition(column) + 5, 5));
    QCOMPARE(rowsOf(m_window->table()), expected);
}

void tst_CompletedTasksWindow::memosFollowTheSelectionAndKeepEdits()
{
    writeRecords({kFirst, kSecond});
    m_window = std::make_unique<CompletedTasksWindow>(*m_options);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    auto* what = findControl<QPlainTextEdit>(*m_window, "memWhat");
    auto* notes = findControl<QPlainTextEdit>(*m_window, "memPurpose");
    QCOMPARE(what->toPlainText(), QStringLiteral("Report"));
    QCOMPARE(notes->toPlainText(), QStringLiteral("sent"));

    // An edit of the completion notes, then a click on another row: the edit stays with the
    // row that was selected before the click.
    notes->setFocus();
    // With everything selected, the typed text replaces "sent" instead of being added to it.
    notes->selectAll();
    QTest::keyClicks(notes, QStringLiteral("sent on time"));
    const QRect second = grid()->visualRect(grid()->model()->index(1, 0));
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, second.center());
    QCOMPARE(m_window->selectedRow(), 2);
    // The column comes first, then the row. The typed text had no line break, but the stored one
    // must end in one.
    QCOMPARE(m_window->table().cell(5, 1), QStringLiteral("sent on time\r\n"));
    // The memo that was not edited must go back unchanged, without gaining a second line break.
    QCOMPARE(m_window->table().cell(4, 1), QStringLiteral("Report\r\n"));
    QCOMPARE(what->toPlainText(), QStringLiteral("Paint"));
    QCOMPARE(notes->toPlainText(), QString());
}

void tst_CompletedTasksWindow::closeSavesAndKeepsTheBounds()
{
    writeRecords({kFirst, kSecond});
    m_window = std::make_unique<CompletedTasksWindow>(*m_options);
    m_window->show();
    m_options->setValue(Opt::Confirm, false);
    // Removes the first record, which is selected without the test's help, so only kSecond is left
    // to save.
    action("DeleteRow1")->trigger();
    m_window->resize(700, 500);
    action("Close1")->trigger();
    QVERIFY(!m_window->isVisible());
    QCOMPARE(rowsOf(onDisk()), (QList<QStringList>{kSecond}));
    // The file began with other headings, so the window's own must have been written along with
    // the records.
    QCOMPARE(onDisk().row(0), kHeadings);

    // The size must already be restored by the constructor, as this second window is never shown.
    CompletedTasksWindow again(*m_options);
    QCOMPARE(again.size(), QSize(700, 500));
}

// Supplies main() for this test program. The moc include after it is needed because a class with
// Q_OBJECT is defined in a source file.
QTEST_MAIN(tst_CompletedTasksWindow)
#include "tst_CompletedTasksWindow.moc"
