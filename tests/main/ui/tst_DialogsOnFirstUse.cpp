/*
 * Starts the main window on a copy of the fixture grids and checks that its dialogs are missing
 * until their commands are triggered, and that a second opening uses the same dialog again. init()
 * prepares files, settings, filter and options; a test may then write further settings before it
 * calls start(), which loads and shows the window. Dialogs run modally, so a test leaves a handler
 * with onModal() first and triggers the action after it; the handler looks at the dialog and
 * rejects it, and only then does the test go on.
 */
#include "alarms/ui/AlarmPanel.h"
#include "alarms/ui/PopupPanel.h"
#include "help/ui/HelpWindow.h"
#include "main/ui/AlarmCenter.h"
#include "main/ui/FindDialog.h"
#include "main/ui/MainActions.h"
#include "main/ui/MainDialogs.h"
#include "main/ui/MainWindow.h"
#include "main/ui/PasswordCommands.h"
#include "main/ui/RecordCommands.h"
#include "main/ui/SyncCommands.h"
#include "output/ui/PrintRangeDialog.h"
#include "passwords/ui/PasswordListWindow.h"
#include "platform/LocaleFormats.h"
#include "platform/SettingsStore.h"
#include "settings/OptionValues.h"
#include "settings/Options.h"
#include "settings/ui/OptionsDialog.h"
#include "store/FilterState.h"
#include "support/Files.h"
#include "support/OnModal.h"
#include "support/TestEnvironment.h"
#include "tasks/ui/CompletedTasksWindow.h"
#include "tasks/ui/FilterDialog.h"

#include <QAction>
#include <QCheckBox>
#include <QTabWidget>
#include <QtTest>

// The main window starts with none of its dialogs and windows built; each is built the first
// time it is opened, once, and works as it did when it was built at start.
class tst_DialogsOnFirstUse final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void startBuildsNoDialog();
    void startReadsTheFilterWithoutItsDialog();
    void dialogIsBuiltOnFirstOpenAndKept_data();
    void dialogIsBuiltOnFirstOpenAndKept();
    void optionsDialogGetsTheSyncPageOnce();
    void filterDialogShowsTheStateReadAtStart();

private:
    // The window as the program assembles it, shown and past its first paint.
    void start();
    QString home(const char* name) const { return m_env->homeFile(QLatin1String(name)); }

    // Declared in the order they are built, each on those before it; cleanup() drops them from the
    // last to the first.
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<FilterState> m_filter;
    std::unique_ptr<OptionValues> m_options;
    std::unique_ptr<MainWindow> m_window;
    std::unique_ptr<SyncCommands> m_sync;
    std::unique_ptr<PasswordCommands> m_passwords;
};

void tst_DialogsOnFirstUse::init()
{
    m_env = std::make_unique<TestEnvironment>(QDateTime(QDate(2007, 1, 2), QTime(10, 0)));
    LocaleFormats formats;
    formats.fix2000();
    LocaleFormats::setCurrent(formats);
    SettingsStore settings;
    write(settings, Opt::Days, 0);
    for (const char* name : {"grid.grd", "gridNon.grd"}) {
        QVERIFY(QFile::copy(fixture(QStringLiteral("startup/") + QLatin1String(name)), home(name)));
        // QFile::copy() takes over the permissions of the source, which may be read-only, and the
        // program must be able to write its own grids.
        QFile::setPermissions(home(name), QFile::ReadOwner | QFile::WriteOwner);
    }
    m_filter = std::make_unique<FilterState>();
    m_options = std::make_unique<OptionValues>();
}

// The sync and password commands hold pointers into the window, and the window works on the
// options and the filter, so those that point go before those pointed to.
void tst_DialogsOnFirstUse::cleanup()
{
    m_passwords.reset();
    m_sync.reset();
    m_window.reset();
    m_options.reset();
    m_filter.reset();
    m_env.reset();
}

// The sync commands need the task store and the dialogs of the window, so they come after
// loadAndBuild(). No options dialog exists yet at that point; the Sync page has to reach it when
// it is built later.
void tst_DialogsOnFirstUse::start()
{
    m_window = std::make_unique<MainWindow>(*m_filter, *m_options);
    QVERIFY(m_window->loadAndBuild());
    MainWindow* window = m_window.get();
    m_sync = std::make_unique<SyncCommands>(
        window->tasks(), SyncCommands::Controls{&window->dialogs(), window->statusBar()},
        [window] { window->changeDate(window->selectedDate()); });
    m_passwords = std::make_unique<PasswordCommands>(m_window.get(), m_window->actions());
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // Lets work that was queued during the start run now, so a dialog built by it would be there
    // for the checks that follow.
    QCoreApplication::processEvents();
}

void tst_DialogsOnFirstUse::startBuildsNoDialog()
{
    start();
    QVERIFY(!m_window->findChild<OptionsDialog*>());
    QVERIFY(!m_window->findChild<FilterDialog*>());
    QVERIFY(!m_window->findChild<CompletedTasksWindow*>());
    QVERIFY(!m_window->findChild<PasswordListWindow*>());
    QVERIFY(!m_window->findChild<AlarmPanel*>());
    QVERIFY(!m_window->findChild<PopupPanel*>());
    QVERIFY(!m_window->findChild<HelpWindow*>());
    QVERIFY(!m_window->findChild<FindDialog*>());
    QVERIFY(!m_window->findChild<PrintRangeDialog*>());
    // findChild() sees only what hangs under the window; these ask the holders of the dialogs
    // themselves, and so also notice one built with another parent.
    QVERIFY(!m_window->dialogs().builtOptions());
    QVERIFY(!m_window->dialogs().builtFilters());
    QVERIFY(!m_window->records()->builtCompletedTasks());
    // The commands that open them are there all the same.
    for (QAction* action :
         {m_window->actions().programOptions, m_window->actions().filterTasks,
          m_window->actions().viewCompletedTasks, m_window->actions().passwordList})
        QVERIFY(action->isEnabled());
    QCOMPARE(m_window->actions().programOptions->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
}

void tst_DialogsOnFirstUse::startReadsTheFilterWithoutItsDialog()
{
    // Done tasks hidden, as the last run left it.
    SettingsStore settings;
    // Written before start(), as the filter is read while the window loads. From Done = false
    // follow done() false, FiltersActive() true and the "ON" in the text of the action, all
    // without the dialog.
    write(settings, Opt::Filter::Done, false);
    start();
    QVERIFY(!m_window->findChild<FilterDialog*>());
    QVERIFY(!m_filter->done());
    QVERIFY(m_filter->FiltersActive());
    QCOMPARE(m_window->actions().filters->text(), QStringLiteral("FI&LTERS ON"));
}

// Both columns hold object names, of the action and of the dialog it opens, and the test finds
// both by them.
void tst_DialogsOnFirstUse::dialogIsBuiltOnFirstOpenAndKept_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("dialog");
    QTest::newRow("options") << "Options1"
                             << "frmOptions";
    QTest::newRow("filters") << "filterTasks"
                             << "frmFilter";
    QTest::newRow("completed tasks") << "viewCompletedTasks"
                                     << "frmComplete";
    QTest::newRow("password list") << "PasswordList2"
                                   << "frmPasswords";
}

void tst_DialogsOnFirstUse::dialogIsBuiltOnFirstOpenAndKept()
{
    QFETCH(QString, action);
    QFETCH(QString, dialog);
    start();
    auto* command = m_window->findChild<QAction*>(action);
    QVERIFY(command);
    QVERIFY(!m_window->findChild<QDialog*>(dialog));
    // The first pass builds the dialog, the second opens it again. Rejecting must leave it in
    // place: one dialog of that name is expected after each pass, and two would mean that it was
    // built anew.
    for (int time = 0; time < 2; ++time) {
        // Empty again on each pass, so a second trigger that opens nothing fails the comparison
        // and does not pass on the name from the first.
        QString shown;
        onModal<QDialog>([&shown](QDialog* opened) {
            shown = opened->objectName();
            opened->reject();
        });
        command->trigger();
        QCOMPARE(shown, dialog);
        QCOMPARE(m_window->findChildren<QDialog*>(dialog).size(), 1);
    }
}

void tst_DialogsOnFirstUse::optionsDialogGetsTheSyncPageOnce()
{
    start();
    for (int time = 0; time < 2; ++time) {
        QStringList tabs;
        onModal<OptionsDialog>([&tabs](OptionsDialog* opened) {
            auto* pages = opened->findChild<QTabWidget*>(QStringLiteral("pages"));
            // A failed check here leaves only the handler; the list of tabs then stays empty and
            // the comparison after the trigger fails as well.
            QVERIFY(pages);
            for (int i = 0; i < pages->count(); ++i)
                tabs << pages->tabText(i);
            opened->reject();
        });
        m_window->actions().programOptions->trigger();
        // The same six tabs on both passes: a page added at each opening would make seven on the
        // second, with "Sync" twice.
        QCOMPARE(tabs, (QStringList{"Screen Appearance", "Calendar Colors", "Alarms and Chimes",
                                    "Tasks", "Start-up and Tray", "Sync"}));
    }
}

void tst_DialogsOnFirstUse::filterDialogShowsTheStateReadAtStart()
{
    SettingsStore settings;
    write(settings, Opt::Filter::NotDone, false);
    start();
    // Both start at the opposite of what is expected, so the test fails if the handler does not
    // run.
    bool notDoneTicked = true;
    bool doneTicked = false;
    onModal<FilterDialog>([&](FilterDialog* opened) {
        notDoneTicked = opened->findChild<QCheckBox*>(QStringLiteral("cbNotDone"))->isChecked();
        doneTicked = opened->findChild<QCheckBox*>(QStringLiteral("cbDone"))->isChecked();
        opened->reject();
    });
    m_window->actions().filterTasks->trigger();
    QVERIFY(!notDoneTicked);
    QVERIFY(doneTicked);
    // Opening and rejecting the dialog must leave the filter as it was read at the start.
    QVERIFY(!m_filter->notDone());
}

QTEST_MAIN(tst_DialogsOnFirstUse)
#include "tst_DialogsOnFirstUse.moc"
