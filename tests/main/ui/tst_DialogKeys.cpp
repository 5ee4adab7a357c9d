// Return and Escape in every dialog of the organiser, as a keyboard user meets them when the
// dialog opens: Return presses the dialog's default button (or does what the dialog's own
// rule says), Escape cancels and closes it.
#include "alarms/DailyAlarms.h"
#include "alarms/ui/DailyAlarmsDialog.h"
#include "alarms/ui/SoundFileDialog.h"
#include "help/ui/AboutDialog.h"
#include "help/ui/VersionCheckDialog.h"
#include "importing/ui/ICalendarExportDialog.h"
#include "importing/ui/OutlookImportDialog.h"
#include "main/ui/FindDialog.h"
#include "output/WebCalendar.h"
#include "output/ui/ChartWindow.h"
#include "output/ui/DateRangeDialog.h"
#include "output/ui/PrintRangeDialog.h"
#include "output/ui/WebCalendarDialog.h"
#include "output/ui/YearViewWindow.h"
#include "passwords/ui/NewPasswordDialog.h"
#include "passwords/ui/PasswordListWindow.h"
#include "passwords/ui/PasswordOptionsDialog.h"
#include "passwords/ui/PasswordPromptDialog.h"
#include "platform/ui/Pickers.h"
#include "settings/OptionValues.h"
#include "settings/ui/OptionsDialog.h"
#include "store/FilterState.h"
#include "store/GridTable.h"
#include "store/TaskStore.h"
#include "support/TestEnvironment.h"
#include "tasks/SpellChecker.h"
#include "tasks/ui/AbbreviationEditDialog.h"
#include "tasks/ui/AbbreviationListDialog.h"
#include "tasks/ui/CategoryListDialog.h"
#include "tasks/ui/CompletedTasksWindow.h"
#include "tasks/ui/FilterDialog.h"
#include "tasks/ui/HolidayEditDialog.h"
#include "tasks/ui/HolidayImportDialog.h"
#include "tasks/ui/HolidayListDialog.h"
#include "tasks/ui/MoveTasksDialog.h"
#include "tasks/ui/RecurrenceDialog.h"
#include "tasks/ui/RescheduleDialog.h"
#include "tasks/ui/SpellCheckDialog.h"
#include "tasks/ui/TaskEditDialog.h"
#include "tasks/ui/TimePicker.h"
#include "widgets/LocaleDateEdit.h"
#include "widgets/TaskColorDialog.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <memory>
#include <optional>

namespace {
// Answers every chooser with Cancel, so that no desktop dialog opens.
class CancellingPickers final : public Pickers
{
public:
    std::optional<QString> openFileName(QWidget*, const QString&, const QString&,
                                        const QString&) override
    {
        return std::nullopt;
    }
    std::optional<QString> saveFileName(QWidget*, const QString&, const QString&,
                                        const QString&) override
    {
        return std::nullopt;
    }
    std::optional<QFont> font(QWidget*, const QFont&, const QString&) override
    {
        return std::nullopt;
    }
    std::optional<QColor> color(QWidget*, const QColor&) override { return std::nullopt; }
};

// Calls each word correct and offers no suggestion, so the spell check dialog can be built without
// a dictionary. With it even the "Teh" in the memo counts as correct.
class NoSpelling final : public SpellChecker
{
public:
    bool isCorrect(const QString&) const override { return true; }
    QStringList suggestions(const QString&) const override { return {}; }
    void addWord(const QString&) override {}
};

// The visible default button of the dialog, if it has one.
QPushButton* defaultButton(QDialog& dialog)
{
    // The search goes through the children at every depth. isVisibleTo() leaves out a button on a
    // page that is not shown. In Qt an auto-default button takes over the default role when it
    // gets the focus, so the answer depends on where the focus is at the moment of the call; a
    // test that wants the dialog's opening state asks before it moves the focus.
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
        if (button->isDefault() && button->isVisibleTo(&dialog))
            return button;
    return nullptr;
}
} // namespace

// The tests are driven by tables: each row names a dialog, make() builds it, open() shows it and
// waits until it is active, and the test then sends keys to it as the user would. The dialog
// belongs to a local variable of the test function, while the stores, options and memo it works on
// belong to this class, so the dialog is gone before cleanup() takes them away.
class tst_DialogKeys final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls init() and cleanup() around each data row, not once for each function, so no
    // row sees the settings, stores or pickers that another row has used.
    void init();
    void cleanup();
    void returnPressesTheDefaultButton_data();
    void returnPressesTheDefaultButton();
    void returnPressesTheFocusedButton_data();
    void returnPressesTheFocusedButton();
    void escapeCloses_data();
    void escapeCloses();
    void everyDateFieldTakesATypedYear_data();
    void everyDateFieldTakesATypedYear();

private:
    std::unique_ptr<QDialog> make(const QString& name);
    // Shows the dialog as the user gets it; rejects what its buttons open over it.
    void open(QDialog& dialog);
    // What the user does first, where a dialog needs it (Find needs a text to find).
    static void prepare(const QString& name, QDialog& dialog);
    static void addDialogRows();

    std::optional<TestEnvironment> m_env;
    std::unique_ptr<FilterState> m_filter;
    std::unique_ptr<TaskStore> m_tasks;
    std::unique_ptr<OptionValues> m_options;
    std::unique_ptr<DailyAlarms> m_daily;
    std::unique_ptr<GridTable> m_store;
    std::unique_ptr<WebCalendar> m_calendar;
    std::unique_ptr<NoSpelling> m_spelling;
    std::unique_ptr<QPlainTextEdit> m_memo;
    // Runs from open() until cleanup(), or until a test stops it. Its ticks also arrive inside the
    // event loop of a nested dialog, which is what lets a blocked key press return.
    QTimer m_nested;
    // The dialog under test, not owned. It is only compared with the active modal widget, to tell
    // the dialog itself from one opened over it; the timer does not call anything through it.
    QDialog* m_dialog = nullptr;
};

// Each object is made after those it is built on: the environment first, for the fixed clock and
// the home folder, then the filter before the task store, and the grid table and filter before the
// calendar. A new member that takes a reference to another has to keep to this order, and
// cleanup() has to drop it in the reverse one.
void tst_DialogKeys::init()
{
    m_env.emplace(QDateTime(QDate(2007, 1, 2), QTime(10, 0)));
    Pickers::setInstance(std::make_unique<CancellingPickers>());
    m_filter = std::make_unique<FilterState>();
    m_tasks = std::make_unique<TaskStore>(*m_filter);
    m_tasks->setPaths(m_env->homeFile(QStringLiteral("grid.grd")),
                      m_env->homeFile(QStringLiteral("gridNon.grd")));
    m_options = std::make_unique<OptionValues>();
    m_options->ReadSettings();
    m_daily = std::make_unique<DailyAlarms>();
    m_store = std::make_unique<GridTable>(6, 1);
    m_calendar = std::make_unique<WebCalendar>(
        *m_store, *m_filter, std::function<QString(const QDate&)>(), QDate(2007, 1, 2));
    m_spelling = std::make_unique<NoSpelling>();
    m_memo = std::make_unique<QPlainTextEdit>(QStringLiteral("Teh dentist"));
    // A button that opens another dialog over the one tested: that one is closed again.
    m_nested.setInterval(20);
    // A button that runs another dialog with exec() holds up the key press that pressed it until
    // that dialog ends. Each tick rejects the modal dialog on top, unless it is the one under
    // test, so several dialogs opened over each other go one tick after another and the test goes
    // on.
    connect(&m_nested, &QTimer::timeout, this, [this] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* other = qobject_cast<QDialog*>(modal); other && other != m_dialog)
            other->reject();
        // An open popup, such as a menu, also takes the keyboard, so it is closed whether or not a
        // modal dialog was found.
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    });
}

// Runs after a failed row as well, so it also stops a timer that a test left running when a check
// ended it early. The timer goes first, so that no tick comes while the objects are taken down;
// the rest go in the reverse order of init().
void tst_DialogKeys::cleanup()
{
    m_nested.stop();
    m_dialog = nullptr;
    m_memo.reset();
    m_spelling.reset();
    m_calendar.reset();
    m_store.reset();
    m_daily.reset();
    m_options.reset();
    m_tasks.reset();
    m_filter.reset();
    Pickers::setInstance(nullptr);
    m_env.reset();
}

// Builds the dialog with the smallest data it can open with, and hands it to the caller, not yet
// shown. Several dialogs get references to members of this class, and the spell check dialog gets
// a plain pointer to the memo, so a dialog must not outlive the row it was made for. An unknown
// name gives null: a new entry in the table of dialogs needs a branch here too.
std::unique_ptr<QDialog> tst_DialogKeys::make(const QString& name)
{
    if (name == QLatin1String("TaskEditDialog")) {
        // The editor opens on an existing, dated task with notes and a time, all given in the
        // request, so the row does not depend on a task in the store.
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
    if (name == QLatin1String("OptionsDialog")) {
        auto options = std::make_unique<OptionsDialog>(*m_options);
        // A page of another feature, with a push button of Qt's own kind, as the Sync page.
        auto* page = new QWidget;
        // A plain QPushButton inside a QDialog is auto-default in Qt and so can take the default
        // role from the dialog's own button. The row for this dialog still expects Return to press
        // btOK.
        auto* pageButton = new QPushButton(QStringLiteral("Sync now"), page);
        pageButton->setObjectName(QStringLiteral("btSyncNow"));
        options->addPage(page, QStringLiteral("Sync"));
        return options;
    }
    if (name == QLatin1String("DailyAlarmsDialog"))
        return std::make_unique<DailyAlarmsDialog>(*m_daily);
    if (name == QLatin1String("SoundFileDialog"))
        return std::make_unique<SoundFileDialog>();
    if (name == QLatin1String("AboutDialog"))
        return std::make_unique<AboutDialog>();
    // The address is on this machine, so pressing btCheck does not ask an outside server.
    if (name == QLatin1String("VersionCheckDialog"))
        return std::make_unique<VersionCheckDialog>(QStringLiteral("http://127.0.0.1:9"));
    if (name == QLatin1String("ICalendarExportDialog"))
        return std::make_unique<ICalendarExportDialog>(QDate(2007, 1, 1), QDate(2007, 1, 31));
    if (name == QLatin1String("OutlookImportDialog"))
        return std::make_unique<OutlookImportDialog>(*m_tasks, 1);
    if (name == QLatin1String("ChartWindow"))
        return std::make_unique<ChartWindow>(*m_store, *m_filter, ChartWindow::Look{});
    if (name == QLatin1String("DateRangeDialog"))
        return std::make_unique<DateRangeDialog>(QDate(2007, 1, 1), QDate(2007, 6, 30),
                                                 ChartRange{}, QDate(2007, 1, 2));
    if (name == QLatin1String("PrintRangeDialog"))
        return std::make_unique<PrintRangeDialog>(QDate(2007, 1, 2));
    if (name == QLatin1String("WebCalendarDialog"))
        return std::make_unique<WebCalendarDialog>(*m_calendar, QDate(2007, 1, 2), false);
    if (name == QLatin1String("YearViewWindow")) {
        // Each hook set here does nothing or gives an empty answer, so the window can call it
        // without a main window behind it.
        YearViewWindow::Hooks hooks;
        hooks.cellColors = [](const QDate&) { return MonthCalendar::CellColors{}; };
        hooks.selectDate = [](const QDate&) {};
        hooks.statusText = [] { return QString(); };
        hooks.showFilters = [] {};
        hooks.filtersActive = [] { return false; };
        return std::make_unique<YearViewWindow>(QDate(2007, 1, 2), Qt::Sunday, 8, std::move(hooks));
    }
    if (name == QLatin1String("NewPasswordDialog"))
        return std::make_unique<NewPasswordDialog>(QString(), QString());
    if (name == QLatin1String("PasswordListWindow"))
        return std::make_unique<PasswordListWindow>();
    if (name == QLatin1String("PasswordOptionsDialog"))
        return std::make_unique<PasswordOptionsDialog>();
    if (name == QLatin1String("PasswordPromptDialog"))
        return std::make_unique<PasswordPromptDialog>();
    if (name == QLatin1String("CompletedTasksWindow"))
        return std::make_unique<CompletedTasksWindow>(*m_options);
    if (name == QLatin1String("HolidayEditDialog"))
        return std::make_unique<HolidayEditDialog>();
    if (name == QLatin1String("HolidayImportDialog"))
        return std::make_unique<HolidayImportDialog>();
    if (name == QLatin1String("HolidayListDialog"))
        return std::make_unique<HolidayListDialog>();
    if (name == QLatin1String("MoveTasksDialog"))
        return std::make_unique<MoveTasksDialog>(*m_tasks);
    if (name == QLatin1String("SpellCheckDialog"))
        return std::make_unique<SpellCheckDialog>(*m_spelling, m_memo.get());
    return nullptr;
}

// The keys need an active window: without one QApplication::focusWidget() has nothing to give. So
// the test waits for it here, before it looks at the focus or types.
void tst_DialogKeys::open(QDialog& dialog)
{
    // Set before the dialog is shown, because the timer may still run from an earlier open(); a
    // modal dialog that it does not know as the one under test would be rejected while it opens.
    m_dialog = &dialog;
    dialog.show();
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    m_nested.start();
}

// Types at the widget that has the focus, without setting it, so the Find row also relies on the
// dialog opening with the focus in its text field. It must come after open().
void tst_DialogKeys::prepare(const QString& name, QDialog& dialog)
{
    if (name == QLatin1String("FindDialog"))
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Dentist"));
    Q_UNUSED(dialog);
}

namespace {
// The dialogs, and what Return does where the dialog opens: the default button it presses,
// or the dialog's own rule: "closes" (the year view takes the date, as a double-click does),
// "stays" (a table window: Return belongs to the table).
const QList<std::pair<const char*, const char*>> kDialogs{
    {"TaskEditDialog", "btOK"},         {"RecurrenceDialog", "btPreview"},
    {"RescheduleDialog", "btOK"},       {"TimePicker", "btOK"},
    {"CategoryListDialog", "btOK"},     {"AbbreviationListDialog", "btEdit"},
    {"AbbreviationEditDialog", "btOK"}, {"FilterDialog", "btOK"},
    {"FindDialog", "btFindNext"},       {"TaskColorDialog", "btOK"},
    {"OptionsDialog", "btOK"},          {"DailyAlarmsDialog", "btOK"},
    {"SoundFileDialog", "btOK"},        {"AboutDialog", "btClose"},
    {"VersionCheckDialog", "btCheck"},  {"ICalendarExportDialog", "btOK"},
    {"OutlookImportDialog", "btStart"}, {"ChartWindow", "btClose"},
    {"DateRangeDialog", "btOK"},        {"PrintRangeDialog", "btOK"},
    {"WebCalendarDialog", "btPublish"}, {"YearViewWindow", "closes"},
    {"NewPasswordDialog", "btOK"},      {"PasswordListWindow", "stays"},
    {"PasswordOptionsDialog", "btOK"},  {"PasswordPromptDialog", "btOK"},
    {"CompletedTasksWindow", "stays"},  {"HolidayEditDialog", "btOK"},
    {"HolidayImportDialog", "btOK"},    {"HolidayListDialog", "btEdit"},
    {"MoveTasksDialog", "btOK"},        {"SpellCheckDialog", "btReplace"},
};
} // namespace

// Each pair becomes a row named after its dialog: {"RecurrenceDialog", "btPreview"} gives the row
// RecurrenceDialog with dialog "RecurrenceDialog" and onReturn "btPreview". The values go in by
// position, so a caller has to add the columns "dialog" and "onReturn" first, in this order. A
// dialog added to the table is tested by the three functions that call this.
void tst_DialogKeys::addDialogRows()
{
    for (const auto& [name, onReturn] : kDialogs)
        QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(onReturn);
}

void tst_DialogKeys::returnPressesTheDefaultButton_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("onReturn");
    addDialogRows();
}

// Return goes to the widget the dialog itself gave the focus to; the test does not move it. What
// must follow depends on onReturn: either the name of a default button, or one of the two words
// for a dialog without one.
void tst_DialogKeys::returnPressesTheDefaultButton()
{
    QFETCH(QString, dialog);
    QFETCH(QString, onReturn);
    std::unique_ptr<QDialog> window = make(dialog);
    QVERIFY(window);
    open(*window);
    prepare(dialog, *window);
    // Read after prepare(). The check on its window catches a focus that stayed in some other
    // window, where the key would tell nothing about this dialog.
    QWidget* focus = QApplication::focusWidget();
    QVERIFY2(focus && focus->window() == window.get(), "no focus in the dialog");
    QPushButton* button = defaultButton(*window);
    if (onReturn == QLatin1String("closes") || onReturn == QLatin1String("stays")) {
        // With a default button in such a dialog, QDialog would press it on Return, and the
        // dialog's own rule would not be what is tested.
        QVERIFY2(!button, qPrintable(QStringLiteral("a default button: ") +
                                     (button ? button->objectName() : QString())));
        QSignalSpy accepted(window.get(), &QDialog::accepted);
        QTest::keyClick(focus, Qt::Key_Return);
        // For YearViewWindow ("closes") the window must be hidden and accepted sent once; for
        // PasswordListWindow ("stays") it must still be visible and accepted not sent.
        QCOMPARE(window->isVisible(), onReturn == QLatin1String("stays"));
        QCOMPARE(accepted.count(), onReturn == QLatin1String("closes") ? 1 : 0);
        return;
    }
    QVERIFY2(button, "no default button");
    // The name is compared before the key is sent, so a wrong default button is reported by both
    // names and not as a missing click.
    QCOMPARE(button->objectName(), onReturn);
    QSignalSpy pressed(button, &QPushButton::clicked);
    QTest::keyClick(focus, Qt::Key_Return);
    // Exactly one click: none means that the focused widget kept the key, two that it was handled
    // twice.
    QVERIFY2(pressed.count() == 1, qPrintable(QStringLiteral("Return on %1 did not press %2")
                                                  .arg(focus->objectName(), button->objectName())));
}

void tst_DialogKeys::returnPressesTheFocusedButton_data()
{
    QTest::addColumn<QString>("dialog");
    // Not read by this test, but addDialogRows() fills both columns, so both must be there.
    QTest::addColumn<QString>("onReturn");
    addDialogRows();
}

void tst_DialogKeys::returnPressesTheFocusedButton()
{
    // A button the user moved the focus to takes Return ("Cancel" must not save).
    QFETCH(QString, dialog);
    // Names, not pointers: the dialog they are read from is destroyed at the end of the block.
    // Each button is then tried in a new dialog, because a press may close the dialog or change
    // what its other buttons do.
    QStringList buttons;
    {
        std::unique_ptr<QDialog> window = make(dialog);
        open(*window);
        // Only buttons that a user can reach with Tab and press count: visible, enabled and open
        // to Tab focus. One with a menu is left out, as its press opens the menu, and one without
        // a name could not be found again in the next dialog.
        for (QPushButton* button : window->findChildren<QPushButton*>())
            if (button->isVisibleTo(window.get()) && button->isEnabled() &&
                (button->focusPolicy() & Qt::TabFocus) && !button->menu() &&
                !button->objectName().isEmpty())
                buttons << button->objectName();
    }
    for (const QString& name : std::as_const(buttons)) {
        std::unique_ptr<QDialog> window = make(dialog);
        open(*window);
        auto* button = window->findChild<QPushButton*>(name);
        // Asked before the focus moves, since an auto-default button would become the default
        // itself on getting it. With btCancel under test in the task editor, the other button is
        // btOK: btCancel must count one click and btOK none. When btOK itself is tested, both are
        // the same button and the second spy is left out.
        QPushButton* other = defaultButton(*window);
        QSignalSpy pressed(button, &QPushButton::clicked);
        std::optional<QSignalSpy> otherPressed;
        if (other && other != button)
            otherPressed.emplace(other, &QPushButton::clicked);
        button->setFocus(Qt::TabFocusReason);
        QTest::keyClick(button, Qt::Key_Return);
        QVERIFY2(pressed.count() == 1, qPrintable(name + QStringLiteral(" not pressed")));
        if (otherPressed)
            QVERIFY2(otherPressed->isEmpty(),
                     qPrintable(other->objectName() + QStringLiteral(" pressed instead")));
        // Stopped while the dialog still exists, so that no tick falls between this dialog and the
        // next one; open() starts it again.
        m_nested.stop();
    }
}

void tst_DialogKeys::escapeCloses_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("onReturn");
    addDialogRows();
}

// Escape is sent to the focused widget, not to the dialog, so a field that keeps the key for
// itself makes the row fail. The dialog must end hidden with rejected sent once, however many keys
// its own rule asks for.
void tst_DialogKeys::escapeCloses()
{
    QFETCH(QString, dialog);
    std::unique_ptr<QDialog> window = make(dialog);
    QVERIFY(window);
    open(*window);
    QSignalSpy rejected(window.get(), &QDialog::rejected);
    QWidget* focus = QApplication::focusWidget();
    QVERIFY2(focus && focus->window() == window.get(), "no focus in the dialog");
    QTest::keyClick(focus, Qt::Key_Escape);
    if (dialog == QLatin1String("TaskEditDialog")) {
        // The editor's own rule: Esc moves the focus to Cancel, which Return then presses.
        QVERIFY(window->isVisible());
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("btCancel"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
    QVERIFY(!window->isVisible());
    QCOMPARE(rejected.count(), 1);
}

// Listed by hand, apart from the table of dialogs: a dialog that gains a date field has to be
// added here, and one without any fails the check for an empty list.
void tst_DialogKeys::everyDateFieldTakesATypedYear_data()
{
    QTest::addColumn<QString>("dialog");
    for (const char* name : {"TaskEditDialog", "RecurrenceDialog", "RescheduleDialog",
                             "ICalendarExportDialog", "OutlookImportDialog", "DateRangeDialog",
                             "PrintRangeDialog", "HolidayEditDialog", "MoveTasksDialog"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void tst_DialogKeys::everyDateFieldTakesATypedYear()
{
    // Every date field is the program's own, and takes a date typed over its whole text.
    QFETCH(QString, dialog);
    std::unique_ptr<QDialog> window = make(dialog);
    open(*window);
    // Finds subclasses of QDateEdit as well as plain ones, so a plain one that slipped into a
    // dialog is found and fails the cast below. That check covers hidden and disabled fields too;
    // only the typing is left out for them.
    const QList<QDateEdit*> fields = window->findChildren<QDateEdit*>();
    QVERIFY(!fields.isEmpty());
    for (QDateEdit* field : fields) {
        QVERIFY2(qobject_cast<LocaleDateEdit*>(field), qPrintable(field->objectName()));
        if (!field->isVisibleTo(window.get()) || !field->isEnabled())
            continue;
        // A field that does not allow 5 May 2020 gets the nearest date it does allow: with a last
        // date of 31 December 2007, that day is typed.
        const QDate typed = qBound(field->minimumDate(), QDate(2020, 5, 5), field->maximumDate());
        field->setFocus();
        // Ctrl+A selects the whole text, so the first key typed replaces it. The date is written
        // in the field's own display format, so the test holds for any order of day, month and
        // year. Tab then leaves the field, which ends the edit before the date is read.
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, typed.toString(field->displayFormat()));
        QTest::keyClick(field, Qt::Key_Tab);
        QVERIFY2(field->date() == typed,
                 qPrintable(field->objectName() + QStringLiteral(": ") + field->text()));
    }
}

QTEST_MAIN(tst_DialogKeys)
#include "tst_DialogKeys.moc"
