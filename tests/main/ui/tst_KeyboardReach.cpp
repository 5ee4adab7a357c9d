/*
 * Checks that the Tab key reaches the controls of eleven dialogs. The data function lists dialog
 * names, make() turns a name into a newly built dialog, and the test shows it, walks its Tab chain
 * with the KeyboardReach helper and fails with the names of the controls the walk missed. The
 * dialogs work on a filter, a task store and option values that init() rebuilds before each row,
 * so one row's changes do not reach the next. A separate test pins the F4 key and the Tab focus of
 * one button in the task editor.
 */
#include "main/ui/FindDialog.h"
#include "settings/OptionValues.h"
#include "settings/ui/OptionsDialog.h"
#include "store/FilterState.h"
#include "store/TaskStore.h"
#include "support/KeyboardReach.h"
#include "support/TestEnvironment.h"
#include "tasks/ui/AbbreviationEditDialog.h"
#include "tasks/ui/AbbreviationListDialog.h"
#include "tasks/ui/CategoryListDialog.h"
#include "tasks/ui/FilterDialog.h"
#include "tasks/ui/RecurrenceDialog.h"
#include "tasks/ui/RescheduleDialog.h"
#include "tasks/ui/TaskEditDialog.h"
#include "tasks/ui/TimePicker.h"
#include "widgets/TaskColorDialog.h"

#include <QTabWidget>
#include <QtTest>

#include <memory>
#include <optional>

class tst_KeyboardReach final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void everyControlReachedByTab_data();
    void everyControlReachedByTab();
    void timeButtonHasAShortcut();

private:
    std::unique_ptr<QDialog> make(const QString& name);

    // Declared first, so that implicit destruction, which runs in reverse order, also takes it
    // last, after the store whose paths point into it.
    std::optional<TestEnvironment> m_env;
    std::unique_ptr<FilterState> m_filter;
    std::unique_ptr<TaskStore> m_tasks;
    std::unique_ptr<OptionValues> m_options;
};

void tst_KeyboardReach::init()
{
    m_env.emplace();
    m_filter = std::make_unique<FilterState>();
    m_tasks = std::make_unique<TaskStore>(*m_filter);
    m_tasks->setPaths(m_env->homeFile(QStringLiteral("grid.grd")),
                      m_env->homeFile(QStringLiteral("gridNon.grd")));
    m_options = std::make_unique<OptionValues>();
    m_options->ReadSettings();
}

void tst_KeyboardReach::cleanup()
{
    m_options.reset();
    m_tasks.reset();
    m_filter.reset();
    m_env.reset();
}

std::unique_ptr<QDialog> tst_KeyboardReach::make(const QString& name)
{
    if (name == QLatin1String("TaskEditDialog")) {
        // Describes an existing dated task. timeButtonHasAShortcut() uses the same request and
        // expects to find the btTime button in the editor it opens.
        TaskEditDialog::Request request;
        request.dated = true;
        request.existing = true;
        request.notes = QStringLiteral("Dentist");
        request.time = QTime(9, 0);
        return std::make_unique<TaskEditDialog>(*m_tasks, *m_filter, request);
    }
    if (name == QLatin1String("RecurrenceDialog"))
        return std::make_unique<RecurrenceDialog>(*m_tasks);
    if (name == QLatin1String("RescheduleDialog"))
        return std::make_unique<RescheduleDialog>();
    if (name == QLatin1String("TimePicker"))
        return std::make_unique<TimePicker>();
    if (name == QLatin1String("CategoryListDialog"))
        return std::make_unique<CategoryListDialog>(*m_tasks, *m_filter);
    if (name == QLatin1String("AbbreviationListDialog"))
        return std::make_unique<AbbreviationListDialog>();
    if (name == QLatin1String("AbbreviationEditDialog"))
        return std::make_unique<AbbreviationEditDialog>();
    if (name == QLatin1String("FilterDialog"))
        return std::make_unique<FilterDialog>(*m_filter);
    if (name == QLatin1String("FindDialog"))
        return std::make_unique<FindDialog>();
    if (name == QLatin1String("TaskColorDialog"))
        return std::make_unique<TaskColorDialog>();
    // OptionsDialog is the answer to each name not matched above. A dialog added to the data table
    // therefore needs its own branch here, or its row would walk the options again.
    return std::make_unique<OptionsDialog>(*m_options);
}

void tst_KeyboardReach::everyControlReachedByTab_data()
{
    QTest::addColumn<QString>("dialog");
    for (const char* name :
         {"TaskEditDialog", "RecurrenceDialog", "RescheduleDialog", "TimePicker",
          "CategoryListDialog", "AbbreviationListDialog", "AbbreviationEditDialog", "FilterDialog",
          "FindDialog", "TaskColorDialog", "OptionsDialog"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void tst_KeyboardReach::everyControlReachedByTab()
{
    QFETCH(QString, dialog);
    std::unique_ptr<QDialog> window = make(dialog);
    window->show();
    window->activateWindow();
    // QApplication::focusWidget() is null while no window of the program is active, so the walk
    // has to wait for the activation.
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    // Each page of a dialog with pages is walked on its own, as the user sees it.
    auto* pages = window->findChild<QTabWidget*>();
    // A dialog without tabs counts as one page, so the loop body runs once for it with index 0.
    const int pageCount = pages ? pages->count() : 1;
    for (int page = 0; page < pageCount; ++page) {
        if (pages) {
            pages->setCurrentIndex(page);
            pages->tabBar()->setFocus();
        } else if (!QApplication::focusWidget()) {
            // Gives the focus to the next widget in the chain if the dialog took none itself;
            // otherwise the walk starts where the dialog put it.
            window->nextInFocusChain()->setFocus(Qt::TabFocusReason);
        }
        const QList<QWidget*> chain = KeyboardReach::tabChain(window.get());
        QVERIFY2(!chain.isEmpty(), "no focus in the dialog");
        const QStringList missing = KeyboardReach::unreached(window.get(), chain);
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("page %1: ").arg(page) +
                                               missing.join(QStringLiteral(", "))));
    }
}

void tst_KeyboardReach::timeButtonHasAShortcut()
{
    std::unique_ptr<QDialog> window = make(QStringLiteral("TaskEditDialog"));
    auto* button = window->findChild<QAbstractButton*>(QStringLiteral("btTime"));
    QVERIFY(button);
    QCOMPARE(button->shortcut(), QKeySequence(Qt::Key_F4));
    // A bit test, because StrongFocus and WheelFocus contain the TabFocus bit and are accepted
    // too.
    QVERIFY(button->focusPolicy() & Qt::TabFocus);
}

QTEST_MAIN(tst_KeyboardReach)
#include "tst_KeyboardReach.moc"
