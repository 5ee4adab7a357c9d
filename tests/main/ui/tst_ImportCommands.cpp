/*
 * Drives the calendar import and export commands through a real main window and their real
 * dialogs. init() makes a fresh environment; start() copies two grid files into its home folder,
 * builds the window and attaches the commands. A test arranges what the modal dialog will do
 * before it triggers the action, because the trigger returns after the dialog has closed. Results
 * are read from the to-do model, the exported file and the message log.
 */
#include "importing/ui/ICalendarExportDialog.h"
#include "importing/ui/OutlookImportDialog.h"
#include "main/ui/ImportCommands.h"
#include "main/ui/MainActions.h"
#include "main/ui/MainWindow.h"
#include "platform/LocaleFormats.h"
#include "platform/SettingsStore.h"
#include "platform/ui/Pickers.h"
#include "settings/OptionValues.h"
#include "settings/Options.h"
#include "store/FilterState.h"
#include "support/FindControl.h"
#include "support/OnModal.h"
#include "support/TestEnvironment.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

namespace {
// Answers a save request with the path given at construction. The other three requests return
// nullopt, so no real picker can open and hold up the test.
class SavePickers final : public Pickers
{
public:
    explicit SavePickers(QString path) : m_path(std::move(path)) {}
    std::optional<QString> openFileName(QWidget*, const QString&, const QString&,
                                        const QString&) override
    {
        return std::nullopt;
    }
    std::optional<QString> saveFileName(QWidget*, const QString&, const QString&,
                                        const QString&) override
    {
        return m_path;
    }
    std::optional<QFont> font(QWidget*, const QFont&, const QString&) override
    {
        return std::nullopt;
    }
    std::optional<QColor> color(QWidget*, const QColor&) override { return std::nullopt; }

private:
    QString m_path;
};
} // namespace

class tst_ImportCommands final : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestEnvironment> m_env;
    FilterState m_filter;
    OptionValues m_options;

    // Returns null when loadAndBuild() fails, so every test checks the pointer before it uses the
    // window.
    std::unique_ptr<MainWindow> start()
    {
        for (const char* name : {"grid.grd", "gridNon.grd"}) {
            const QString target = m_env->homeFile(QString::fromLatin1(name));
            QFile::copy(fixture(QStringLiteral("startup/") + QString::fromLatin1(name)), target);
            // QFile::copy() carries the permissions over, so a copy from a read-only source tree
            // would stay read-only and could not be saved.
            QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
        }
        auto window = std::make_unique<MainWindow>(m_filter, m_options);
        if (!window->loadAndBuild())
            return nullptr;
        // Needs the views, actions and to-do list of a built window, hence after loadAndBuild().
        new ImportCommands(window->taskViews(), window->actions(),
                           {window.get(), window->todoList()});
        window->show();
        return window;
    }

private Q_SLOTS:
    void init()
    {
        m_env = std::make_unique<TestEnvironment>();
        LocaleFormats::setCurrent(LocaleFormats());
        SettingsStore settings;
        // A stored 0 turns the version reminder off; its message would upset the tests that check
        // the log.
        write(settings, Opt::Days, 0);
    }
    void cleanup()
    {
        // The instance is shared by the whole process, so the pickers set in exports() must not
        // reach another test.
        Pickers::setInstance(nullptr);
        m_env.reset();
    }

    // Both commands are enabled; the export stands in the File menu after Export.
    void actions()
    {
        auto window = start();
        QVERIFY(window);
        QVERIFY(window->actions().importFromOutlook->isEnabled());
        QVERIFY(window->actions().exportICalendar->isEnabled());
        QCOMPARE(window->actions().exportICalendar->text(),
                 QStringLiteral("Export to &iCalendar..."));
        auto* file = findControl<QMenu>(*window, "fileMenu");
        const QList<QAction*> items = file->actions();
        // A sub-menu stands in its parent's list as its menuAction(), so that is what gives the
        // position.
        const qsizetype exportAt =
            items.indexOf(findControl<QMenu>(*window, "exportMenu")->menuAction());
        QCOMPARE(items.indexOf(window->actions().exportICalendar), exportAt + 1);
    }

    // The import refreshes the to-do list at once.
    void importRefreshesLists()
    {
        auto window = start();
        QVERIFY(window);
        auto* todo = findControl<QTableView>(*window, "gridNonday");
        const int before = todo->model()->rowCount();
        // Set up before the trigger: once the modal dialog is open, nothing after trigger() runs
        // until it closes.
        onModal<OutlookImportDialog>([](OutlookImportDialog* dialog) {
            dialog->setFileName(fixture(QStringLiteral("importing/every_mapping.ics")));
            findControl<QPushButton>(*dialog, "btStart")->click();
        });
        window->actions().importFromOutlook->trigger();
        QCOMPARE(todo->model()->rowCount(), before + 2);
        // The one thing the file says that is not known here is told: a zone nobody has.
        QCOMPARE(m_env->boxes().log().size(), 1);
        QVERIFY2(m_env->boxes().log().first().contains(
                     QLatin1String("\"Atlantis/Lost City\" is not known here")),
                 qPrintable(m_env->boxes().log().first()));
    }

    // The export writes the chosen month and the to-dos to the chosen file.
    void exports()
    {
        auto window = start();
        QVERIFY(window);
        const QString path = m_env->homeFile(QStringLiteral("month"));
        Pickers::setInstance(std::make_unique<SavePickers>(path));
        onModal<ICalendarExportDialog>([](ICalendarExportDialog* dialog) {
            findControl<QCheckBox>(*dialog, "cbTodo")->setChecked(true);
            dialog->accept();
        });
        window->actions().exportICalendar->trigger();
        // The picker returned "month" without a suffix, so finding month.ics shows that the export
        // adds it.
        QFile file(path + QStringLiteral(".ics"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        QVERIFY(text.startsWith("BEGIN:VCALENDAR\r\n"));
        QVERIFY(text.contains("BEGIN:VTODO\r\n"));
        // A successful export ends without a message box.
        QVERIFY(m_env->boxes().log().isEmpty());
    }
};

QTEST_MAIN(tst_ImportCommands)
#include "tst_ImportCommands.moc"
