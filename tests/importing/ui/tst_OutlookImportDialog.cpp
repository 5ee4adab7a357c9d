/*
 * Drives the import dialog through its controls: the tests build it on a fresh task store, tick
 * boxes, hand it a file, press Start, and compare the labels, the logged message boxes and the
 * saved grid files. The clock stands at 15 December 2026, which is also the dialog's default start
 * date, so the generated events of 20 December pass the date limit. Input is either generated into
 * the environment's home folder or taken from a fixture. Controls are looked up by object name, so
 * renaming one in the dialog breaks these tests. Results are checked twice, in the store in memory
 * and by reading the saved files back.
 */
#include "importing/ui/OutlookImportDialog.h"
#include "platform/LocaleFormats.h"
#include "platform/ProgramFolder.h"
#include "store/CategoryFile.h"
#include "store/FilterState.h"
#include "store/GridFile.h"
#include "store/TaskStore.h"
#include "support/FindControl.h"
#include "support/TestEnvironment.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {
// An iCalendar file of n events on 20 December 2026 and one VTODO.
QString writeCalendar(const QString& path, int n)
{
    QByteArray text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:test\r\n";
    // The UIDs run from 0 to n-1, so the events count as different entries although they share one
    // start time.
    for (int i = 0; i < n; ++i)
        text += "BEGIN:VEVENT\r\nUID:" + QByteArray::number(i) +
                "\r\nDTSTART:20261220T090000\r\nSUMMARY:Event " + QByteArray::number(i) +
                "\r\nEND:VEVENT\r\n";
    text += "BEGIN:VTODO\r\nUID:t\r\nSUMMARY:Call back\r\nSTATUS:COMPLETED\r\nEND:VTODO\r\n";
    text += "END:VCALENDAR\r\n";
    // The file object closes when the function returns, which flushes the text before the dialog
    // opens the path.
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(text);
    return path;
}

// Reads a saved grid back into a table of its own, so the count shows what reached the disk, not
// what the store holds. The column count has to fit the file: 6 for the tasks, 3 for the to-do
// list.
int savedRows(const QString& path, int columns)
{
    GridTable table(columns, 2);
    GridFile::LoadGridFile(table, path);
    int rows = 0;
    // Row 0 is the heading. Blank rows add nothing, so a table with just an empty row below its
    // heading counts as 0.
    for (int r = 1; r < table.rowCount(); ++r)
        rows += table.isRowEmpty(r) ? 0 : 1;
    return rows;
}
// Flattens the rows below the heading to one string each, so that two states of the store compare
// in a single step, row order included.
QStringList rowsOf(const GridTable& table)
{
    QStringList rows;
    for (int r = 1; r < table.rowCount(); ++r)
        rows << table.row(r).join(QLatin1Char('|'));
    return rows;
}
} // namespace

class tst_OutlookImportDialog final : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestEnvironment> m_env;
    // Declared before the store that is built on it, so it outlives the store. init() does not
    // renew it: one filter state serves all the tests.
    FilterState m_filter;
    std::unique_ptr<TaskStore> m_tasks;

private Q_SLOTS:
    void init()
    {
        m_env = std::make_unique<TestEnvironment>(QDateTime(QDate(2026, 12, 15), QTime(10, 0)));
        // The formats are set globally. The default-constructed ones keep the results independent
        // of the machine's locale.
        LocaleFormats::setCurrent(LocaleFormats());
        m_tasks = std::make_unique<TaskStore>(m_filter);
    }
    void cleanup()
    {
        // The reverse of init(): the store goes while the environment it was created in still
        // stands.
        m_tasks.reset();
        m_env.reset();
    }

    // The controls on showing: texts, today in dtAfter, the categories, empty status lines.
    void showing()
    {
        // The list has to be on disk before the dialog is constructed.
        CategoryFile::write(CategoryFile::listPath(),
                            {QStringLiteral("Work"), QStringLiteral("Home")});
        OutlookImportDialog dialog(*m_tasks, 1);
        dialog.show();
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Outlook Import"));
        QCOMPARE(findControl<QLabel>(dialog, "lblTitle")->text(),
                 QStringLiteral("Import from Outlook"));
        QVERIFY(findControl<QLabel>(dialog, "Label1")
                    ->text()
                    .startsWith(QStringLiteral(
                        "Import the calendar and task list into Orvenda from Outlook.  ")));
        QCOMPARE(findControl<QCheckBox>(dialog, "cbTasks")->text(),
                 QStringLiteral("Include Daily Calendar Events"));
        QVERIFY(findControl<QCheckBox>(dialog, "cbTasks")->isChecked());
        QCOMPARE(findControl<QCheckBox>(dialog, "cbTodo")->text(),
                 QStringLiteral("Include To-do's"));
        QCOMPARE(findControl<QLabel>(dialog, "Label3")->text(),
                 QStringLiteral("On or after this date:"));
        QCOMPARE(findControl<QDateEdit>(dialog, "dtAfter")->date(), QDate(2026, 12, 15));
        auto* category = findControl<QComboBox>(dialog, "cbCategory");
        QCOMPARE(category->count(), 2);
        // "Work" comes first although "Home" would sort before it: the box keeps the order of the
        // file.
        QCOMPARE(category->currentText(), QStringLiteral("Work"));
        QCOMPARE(category->maxVisibleItems(), 12);
        // The box takes typed categories as well as listed ones, up to 20 characters.
        QVERIFY(category->isEditable());
        QCOMPARE(category->lineEdit()->maxLength(), 20);
        QVERIFY(findControl<QLabel>(dialog, "lblStatus")->text().isEmpty());
        QVERIFY(findControl<QLabel>(dialog, "lblStatusTodo")->text().isEmpty());
        QCOMPARE(findControl<QPushButton>(dialog, "btStart")->text(), QStringLiteral("Start"));
        QCOMPARE(findControl<QPushButton>(dialog, "btCancel")->text(), QStringLiteral("Cancel"));

        // Without calendar events the start date has no use, so unticking hides both the date and
        // its label.
        findControl<QCheckBox>(dialog, "cbTasks")->setChecked(false);
        QVERIFY(!findControl<QDateEdit>(dialog, "dtAfter")->isVisible());
        QVERIFY(!findControl<QLabel>(dialog, "Label3")->isVisible());
    }

    // A missing category list gives an empty list, without an error.
    void missingCategoryFile()
    {
        // The environment is fresh and nothing wrote a category list, so the file does not exist
        // here.
        OutlookImportDialog dialog(*m_tasks, 1);
        dialog.show();
        QCOMPARE(findControl<QComboBox>(dialog, "cbCategory")->count(), 0);
        QVERIFY(m_env->boxes().log().isEmpty());
    }

    // Start with both boxes unticked gives exactly one error and stays enabled, so the user can
    // tick a box and press it again. This differs from connectError(), where Start is used up.
    void nothingChecked()
    {
        OutlookImportDialog dialog(*m_tasks, 1);
        dialog.show();
        findControl<QCheckBox>(dialog, "cbTasks")->setChecked(false);
        findControl<QCheckBox>(dialog, "cbTodo")->setChecked(false);
        findControl<QPushButton>(dialog, "btStart")->click();
        QCOMPARE(m_env->boxes().log(),
                 QStringList({QStringLiteral("Error: You must check one of the options")}));
        QVERIFY(findControl<QPushButton>(dialog, "btStart")->isEnabled());
    }

    void connectError_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("no file") << QString() << QByteArray();
        // The name has the calendar extension but the bytes begin a PNG picture, so a check by
        // extension alone would let the file through.
        QTest::newRow("a picture")
            << QStringLiteral("holiday.ics") << QByteArray("\x89PNG\r\n\x1a\n");
    }

    // No file, or one that is neither kind: the connect error naming it, nothing imported,
    // and Start stays used.
    void connectError()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QString path;
        // For the row without a name the path stays empty, and the dialog is given an empty file
        // name.
        if (!name.isEmpty()) {
            path = m_env->homeFile(name);
            // The inner block closes the file before the dialog reads it.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        OutlookImportDialog dialog(*m_tasks, 1);
        dialog.show();
        dialog.setFileName(path);
        findControl<QPushButton>(dialog, "btStart")->click();
        // The expected text comes from the dialog's own function, so this proves when the message
        // shows. The check below covers its wording.
        QCOMPARE(m_env->boxes().log(), QStringList({QStringLiteral("Error: ") +
                                                    OutlookImportDialog::connectError(path)}));
        // The quotation mark directly before the name also shows that the message leaves out the
        // folder.
        if (!name.isEmpty())
            QVERIFY(OutlookImportDialog::connectError(path).contains(
                QStringLiteral("\"holiday.ics\"")));
        QVERIFY(!findControl<QPushButton>(dialog, "btStart")->isEnabled());
        QVERIFY(!dialog.importRan());
        // The environment is new for this run, so either file would exist only if the import had
        // saved it.
        QVERIFY(!QFile::exists(m_tasks->storePath()));
        QVERIFY(!QFile::exists(m_tasks->nondayPath()));
    }

    // An import shows its results and saves both files; Start is used up.
    void imports()
    {
        CategoryFile::write(CategoryFile::listPath(), {QStringLiteral("Imported")});
        OutlookImportDialog dialog(*m_tasks, 1);
        dialog.show();
        dialog.setFileName(writeCalendar(m_env->homeFile(QStringLiteral("other.ics")), 5));
        findControl<QPushButton>(dialog, "btStart")->click();
        QVERIFY(m_env->boxes().log().isEmpty());
        QCOMPARE(findControl<QLabel>(dialog, "lblStatus")->text(), QStringLiteral("Items added 5"));
        QCOMPARE(findControl<QLabel>(dialog, "lblStatusTodo")->text(),
                 QStringLiteral("Todos added 1"));
        QVERIFY(!findControl<QPushButton>(dialog, "btStart")->isEnabled());
        // A finished import leaves the dialog open, so the counts can be read. A cancelled one
        // closes it.
        QVERIFY(dialog.isVisible());
        QCOMPARE(savedRows(m_tasks->storePath(), 6), 5);
        QCOMPARE(savedRows(m_tasks->nondayPath(), 3), 1);
        // Cells are addressed by column, then row: this is the category of the first task. The
        // sole listed category was preselected and is passed on to the imported tasks.
        QCOMPARE(m_tasks->store().cell(2, 1), QStringLiteral("Imported"));
    }

    // Cancel during the import stops it at the next item: what was added is kept and saved,
    // and the dialog closes.
    void cancelDuringImport()
    {
        OutlookImportDialog dialog(*m_tasks, 1);
        dialog.show();
        dialog.setFileName(writeCalendar(m_env->homeFile(QStringLiteral("long.ics")), 400));
        auto* status = findControl<QLabel>(dialog, "lblStatus");
        auto* cancel = findControl<QPushButton>(dialog, "btCancel");
        QTimer watcher;
        // An interval of zero fires on every pass of the event loop. The import runs inside the
        // click on Start, so the watcher gets its turn only because the dialog processes events
        // while it works.
        watcher.setInterval(0);
        connect(&watcher, &QTimer::timeout, this, [&] {
            if (status->text() == QLatin1String("Working on 20 of 400"))
                cancel->click();
        });
        watcher.start();
        // This call returns after the import has ended, with the click on Cancel nested inside it.
        findControl<QPushButton>(dialog, "btStart")->click();
        watcher.stop();
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(dialog.importRan());
        const int added = dialog.calendarAdded();
        // Cancel is pressed while item 20 is in work, so at least 19 are done. The upper bound
        // asks just that the import stopped before the end, because the exact item depends on when
        // events are processed.
        QVERIFY2(added >= 19 && added < 400, qPrintable(QString::number(added)));
        QCOMPARE(m_tasks->store().rowCount() - 1, added);
        QCOMPARE(savedRows(m_tasks->storePath(), 6), added);
        // The to-do import did not start.
        QCOMPARE(dialog.todosAdded(), 0);
    }

    // Through the window: a series becomes its dated tasks, a whole-day event a task without
    // a time, and the same file imported again (in a new showing) doubles nothing.
    void iCalendarSeriesImportedTwice()
    {
        QStringList first;
        // Both rounds share the store and differ in the dialog, so the second one has to recognise
        // the entries from the stored tasks.
        for (int round = 0; round < 2; ++round) {
            OutlookImportDialog dialog(*m_tasks, 1);
            dialog.show();
            // An earlier limit than the default of 15 December 2026. It has to be set before
            // Start.
            findControl<QDateEdit>(dialog, "dtAfter")->setDate(QDate(2026, 3, 1));
            dialog.setFileName(fixture(QStringLiteral("importing/weekly_series.ics")));
            findControl<QPushButton>(dialog, "btStart")->click();
            // The log is not cleared between the rounds, so the second check covers both.
            QVERIFY2(m_env->boxes().log().isEmpty(), qPrintable(m_env->boxes().log().join('\n')));
            QCOMPARE(findControl<QLabel>(dialog, "lblStatus")->text(),
                     round == 0 ? QStringLiteral("Items added 11")
                                : QStringLiteral("Items added 0, 11 unchanged"));
            if (round == 0)
                first = rowsOf(m_tasks->store());
        }
        QCOMPARE(rowsOf(m_tasks->store()), first);
        QCOMPARE(savedRows(m_tasks->storePath(), 6), 11);
        QCOMPARE(savedRows(m_tasks->nondayPath(), 3), 1);
        // The trip of three whole days: three tasks without a time.
        int untimed = 0;
        // Column 3 holds the text and column 1 the time. The condition counts as 0 or 1, so the
        // sum is the number of matching rows.
        for (int r = 1; r < m_tasks->store().rowCount(); ++r)
            untimed += m_tasks->store().cell(3, r) == QLatin1String("Trip to the coast") &&
                       m_tasks->store().cell(1, r).isEmpty();
        QCOMPARE(untimed, 3);
    }
};

// Widgets need a full QApplication, which this macro creates. The moc file is included because the
// Q_OBJECT class is defined in a source file.
QTEST_MAIN(tst_OutlookImportDialog)
#include "tst_OutlookImportDialog.moc"
