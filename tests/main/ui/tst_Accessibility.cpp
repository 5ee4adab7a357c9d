// What a screen reader hears of the main window: every table, toolbar and toolbar button has
// a name, and the task lists are named as the window shows them, by their headings. (The
// same is checked over the desktop's accessibility bus by tests/tools/atspi_names.py.)
#include "main/ui/MainWindow.h"
#include "platform/SettingsStore.h"
#include "settings/OptionValues.h"
#include "settings/Options.h"
#include "store/FilterState.h"
#include "support/TestEnvironment.h"
#include "widgets/ShadowLabel.h"

#include <QAccessible>
#include <QFile>
#include <QTableView>
#include <QToolBar>
#include <QtTest>

namespace {
// The tables, toolbars and buttons of the accessible tree below the interface that have no
// name, as "class objectName".
void collectNameless(QAccessibleInterface* node, QStringList& nameless, int depth = 0)
{
    if (!node || depth > 40)
        return;
    const QAccessible::Role role = node->role();
    const bool named = !node->text(QAccessible::Name).trimmed().isEmpty();
    if (!named && (role == QAccessible::Table || role == QAccessible::ToolBar ||
                   role == QAccessible::Button || role == QAccessible::PushButton ||
                   role == QAccessible::ButtonMenu || role == QAccessible::CheckBox)) {
        QObject* object = node->object();
        nameless << (object ? QString::fromLatin1(object->metaObject()->className()) + u' ' +
                                  object->objectName()
                            : QStringLiteral("?"));
    }
    if (role == QAccessible::Table)
        return;
    for (int i = 0; i < node->childCount(); ++i)
        collectNameless(node->child(i), nameless, depth + 1);
}
} // namespace

class tst_Accessibility final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void everyListToolbarAndButtonHasAName();
    void listsAreNamedByTheirHeadings();
};

namespace {
std::unique_ptr<MainWindow> startWindow(TestEnvironment& env, FilterState& filter,
                                        OptionValues& options)
{
    SettingsStore settings;
    write(settings, Opt::Days, 0);
    for (const char* name : {"grid.grd", "gridNon.grd"}) {
        const QString path = env.homeFile(QLatin1String(name));
        QFile::copy(fixture(QStringLiteral("startup/") + QLatin1String(name)), path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    }
    auto window = std::make_unique<MainWindow>(filter, options);
    if (!window->loadAndBuild())
        return nullptr;
    window->show();
    return window;
}
} // namespace

void tst_Accessibility::everyListToolbarAndButtonHasAName()
{
    TestEnvironment env;
    FilterState filter;
    OptionValues options;
    auto window = startWindow(env, filter, options);
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // A narrow window: the toolbars fold their last buttons behind their extension button.
    window->resize(420, 500);
    QCoreApplication::processEvents();
    QStringList nameless;
    collectNameless(QAccessible::queryAccessibleInterface(window.get()), nameless);
    QVERIFY2(nameless.isEmpty(), qPrintable(nameless.join(QStringLiteral(", "))));
    QStringList toolbars;
    for (QToolBar* bar : window->findChildren<QToolBar*>())
        toolbars << QAccessible::queryAccessibleInterface(bar)->text(QAccessible::Name);
    toolbars.sort();
    QCOMPARE(toolbars, (QStringList{"Day list toolbar", "Main toolbar", "Month navigation",
                                    "To-do list toolbar"}));
}

void tst_Accessibility::listsAreNamedByTheirHeadings()
{
    TestEnvironment env;
    FilterState filter;
    OptionValues options;
    auto window = startWindow(env, filter, options);
    QVERIFY(window);
    const auto nameOf = [&window](const char* name) {
        return QAccessible::queryAccessibleInterface(
                   window->findChild<QWidget*>(QLatin1String(name)))
            ->text(QAccessible::Name);
    };
    const auto heading = [&window](const char* name) {
        return window->findChild<ShadowLabel*>(QLatin1String(name))->text();
    };
    QVERIFY(!heading("lblDate").isEmpty());
    QCOMPARE(nameOf("gridDay"), heading("lblDate"));
    QCOMPARE(nameOf("gridNonday"), heading("EsLabel1"));
    // Another day: the name follows the heading.
    window->changeDate(QDate(2007, 1, 20));
    QCOMPARE(nameOf("gridDay"), heading("lblDate"));
    QVERIFY(nameOf("gridDay").contains(QStringLiteral("2007")));
}

QTEST_MAIN(tst_Accessibility)
#include "tst_Accessibility.moc"
