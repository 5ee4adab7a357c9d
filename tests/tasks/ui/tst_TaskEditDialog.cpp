/*
 * Runs the task editor through its two pages, the notes page and the completion page, and checks
 * what it hands back and what it writes itself. Each test describes a task in a request, gets an
 * editor from makeDialog() or makeEditor(), works its controls and then reads the controls, the
 * message log and the files in the test's home folder. Editors are shown without blocking, but the
 * dialogs they open do block, so whenOpen() must be armed before the action that opens one. A
 * fixed clock and a small fake dictionary make the results repeatable, and both are set before an
 * editor is built.
 */
#include "platform/Clock.h"
#include "platform/DateSerial.h"
#include "platform/LocaleFormats.h"
#include "platform/MessageBoxes.h"
#include "platform/SettingsStore.h"
#include "settings/Options.h"
#include "store/CategoryFile.h"
#include "store/FilterState.h"
#include "store/GridFile.h"
#include "store/StoreTables.h"
#include "store/TaskStore.h"
#include "support/FindControl.h"
#include "support/TestEnvironment.h"
#include "tasks/SpellChecker.h"
#include "tasks/ui/NotesEdit.h"
#include "tasks/ui/RecurrenceDialog.h"
#include "tasks/ui/RescheduleDialog.h"
#include "tasks/ui/SpellCheckDialog.h"
#include "tasks/ui/TaskEditDialog.h"
#include "widgets/LocaleDateEdit.h"
#include "widgets/ShadowLabel.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimeEdit>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

QDate day(const char* iso)
{
    return QDate::fromString(QLatin1String(iso), Qt::ISODate);
}

// Knows a few words and the better spelling of a few others.
class FakeChecker final : public SpellChecker
{
public:
    bool isCorrect(const QString& word) const override
    {
        // The match is case-sensitive. "cot" and "dog" are missing from the list although they are
        // offered as replacements, and the spelling tests expect the check to move on without
        // stopping at a word it has just put in.
        return QStringList{"the", "sat", "on", "mat", "Done", "Notes"}.contains(word);
    }
    QStringList suggestions(const QString& word) const override
    {
        static const QHash<QString, QString> better{{"cat", "cot"}, {"teh", "the"}, {"dga", "dog"}};
        // For a word without an entry value() returns an empty string, so the result is a list
        // with one empty suggestion and not an empty list.
        return {better.value(word)};
    }
    // Nothing is remembered, so a word added in one check would still be reported in the next.
    void addWord(const QString&) override {}
};

// Acts on the modal dialog of type T once its exec() runs.
template <typename T> void whenOpen(std::function<void(T*)> action)
{
    // A blocking dialog does not return to the test, so the action is queued and runs from the
    // dialog's own event loop. Call this before the click or trigger that opens the dialog.
    // Whatever the action captures by reference must live until then, which holds for locals of a
    // test because the opening call returns only after the dialog has closed.
    QTimer::singleShot(0, qApp, [action] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            // The cast gives null for windows of other types, and the visibility check passes over
            // a dialog that has been built but not shown. Returning after the first match makes
            // the action run once.
            if (auto* dialog = qobject_cast<T*>(widget); dialog && dialog->isVisible()) {
                action(dialog);
                return;
            }
        }
        // The dialog is not up yet, so the search is queued again for the next turn of the event
        // loop. If it never opens, the action never runs, and a test notices by the values left
        // unset.
        whenOpen<T>(action);
    });
}

GridTable loadFile(const QString& path)
{
    GridTable table;
    GridFile::LoadGridFile(table, path);
    return table;
}

// The data rows of the store file as "date|time|category|notes|done|alarm", dates ISO.
QStringList storeRows(const QString& path)
{
    const GridTable store = loadFile(path);
    QStringList rows;
    // Row 0 holds the headings. Rows with an empty key are passed over, because a store without
    // tasks still keeps one blank row.
    for (int r = 1; r < store.rowCount(); ++r) {
        QStringList cells = store.row(r);
        if (cells.constFirst().isEmpty())
            continue;
        // Every copy has the sequence number 100; another key is shown as it is.
        if (cells.constFirst().endsWith(QLatin1String(".100")))
            cells.first() = DateSerial::toDate(KeyDate(cells.constFirst())).toString(Qt::ISODate);
        // For example, a copy made for 29 February 2008 reads "2008-02-29|10:15|Work|Pay
        // rent\r\n|No|Yes": not done, alarm on. The line break belongs to the notes cell.
        rows.append(cells.join(QLatin1Char('|')));
    }
    return rows;
}

QStringList menuTexts(QMenu* menu)
{
    QStringList out;
    // A separator has an empty text and appears in the result as "", and the ampersands of the
    // shortcuts are kept. The expected menus are written the same way.
    for (QAction* action : menu->actions())
        out.append(action->text());
    return out;
}

} // namespace

class tst_TaskEditDialog final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void creationDefaults();
    void showStates_data();
    void showStates();
    void typingOffersRepeat_data();
    void typingOffersRepeat();
    void captionLosesLineBreaks();

    void blankNotesRefused_data();
    void blankNotesRefused();
    void notesOfBlanksAreAccepted_data();
    void notesOfBlanksAreAccepted();
    void okHandsTheTaskBack();
    void categoryList_data();
    void categoryList();

    void completionPutsRecordOnTop_data();
    void completionPutsRecordOnTop();
    void completionIntoTheWindowsTable();
    void completionCancelReturns();
    void completionDateButtons();

    void repeatThenCancelStillStores_data();
    void repeatThenCancelStillStores();
    void repeatAnnually_data();
    void repeatAnnually();
    void reschedule_data();
    void reschedule();

    void focusReturnsAfterADialog();
    void escapeMovesToCancel();
    void contextMenu();
    void spellingButtons_data();
    void spellingButtons();
    void spellCheck_data();
    void spellCheck();

private:
    // A dialog for the request, not yet shown.
    TaskEditDialog* makeDialog(const TaskEditDialog::Request& request);
    TaskEditDialog* makeEditor(bool dated, bool existing, const QString& notes,
                               GridTable* completedTasks = nullptr);
    // The lookup goes through m_edit, so an editor must have been made first. creationDefaults()
    // builds its own dialog and calls findControl() directly.
    template <typename T> T* control(const char* name) const
    {
        return findControl<T>(*m_edit.get(), name);
    }
    QString homeFile(const char* name) const { return m_env->homeFile(QLatin1String(name)); }
    // The log belongs to the environment, which is new for each test, so it holds the boxes of the
    // current test or data row alone.
    QStringList boxes() { return m_env->boxes().log(); }

    // The editor is built with references to the store and the filter, and the store with one to
    // the filter. This order, with the editor last, lets it be destroyed before they are.
    std::optional<TestEnvironment> m_env;
    std::unique_ptr<FilterState> m_filter;
    std::unique_ptr<TaskStore> m_tasks;
    std::unique_ptr<TaskEditDialog> m_edit;
};

void tst_TaskEditDialog::initTestCase()
{
    LocaleFormats formats;
    formats.fix2000(); // d/m/yyyy, hh:nn
    LocaleFormats::setCurrent(formats);
}

void tst_TaskEditDialog::init()
{
    // The factory is set before an editor exists, because whether a dictionary is found decides if
    // the spelling buttons are shown.
    SpellChecker::setFactory([] { return std::make_unique<FakeChecker>(); });
    // The 42 seconds are there on purpose: creationDefaults() expects a time of exactly 09:00, so
    // the editor has to drop them.
    m_env.emplace(QDateTime(day("2024-01-02"), QTime(9, 0, 42)));
    QVERIFY(m_env->isValid());
    m_filter = std::make_unique<FilterState>();
    m_tasks = std::make_unique<TaskStore>(*m_filter);
}

void tst_TaskEditDialog::cleanup()
{
    m_edit.reset();
    m_tasks.reset();
    m_filter.reset();
    m_env.reset();
    // The factory is shared by the whole program, not held by the fixture, so it is emptied here
    // and set afresh by init(). This also undoes the replacement made in spellingButtons().
    SpellChecker::setFactory({});
}

TaskEditDialog* tst_TaskEditDialog::makeDialog(const TaskEditDialog::Request& request)
{
    // The fixture owns the dialog and the returned pointer is only borrowed. It becomes invalid
    // when another editor is made or cleanup() runs.
    m_edit = std::make_unique<TaskEditDialog>(*m_tasks, *m_filter, request);
    return m_edit.get();
}

// An editor as the main window sets it up for a task of the selected date 29 February 2008
// (or a to-do task), shown without blocking.
TaskEditDialog* tst_TaskEditDialog::makeEditor(bool dated, bool existing, const QString& notes,
                                               GridTable* completedTasks)
{
    TaskEditDialog::Request request;
    request.dated = dated;
    request.existing = existing;
    // A leap day far from the clock's 2024. It shows how yearly copies treat 29 February, and a
    // result that took today's date in place of the task's would stand out.
    request.selectedDate = day("2008-02-29");
    // An undated task is called "To-do task" while new and "Non date task" once it exists. The
    // completion record takes over this text as its original date.
    request.taskDateText =
        dated ? QStringLiteral("Fri 29/2/2008")
              : (existing ? QStringLiteral("Non date task") : QStringLiteral("To-do task"));
    request.time = QTime(10, 15);
    request.category = QStringLiteral("Work");
    request.alarm = true;
    request.notes = notes;
    request.completedTasks = completedTasks;
    // show() returns at once, unlike exec(), so the test can work the controls. Until the dialog
    // is closed, result() has its initial value, which equals Rejected.
    makeDialog(request)->show();
    return m_edit.get();
}

void tst_TaskEditDialog::creationDefaults()
{
    SettingsStore settings;
    QVERIFY(write(settings, Opt::Category, QStringLiteral("Home")));
    // The names are out of order and differ in case, to show that the list is sorted without
    // regard to case: Garden, home, work.
    CategoryFile::write(homeFile("category.xxx"), {"work", "Garden", "home"});

    TaskEditDialog::Request request;
    request.dated = true;
    // A local dialog, destroyed at the end of this test and so before cleanup() removes the store
    // and the filter it refers to.
    TaskEditDialog edit(*m_tasks, *m_filter, request);
    QCOMPARE(edit.windowTitle(), QStringLiteral("Edit Task"));
    QCOMPARE(findControl<ShadowLabel>(edit, "lblTitle")->text(), QStringLiteral("To-do Tasks"));
    QCOMPARE(findControl<QComboBox>(edit, "cbCategory")->currentText(), QStringLiteral("Home"));
    QCOMPARE(findControl<QTimeEdit>(edit, "dtTime")->time(), QTime(9, 0));
    QCOMPARE(findControl<LocaleDateEdit>(edit, "dtComplete")->date(), day("2024-01-02"));
    QVERIFY(!edit.request().existing);
    QVERIFY(!findControl<QCheckBox>(edit, "cbDone")->isChecked());

    edit.show();
    QVERIFY(!findControl<QCheckBox>(edit, "cbDone")->isVisible());
    QVERIFY(findControl<QWidget>(edit, "pnlMain")->isVisible());
    QVERIFY(!findControl<QWidget>(edit, "pnlComplete")->isVisible());
    QVERIFY(!findControl<QPushButton>(edit, "btOK2")->isEnabled());
    QCOMPARE(edit.editedTask().rescheduleDate, edit.request().selectedDate);
    QCOMPARE(findControl<QTimeEdit>(edit, "dtTime")->displayFormat(), QStringLiteral("HH:mm"));
    QStringList items;
    for (int i = 0; i < findControl<QComboBox>(edit, "cbCategory")->count(); ++i)
        items << findControl<QComboBox>(edit, "cbCategory")->itemText(i);
    QCOMPARE(items, (QStringList{"Garden", "home", "work"}));
    // The preset "Home" keeps its spelling even though the loaded list contains "home".
    QCOMPARE(findControl<QComboBox>(edit, "cbCategory")->currentText(), QStringLiteral("Home"));
    // The dialog is asked for its own focus widget, which is known even when the window is not
    // active. QApplication::focusWidget() would need an active window.
    QCOMPARE(edit.focusWidget(), findControl<QTimeEdit>(edit, "dtTime"));
    // A category of the full 20 characters is shown whole.
    const QLineEdit* category = findControl<QComboBox>(edit, "cbCategory")->lineEdit();
    QVERIFY(category->width() >=
            category->fontMetrics().horizontalAdvance(QString(20, QLatin1Char('0'))));
}

void tst_TaskEditDialog::showStates_data()
{
    QTest::addColumn<bool>("dated");
    QTest::addColumn<bool>("existing");
    QTest::addColumn<bool>("done");
    QTest::addColumn<bool>("repeat");
    QTest::addColumn<bool>("reschedule");
    QTest::addColumn<bool>("complete");
    QTest::addColumn<QString>("status");

    const QString open = QStringLiteral("Task is not yet completed");
    // Repeat and Reschedule show for a dated task that exists and is not done, and Mark complete
    // for any of these tasks that is not done. A new dated task gets Repeat later, once something
    // is typed.
    QTest::newRow("new dated") << true << false << false << false << false << true << open;
    QTest::newRow("existing dated") << true << true << false << true << true << true << open;
    QTest::newRow("existing dated done")
        << true << true << true << false << false << false << QStringLiteral("Completed Task");
    QTest::newRow("new to-do") << false << false << false << false << false << true << open;
    QTest::newRow("existing to-do") << false << true << false << false << false << true << open;
}

void tst_TaskEditDialog::showStates()
{
    QFETCH(bool, dated);
    QFETCH(bool, existing);
    QFETCH(bool, done);

    TaskEditDialog::Request request;
    request.dated = dated;
    request.existing = existing;
    request.done = done;
    makeDialog(request)->show();

    // QTEST compares the value with the column of that name in the current data row, so these
    // columns need no QFETCH.
    QTEST(control<QPushButton>("btRepeat")->isVisible(), "repeat");
    QTEST(control<QPushButton>("btReschedule")->isVisible(), "reschedule");
    QTEST(control<QPushButton>("btComplete")->isVisible(), "complete");
    QTEST(control<ShadowLabel>("lblComplete")->text(), "status");
    QCOMPARE(control<ShadowLabel>("lblComplete")->font(), control<ShadowLabel>("lblTitle")->font());
}

void tst_TaskEditDialog::typingOffersRepeat_data()
{
    QTest::addColumn<bool>("dated");
    QTest::addColumn<int>("key"); // 0: the text "Buy"
    QTest::addColumn<bool>("repeat");
    QTest::addColumn<bool>("complete");

    QTest::newRow("dated") << true << 0 << true << true;
    QTest::newRow("to-do") << false << 0 << false << true;
    // Enter counts as typing because it puts a line break into the notes.
    QTest::newRow("Enter") << true << int(Qt::Key_Return) << true << true;
    // Passing through the notes types nothing.
    QTest::newRow("Tab on") << true << int(Qt::Key_Tab) << false << false;
    QTest::newRow("arrow") << true << int(Qt::Key_Down) << false << false;
    QTest::newRow("Shift") << true << int(Qt::Key_Shift) << false << false;
}

void tst_TaskEditDialog::typingOffersRepeat()
{
    QFETCH(bool, dated);
    QFETCH(int, key);
    makeEditor(dated, false, QString());
    // With no notes yet, a new task cannot be completed. The button is there but disabled until a
    // key changes the text.
    QVERIFY(!control<QPushButton>("btComplete")->isEnabled());

    if (key == 0)
        QTest::keyClicks(control<NotesEdit>("memMain"), QStringLiteral("Buy"));
    else
        QTest::keyClick(control<NotesEdit>("memMain"), Qt::Key(key));
    QTEST(control<QPushButton>("btRepeat")->isVisible(), "repeat");
    QVERIFY(!control<QPushButton>("btReschedule")->isVisible());
    QTEST(control<QPushButton>("btComplete")->isEnabled(), "complete");
    // OK is enabled in all rows, even when nothing was typed; blank notes are refused when it is
    // pressed.
    QVERIFY(control<QPushButton>("btOK")->isEnabled());
}

void tst_TaskEditDialog::captionLosesLineBreaks()
{
    TaskEditDialog::Request request;
    // The line break is removed and no space takes its place, so the two words run together in the
    // expected caption.
    request.windowTitle = QStringLiteral("Task: Call\r\nAnna ...");
    makeDialog(request)->show();
    QCOMPARE(m_edit->windowTitle(), QStringLiteral("Task: CallAnna ..."));
}

void tst_TaskEditDialog::blankNotesRefused_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("OK") << "OK";
    QTest::newRow("Mark complete") << "Mark complete";
    QTest::newRow("Repeat") << "Repeat";
    QTest::newRow("Repeat annually") << "Repeat annually";
}

void tst_TaskEditDialog::blankNotesRefused()
{
    QFETCH(QString, path);
    // An existing task is used because its commands can be reached with empty notes. A new one
    // would have Mark complete disabled.
    makeEditor(true, true, QString());
    // The focus starts elsewhere, so finding it in the notes afterwards shows that the refusal
    // moved it there.
    control<QPushButton>("btCancel")->setFocus();

    if (path == QLatin1String("OK"))
        QTest::mouseClick(control<QPushButton>("btOK"), Qt::LeftButton);
    else if (path == QLatin1String("Mark complete"))
        QTest::mouseClick(control<QPushButton>("btComplete"), Qt::LeftButton);
    else if (path == QLatin1String("Repeat"))
        control<QAction>("Repeat1")->trigger();
    else
        control<QAction>("RepeatAnnually1")->trigger();

    QCOMPARE(boxes(), QStringList{QStringLiteral("Error: The Notes are blank!")});
    QVERIFY(m_edit->isVisible());
    QCOMPARE(m_edit->result(), int(QDialog::Rejected));
    QCOMPARE(control<QStackedWidget>("pages")->currentWidget(), control<QWidget>("pnlMain"));
    QCOMPARE(m_edit->focusWidget(), control<NotesEdit>("memMain"));
    // The notes are checked before anything is saved: neither a task nor the category "Work" has
    // reached a file, and the store still has just its headings and one blank row.
    QVERIFY(!QFile::exists(homeFile("grid.grd")));
    QVERIFY(!QFile::exists(homeFile("category.xxx")));
    QCOMPARE(m_tasks->store().rowCount(), 2);
}

void tst_TaskEditDialog::notesOfBlanksAreAccepted_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("stored");
    // Only notes with no characters at all count as blank. A single space is accepted and stored
    // with a closing line break, while a lone line break is stored as it is, without a second one.
    QTest::newRow("a space") << int(Qt::Key_Space) << " \r\n";
    QTest::newRow("a line break") << int(Qt::Key_Return) << "\r\n";
}

void tst_TaskEditDialog::notesOfBlanksAreAccepted()
{
    QFETCH(int, key);
    makeEditor(true, false, QString());
    QTest::keyClick(control<NotesEdit>("memMain"), Qt::Key(key));
    QTest::mouseClick(control<QPushButton>("btOK"), Qt::LeftButton);
    QVERIFY(boxes().isEmpty());
    QCOMPARE(m_edit->result(), int(QDialog::Accepted));
    QTEST(control<NotesEdit>("memMain")->storedText(), "stored");
}

void tst_TaskEditDialog::okHandsTheTaskBack()
{
    makeEditor(true, true, QStringLiteral("Water the roses\r\nand the pots\r\n"));
    control<QComboBox>("cbCategory")->setEditText(QStringLiteral("Garden"));
    QTest::mouseClick(control<QPushButton>("btOK"), Qt::LeftButton);

    QVERIFY(!m_edit->isVisible());
    QCOMPARE(m_edit->result(), int(QDialog::Accepted));
    // OK hides the dialog without destroying it, and its controls keep their values. That is how
    // the result is read after closing.
    QCOMPARE(control<QTimeEdit>("dtTime")->time(), QTime(10, 15));
    QCOMPARE(control<QComboBox>("cbCategory")->currentText(), QStringLiteral("Garden"));
    QCOMPARE(control<NotesEdit>("memMain")->storedText(),
             QStringLiteral("Water the roses\r\nand the pots\r\n"));
    QVERIFY(!control<QCheckBox>("cbDone")->isChecked());
    QVERIFY(control<QCheckBox>("cbAlarm")->isChecked());
    QCOMPARE(m_edit->editedTask().rescheduleDate, day("2008-02-29"));
    // The dialog itself stored nothing but the category.
    QVERIFY(!QFile::exists(homeFile("grid.grd")));
    QVERIFY(!QFile::exists(homeFile("gridComp.grd")));
    // There was no category file before, so the one entry comes from the text typed in the editor.
    // The request's "Work" was replaced before OK and is not recorded.
    QCOMPARE(CategoryFile::readOrEmpty(homeFile("category.xxx")), QStringList{"Garden"});
    QCOMPARE(m_filter->tickedCategories(), QStringList{"Garden"});
}

void tst_TaskEditDialog::categoryList_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("file");
    QTest::addColumn<QStringList>("filter");

    // A new name is added to both the file and the filter. "HOME" matches "Home" and the old
    // spelling stays. A name made of spaces goes into the file but not into the filter, and an
    // empty one goes into neither.
    QTest::newRow("new category") << "Shop" << QStringList{"Home", "Shop"}
                                  << QStringList{"Home", "Shop"};
    QTest::newRow("other case of a known one")
        << "HOME" << QStringList{"Home"} << QStringList{"Home"};
    QTest::newRow("spaces only") << "   " << QStringList{"Home", "   "} << QStringList{"Home"};
    QTest::newRow("empty") << "" << QStringList{"Home"} << QStringList{"Home"};
}

void tst_TaskEditDialog::categoryList()
{
    QFETCH(QString, typed);
    // The file and the filter both start with "Home" alone, so a row shows exactly what pressing
    // OK adds to each.
    CategoryFile::write(homeFile("category.xxx"), {"Home"});
    m_filter->setCategories({{QStringLiteral("Home"), true}});

    makeEditor(true, true, QStringLiteral("Notes\r\n"));
    control<QComboBox>("cbCategory")->setEditText(typed);
    QTest::mouseClick(control<QPushButton>("btOK"), Qt::LeftButton);
    QCOMPARE(m_edit->result(), int(QDialog::Accepted));

    QTEST(CategoryFile::readOrEmpty(homeFile("category.xxx")), "file");
    QStringList texts;
    for (const FilterState::Category& category : m_filter->categories())
        texts << category.text;
    QTEST(texts, "filter");
}

void tst_TaskEditDialog::completionPutsRecordOnTop_data()
{
    QTest::addColumn<bool>("onShow");
    QTest::addColumn<QString>("compNotes");
    QTest::addColumn<QString>("compDate");

    QTest::newRow("Mark complete with notes") << false << "Sent by mail\r\n"
                                              << "3/1/2024";
    // Nothing changed but the completion itself.
    QTest::newRow("opened for completion") << true << ""
                                           << "2/1/2024";
}

void tst_TaskEditDialog::completionPutsRecordOnTop()
{
    QFETCH(bool, onShow);
    QFETCH(QString, compNotes);

    // Six columns and two rows. The heading row is left blank here, yet the saved file must have
    // its titles, so completing a task fills them in.
    GridTable old(6, 2);
    old.setRow(1, {"1/1/2024", "08:00", "Home", "Mon 1/1/2024", "Old\r\n", ""});
    GridFile::SaveGridFile(old, homeFile("gridComp.grd"));

    TaskEditDialog::Request request;
    request.dated = true;
    request.existing = true;
    // With this set, the editor opens directly on the completion page, and the test skips the
    // click on Mark complete.
    request.completeOnShow = onShow;
    request.time = QTime(10, 15);
    request.category = QStringLiteral("Work");
    request.notes = QStringLiteral("Send the report\r\n");
    request.alarm = true;
    request.selectedDate = day("2024-01-02");
    request.taskDateText = QStringLiteral("Tue 2/1/2024");
    makeDialog(request)->show();

    if (!onShow)
        QTest::mouseClick(control<QPushButton>("btComplete"), Qt::LeftButton);
    QCOMPARE(control<QStackedWidget>("pages")->currentWidget(), control<QWidget>("pnlComplete"));
    // The OK buttons of the two pages are never enabled together: on the completion page only
    // btOK2 can be pressed.
    QVERIFY(!control<QPushButton>("btOK")->isEnabled());
    QVERIFY(control<QPushButton>("btOK2")->isEnabled());
    QCOMPARE(m_edit->focusWidget(), control<NotesEdit>("memComplete"));
    // The other row leaves the page as it opened. Its record gets the clock's date, 2/1/2024, and
    // empty completion notes, to which no line break is added.
    if (!onShow) {
        control<NotesEdit>("memComplete")->setStoredText(compNotes);
        control<LocaleDateEdit>("dtComplete")->setDate(day("2024-01-03"));
    }
    QTest::mouseClick(control<QPushButton>("btOK2"), Qt::LeftButton);

    QCOMPARE(m_edit->result(), int(QDialog::Accepted));
    QVERIFY(control<QCheckBox>("cbDone")->isChecked());
    // The request had the alarm on; completing the task turns it off.
    QVERIFY(!control<QCheckBox>("cbAlarm")->isChecked());
    const GridTable saved = loadFile(homeFile("gridComp.grd"));
    // Headings, the new record in row 1 and the old record pushed down to row 2 with its cells
    // unchanged.
    QCOMPARE(saved.rowCount(), 3);
    QCOMPARE(saved.row(0),
             (QStringList{"Comp Date", "Time", "Category", "Orig Date", "What", "Comp Notes"}));
    QFETCH(QString, compDate);
    QCOMPARE(saved.row(1), (QStringList{compDate, "10:15", "Work", "Tue 2/1/2024",
                                        "Send the report\r\n", compNotes}));
    QCOMPARE(saved.row(2), old.row(1));
}

void tst_TaskEditDialog::completionIntoTheWindowsTable()
{
    GridTable table(6, 2);
    table.setRow(1, {"1/1/2024", "08:00", "Home", "To-do task", "Old\r\n", ""});
    // When the request carries a table, the record is put into that table as well as the file, and
    // at the end both must be equal. The table must outlive the use the editor makes of it.
    makeEditor(false, true, QStringLiteral("Call Anna\r\n"), &table);
    QTest::mouseClick(control<QPushButton>("btComplete"), Qt::LeftButton);
    QTest::mouseClick(control<QPushButton>("btOK2"), Qt::LeftButton);

    QCOMPARE(table.rowCount(), 3);
    // cell() takes the column first: column 3 is the original date and row 1 the newest record. In
    // the next line, column 4 holds the notes and row 2 the older record.
    QCOMPARE(table.cell(3, 1), QStringLiteral("Non date task"));
    QCOMPARE(table.cell(4, 2), QStringLiteral("Old\r\n"));
    QCOMPARE(loadFile(homeFile("gridComp.grd")), table);
}

void tst_TaskEditDialog::completionCancelReturns()
{
    makeEditor(true, true, QStringLiteral("Notes\r\n"));
    // The buttons are looked up once and checked twice, disabled while the completion page is open
    // and enabled again after its Cancel.
    const QList<QPushButton*> commands{control<QPushButton>("btReschedule"),
                                       control<QPushButton>("btRepeat"),
                                       control<QPushButton>("btComplete")};
    QTest::mouseClick(control<QPushButton>("btComplete"), Qt::LeftButton);
    // While the completion page is open its own buttons decide; the task commands wait.
    for (QPushButton* command : commands)
        QVERIFY2(!command->isEnabled(), qPrintable(command->objectName()));
    QTest::mouseClick(control<QPushButton>("btCancel2"), Qt::LeftButton);

    QVERIFY(m_edit->isVisible());
    QCOMPARE(control<QStackedWidget>("pages")->currentWidget(), control<QWidget>("pnlMain"));
    for (QPushButton* command : commands)
        QVERIFY2(command->isEnabled(), qPrintable(command->objectName()));
    QVERIFY(control<QPushButton>("btOK")->isEnabled());
    QVERIFY(!control<QPushButton>("btOK2")->isEnabled());
    // Going back leaves no trace: the task is not marked done and no completion file has been
    // written.
    QVERIFY(!control<QCheckBox>("cbDone")->isChecked());
    QVERIFY(!QFile::exists(homeFile("gridComp.grd")));
}

void tst_TaskEditDialog::completionDateButtons()
{
    makeEditor(true, true, QStringLiteral("Notes\r\n"));
    QTest::mouseClick(control<QPushButton>("btComplete"), Qt::LeftButton);
    // The first button takes the task's own date, the second the clock's. The two are years apart,
    // so they cannot be mistaken for each other.
    QTest::mouseClick(control<QPushButton>("btOrigin"), Qt::LeftButton);
    QCOMPARE(control<LocaleDateEdit>("dtComplete")->date(), day("2008-02-29"));
    QTest::mouseClick(control<QPushButton>("btToday"), Qt::LeftButton);
    QCOMPARE(control<LocaleDateEdit>("dtComplete")->date(), day("2024-01-02"));
}

void tst_TaskEditDialog::repeatThenCancelStillStores_data()
{
    QTest::addColumn<bool>("existing");
    QTest::addColumn<QStringList>("stored");

    // A new task is stored here even if the user then cancels the recurrence dialog, since that
    // dialog adds only further copies.
    QTest::newRow("new task") << false << QStringList{"2008-02-29|10:15|Work|Pay rent\r\n|No|Yes"};
    // An existing task is stored by the caller; only its future copies come from here.
    QTest::newRow("existing task") << true << QStringList();
}

void tst_TaskEditDialog::repeatThenCancelStillStores()
{
    QFETCH(bool, existing);
    QFETCH(QStringList, stored);
    makeEditor(true, existing, QStringLiteral("Pay rent\r\n"));

    QDate recurStart;
    whenOpen<RecurrenceDialog>([&recurStart](RecurrenceDialog* recur) {
        // The start date is copied out while the dialog exists. If the dialog never opened,
        // recurStart would stay invalid and the comparison below would fail.
        recurStart = recur->m_startDate;
        recur->reject();
    });
    control<QAction>("Repeat1")->trigger();

    // The recurrence begins the day after the task, and 2008 is a leap year, so 29 February is
    // followed by 1 March. Cancelling there still closes the editor as accepted.
    QCOMPARE(recurStart, day("2008-03-01"));
    QCOMPARE(m_edit->result(), int(QDialog::Accepted));
    QVERIFY(!m_edit->isVisible());
    QCOMPARE(QFile::exists(homeFile("grid.grd")), !stored.isEmpty());
    if (!stored.isEmpty())
        QCOMPARE(storeRows(homeFile("grid.grd")), stored);
}

void tst_TaskEditDialog::repeatAnnually_data()
{
    QTest::addColumn<bool>("existing");
    QTest::addColumn<QStringList>("dates");

    // Ten yearly copies, each worked out from the original 29 February and not from the copy
    // before it. That is why 2012 and 2016 return to the 29th after years on the 28th.
    const QStringList tenYears{"2009-02-28", "2010-02-28", "2011-02-28", "2012-02-29",
                               "2013-02-28", "2014-02-28", "2015-02-28", "2016-02-29",
                               "2017-02-28", "2018-02-28"};
    QTest::newRow("new task") << false << (QStringList{"2008-02-29"} + tenYears);
    QTest::newRow("existing task") << true << tenYears;
}

void tst_TaskEditDialog::repeatAnnually()
{
    QFETCH(bool, existing);
    QFETCH(QStringList, dates);
    makeEditor(true, existing, QStringLiteral("Birthday\r\n"));
    // makeEditor() switches the alarm on. Clearing it here must show in the copies, whose last
    // field is then "No".
    control<QCheckBox>("cbAlarm")->setChecked(false);
    control<QAction>("RepeatAnnually1")->trigger();

    QCOMPARE(m_edit->result(), int(QDialog::Accepted));
    QStringList expected;
    for (const QString& date : dates)
        expected << date + QStringLiteral("|10:15|Work|Birthday\r\n|No|No");
    QCOMPARE(storeRows(homeFile("grid.grd")), expected);
}

void tst_TaskEditDialog::reschedule_data()
{
    QTest::addColumn<QDate>("picked");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<bool>("closes");

    // Choosing the date the task already has changes nothing, so the editor stays open even after
    // OK. Another date closes it as accepted, and Cancel ignores the date that was picked.
    QTest::newRow("same date") << day("2008-02-29") << true << false;
    QTest::newRow("another date") << day("2008-03-04") << true << true;
    QTest::newRow("cancelled") << day("2008-03-04") << false << false;
}

void tst_TaskEditDialog::reschedule()
{
    QFETCH(QDate, picked);
    QFETCH(bool, ok);
    QFETCH(bool, closes);
    makeEditor(true, true, QStringLiteral("Dentist\r\n"));

    QDate offered;
    // The captures are by reference, which works because the mouse click below does not return
    // until the reschedule dialog has closed.
    whenOpen<RescheduleDialog>([&](RescheduleDialog* dialog) {
        auto* date1 = findControl<QDateEdit>(*dialog, "date1");
        offered = date1->date();
        date1->setDate(picked);
        findControl<QPushButton>(*dialog, ok ? "btOK" : "btCancel")->click();
    });
    QTest::mouseClick(control<QPushButton>("btReschedule"), Qt::LeftButton);

    QCOMPARE(offered, day("2008-02-29"));
    QCOMPARE(m_edit->isVisible(), !closes);
    QCOMPARE(m_edit->result(), int(closes ? QDialog::Accepted : QDialog::Rejected));
    QCOMPARE(m_edit->editedTask().rescheduleDate, ok ? picked : day("2008-02-29"));
    // The editor only reports the new date in editedTask(); it does not move the task in the
    // store.
    QVERIFY(!QFile::exists(homeFile("grid.grd")));
}

void tst_TaskEditDialog::focusReturnsAfterADialog()
{
    makeEditor(true, true, QStringLiteral("Dentist\r\n"));
    // Real keyboard focus is tested here, and QApplication::focusWidget() is null while no window
    // of the program is active. The test therefore waits for activation before and after the inner
    // dialog.
    QVERIFY(QTest::qWaitForWindowActive(m_edit.get()));
    control<NotesEdit>("memMain")->setFocus();
    // Reschedule cancelled: the editor stays open and takes the keyboard back.
    whenOpen<RescheduleDialog>(
        [](RescheduleDialog* dialog) { findControl<QPushButton>(*dialog, "btCancel")->click(); });
    // click() presses the button without moving the focus to it, as a mouse click might. The notes
    // still have the focus when the dialog opens and are expected to have it back.
    control<QPushButton>("btReschedule")->click();
    QVERIFY(m_edit->isVisible());
    QVERIFY(QTest::qWaitForWindowActive(m_edit.get()));
    QCOMPARE(QApplication::focusWidget(), control<NotesEdit>("memMain"));
}

void tst_TaskEditDialog::escapeMovesToCancel()
{
    makeEditor(true, true, QStringLiteral("Notes\r\n"));
    control<NotesEdit>("memMain")->setFocus();
    // By default Escape rejects a QDialog at once. The editor moves to its Cancel button instead,
    // so a stray key does not throw away the text.
    QTest::keyClick(control<NotesEdit>("memMain"), Qt::Key_Escape);
    QVERIFY(m_edit->isVisible());
    QCOMPARE(m_edit->focusWidget(), control<QPushButton>("btCancel"));
}

void tst_TaskEditDialog::contextMenu()
{
    makeEditor(true, true, QStringLiteral("Notes\r\n"));
    for (NotesEdit* memo : {control<NotesEdit>("memMain"), control<NotesEdit>("memComplete")}) {
        // The menu is made without a parent, so the test has to delete it.
        std::unique_ptr<QMenu> menu(memo->createContextMenu(nullptr));
        QCOMPARE(menuTexts(menu.get()),
                 (QStringList{"Abbreviations", "Spell Check", "", "&Undo", "", "Cu&t", "&Copy",
                              "&Paste", "&Delete", "", "Select &All"}));
    }

    auto enabled = [this](const char* text) {
        // A new menu is built for each question, after the edits made so far, so it reflects the
        // current selection and undo state.
        std::unique_ptr<QMenu> menu(control<NotesEdit>("memMain")->createContextMenu(nullptr));
        for (QAction* action : menu->actions())
            if (action->text() == QLatin1String(text))
                return action->isEnabled();
        // An unknown text ends the program, so a misspelt item cannot pass as a disabled one.
        qFatal("no menu item %s", text);
    };
    // Filling in the notes when the editor opens is not an edit that can be undone, and nothing is
    // selected yet.
    QVERIFY(!enabled("&Undo"));
    QVERIFY(!enabled("Cu&t"));
    QVERIFY(!enabled("&Copy"));
    control<NotesEdit>("memMain")->selectAll();
    QVERIFY(enabled("Cu&t"));
    QVERIFY(enabled("&Copy"));
    // End drops the selection first. Otherwise the typed letter would replace the whole text
    // instead of being added to it.
    QTest::keyClick(control<NotesEdit>("memMain"), Qt::Key_End);
    QTest::keyClicks(control<NotesEdit>("memMain"), QStringLiteral("x"));
    QVERIFY(enabled("&Undo"));
    QVERIFY(!enabled("&Copy"));
}

void tst_TaskEditDialog::spellingButtons_data()
{
    QTest::addColumn<bool>("dictionary");
    QTest::newRow("dictionary found") << true;
    QTest::newRow("no dictionary") << false;
}

void tst_TaskEditDialog::spellingButtons()
{
    QFETCH(bool, dictionary);
    // A null checker is how the program learns that no dictionary exists. The factory is replaced
    // before the editor is made, because the buttons depend on it.
    if (!dictionary)
        SpellChecker::setFactory([] { return std::unique_ptr<SpellChecker>(); });
    makeEditor(true, true, QStringLiteral("Notes\r\n"));
    QCOMPARE(control<QPushButton>("btSpell1")->isVisible(), dictionary);
    // btSpell2 sits on the completion page, and a widget on a page that is not shown counts as
    // invisible, so the page is opened before the check.
    QTest::mouseClick(control<QPushButton>("btComplete"), Qt::LeftButton);
    QCOMPARE(control<QPushButton>("btSpell2")->isVisible(), dictionary);

    // The menu item stays; without a dictionary it says so.
    std::unique_ptr<QMenu> menu(control<NotesEdit>("memComplete")->createContextMenu(nullptr));
    QVERIFY(menuTexts(menu.get()).contains(QStringLiteral("Spell Check")));
    if (!dictionary) {
        control<QAction>("SpellCheck1")->trigger();
        QCOMPARE(boxes(), QStringList{QStringLiteral("Error: No spelling dictionary was found.")});
    }
}

void tst_TaskEditDialog::spellCheck_data()
{
    QTest::addColumn<bool>("completionPage");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QStringList>("seen");
    QTest::addColumn<QString>("mainNotes");
    QTest::addColumn<QString>("completionNotes");
    QTest::addColumn<QStringList>("messages");

    const QStringList end{QStringLiteral("Information: The spelling check is complete.")};
    // Each "seen" entry is the word, the line it stands in and the suggested replacement, for
    // instance "teh|on teh mat|the". Only that line is the context, not the whole notes.
    QTest::newRow("main page") << false << QStringList{"ignore", "replace"}
                               << QStringList{"cat|the cat sat|cot", "teh|on teh mat|the"}
                               << "the cat sat\r\non the mat\r\n"
                               << "Done dga\r\n"
                               << end;
    // A replacement made before Cancel stays; no end message.
    QTest::newRow("cancelled") << false << QStringList{"replace", "cancel"}
                               << QStringList{"cat|the cat sat|cot", "teh|on teh mat|the"}
                               << "the cot sat\r\non teh mat\r\n"
                               << "Done dga\r\n"
                               << QStringList();
    // The check covers the page on display: "cat" and "teh" on the main page are neither reported
    // nor changed.
    QTest::newRow("completion page")
        << true << QStringList{"replace"} << QStringList{"dga|Done dga|dog"}
        << "the cat sat\r\non teh mat\r\n"
        << "Done dog\r\n"
        << end;
}

void tst_TaskEditDialog::spellCheck()
{
    QFETCH(bool, completionPage);
    QFETCH(QStringList, answers);
    makeEditor(true, true, QStringLiteral("the cat sat\r\non teh mat\r\n"));
    // Both pages contain unknown words, so a check that strayed to the other page would show in
    // its stored text.
    control<NotesEdit>("memComplete")->setStoredText(QStringLiteral("Done dga\r\n"));
    if (completionPage)
        QTest::mouseClick(control<QPushButton>("btComplete"), Qt::LeftButton);

    QStringList seen;
    whenOpen<SpellCheckDialog>([&](SpellCheckDialog* dialog) {
        for (const QString& answer : answers) {
            // The state is recorded before the button is pressed, because the press moves the
            // dialog on to the next word or closes it.
            seen << dialog->session().word() + QLatin1Char('|') +
                        findControl<QTextEdit>(*dialog, "memContext")->toPlainText() +
                        QLatin1Char('|') + findControl<QLineEdit>(*dialog, "edChangeTo")->text();
            // An answer other than "ignore" or "replace" presses Cancel.
            QPushButton* button = answer == QLatin1String("ignore")
                                      ? findControl<QPushButton>(*dialog, "btIgnore")
                                  : answer == QLatin1String("replace")
                                      ? findControl<QPushButton>(*dialog, "btReplace")
                                      : findControl<QPushButton>(*dialog, "btCancel");
            button->click();
        }
        // The last answer must have closed the dialog. A failure here leaves only this lambda, but
        // QtTest still records it against the test.
        QVERIFY(!dialog->isVisible());
    });
    // trigger() returns after the spelling dialog has closed, so "seen" and both notes are final
    // when they are compared.
    control<QAction>("SpellCheck1")->trigger();

    QTEST(seen, "seen");
    QTEST(control<NotesEdit>("memMain")->storedText(), "mainNotes");
    QTEST(control<NotesEdit>("memComplete")->storedText(), "completionNotes");
    QTEST(boxes(), "messages");
    QVERIFY(m_edit->isVisible());
}

QTEST_MAIN(tst_TaskEditDialog)
#include "tst_TaskEditDialog.moc"
