/*
 * Checks the task filter dialog together with the FilterState it edits, the category files and the
 * stored settings. A test writes the category files, opens a dialog on the shared filter, works
 * the controls, and then asks the filter which tasks pass. Ticks reach the filter at once, before
 * the dialog is closed, whereas the ticked-category file is checked after closing. Files must be
 * in place before the dialog is constructed, and signal spies are attached just before the steps
 * they are meant to count.
 */
#include "platform/MessageBoxes.h"
#include "platform/SettingsStore.h"
#include "settings/OptionValues.h"
#include "store/CategoryFile.h"
#include "store/FilterState.h"
#include "support/FindControl.h"
#include "support/TestEnvironment.h"
#include "tasks/ui/FilterDialog.h"
#include "widgets/ColorComboBox.h"
#include "widgets/ColorPanel.h"
#include "widgets/ShadowLabel.h"

#include <QCheckBox>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <memory>
#include <optional>

namespace {

// Returns the texts in list order, so comparisons check the order as well as the ticks.
QStringList tickedItems(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked)
            out.append(list->item(i)->text());
    return out;
}

QString heading(const FilterDialog& dialog)
{
    return findControl<ShadowLabel>(dialog, "lblTitle")->text();
}

} // namespace

class tst_FilterDialog final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void workTickedHomeNot();
    void noneTicked();
    void matchingIgnoresCase();
    void headingFollowsTicks_data();
    void headingFollowsTicks();
    void filtersOffWritesAllCategories();
    void bothUntickedWarnsAndStillFilters();
    void cancelKeepsTicksWithoutWritingFile();
    void showReticksSavedCategories();
    void panelsToggleAndFollowOptions();
    void positionKept();

private:
    std::unique_ptr<FilterDialog> makeDialog(const QStringList& categories,
                                             const std::optional<QStringList>& ticked);

    std::optional<TestEnvironment> m_env;
    // A plain value that each dialog edits in place. It is declared outside the dialogs, so a test
    // can still query it after a dialog has closed.
    FilterState m_filter;
};

void tst_FilterDialog::init()
{
    m_env.emplace();
    QVERIFY(m_env->isValid());
    // The same object serves all tests, so it is overwritten here; otherwise ticks and categories
    // from one test would carry over to the next.
    m_filter = FilterState();
}

void tst_FilterDialog::cleanup()
{
    m_env.reset();
}

// Writes the files first, then constructs and shows the dialog. Passing nullopt for ticked writes
// no ticked file, which is the first-run case: every category then starts ticked and the heading
// says Off.
std::unique_ptr<FilterDialog> tst_FilterDialog::makeDialog(const QStringList& categories,
                                                           const std::optional<QStringList>& ticked)
{
    CategoryFile::write(CategoryFile::listPath(), categories);
    if (ticked)
        CategoryFile::write(CategoryFile::tickedPath(), *ticked);
    auto dialog = std::make_unique<FilterDialog>(m_filter);
    dialog->show();
    return dialog;
}

void tst_FilterDialog::workTickedHomeNot()
{
    auto dialog = makeDialog({"Work", "Home"}, QStringList{"Work"});
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Task Filters"));
    QCOMPARE(findControl<QListWidget>(*dialog, "cbWhat")->count(), 2);
    QCOMPARE(tickedItems(findControl<QListWidget>(*dialog, "cbWhat")), QStringList{"Work"});
    QVERIFY(m_filter.PassesFilter(QStringLiteral("No"), QStringLiteral("Work")));
    QVERIFY(!m_filter.PassesFilter(QStringLiteral("No"), QStringLiteral("Home")));
    // While at least one category is ticked, a blank category is held back, and so is one that is
    // not in the list, such as Misc below.
    QVERIFY(!m_filter.PassesFilter(QStringLiteral("No"), QString()));
    QVERIFY(!m_filter.PassesFilter(QStringLiteral("Yes"), QStringLiteral("Misc")));
    QCOMPARE(heading(*dialog), QStringLiteral("Task Filters : On"));
}

// Having no category ticked is a case of its own: the listed categories are held back, but a blank
// or unlisted one passes. With only Work ticked, both of those would be refused.
void tst_FilterDialog::noneTicked()
{
    auto dialog = makeDialog({"Work", "Home"}, std::nullopt);
    QCOMPARE(tickedItems(findControl<QListWidget>(*dialog, "cbWhat")),
             (QStringList{"Work", "Home"}));
    QCOMPARE(heading(*dialog), QStringLiteral("Task Filters : Off"));

    findControl<QPushButton>(*dialog, "btNone")->click();
    QVERIFY(tickedItems(findControl<QListWidget>(*dialog, "cbWhat")).isEmpty());
    QVERIFY(!m_filter.PassesFilter(QStringLiteral("No"), QStringLiteral("Work")));
    QVERIFY(!m_filter.PassesFilter(QStringLiteral("No"), QStringLiteral("Home")));
    QVERIFY(m_filter.PassesFilter(QStringLiteral("No"), QStringLiteral("Misc")));
    QVERIFY(m_filter.PassesFilter(QStringLiteral("No"), QString()));
    QCOMPARE(heading(*dialog), QStringLiteral("Task Filters : On"));

    findControl<QPushButton>(*dialog, "btAll")->click();
    QCOMPARE(tickedItems(findControl<QListWidget>(*dialog, "cbWhat")),
             (QStringList{"Work", "Home"}));
    QCOMPARE(heading(*dialog), QStringLiteral("Task Filters : Off"));
}

void tst_FilterDialog::matchingIgnoresCase()
{
    // The saved ticks and the tasks' categories both match without regard to case.
    auto dialog = makeDialog({"Work", "Home"}, QStringList{"WORK"});
    QCOMPARE(tickedItems(findControl<QListWidget>(*dialog, "cbWhat")), QStringList{"Work"});
    QVERIFY(m_filter.PassesFilter(QStringLiteral("No"), QStringLiteral("WORK")));
    QVERIFY(!m_filter.PassesFilter(QStringLiteral("No"), QStringLiteral("home")));
}

// The first column is the object name of the control to click, except "item", which stands for
// unticking a category in the list.
void tst_FilterDialog::headingFollowsTicks_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("expected");
    QTest::newRow("done box") << "cbDone"
                              << "Task Filters : On";
    QTest::newRow("not-done box") << "cbNotDone"
                                  << "Task Filters : On";
    QTest::newRow("a category") << "item"
                                << "Task Filters : On";
    QTest::newRow("none") << "btNone"
                          << "Task Filters : On";
    QTest::newRow("all") << "btAll"
                         << "Task Filters : Off";
}

void tst_FilterDialog::headingFollowsTicks()
{
    QFETCH(QString, control);
    QFETCH(QString, expected);
    auto dialog = makeDialog({"Work", "Home"}, std::nullopt);
    QCOMPARE(heading(*dialog), QStringLiteral("Task Filters : Off"));
    // With everything ticked the heading already says Off, so one category is unticked first;
    // without that, the click on this button would prove nothing.
    if (control == QLatin1String("btAll")) {
        findControl<QListWidget>(*dialog, "cbWhat")->item(0)->setCheckState(Qt::Unchecked);
        QCOMPARE(heading(*dialog), QStringLiteral("Task Filters : On"));
    }
    if (control == QLatin1String("item")) {
        findControl<QListWidget>(*dialog, "cbWhat")->item(1)->setCheckState(Qt::Unchecked);
        QVERIFY(!m_filter.categories().at(1).ticked);
    } else if (auto* box = dialog->findChild<QCheckBox*>(control)) {
        box->click();
    } else {
        dialog->findChild<QPushButton*>(control)->click();
    }
    QCOMPARE(heading(*dialog), expected);
    // The heading and the filter must agree: a heading ending in "On" goes with an active filter.
    QCOMPARE(m_filter.FiltersActive(), expected.endsWith(QLatin1String("On")));
}

void tst_FilterDialog::filtersOffWritesAllCategories()
{
    auto dialog = makeDialog({"Work", "Home", "Errands"}, QStringList{"Home"});
    findControl<QCheckBox>(*dialog, "cbDone")->click();
    // Both spies start after the click on the done box, so the counts of one below belong to the
    // button alone.
    QSignalSpy changed(dialog.get(), &FilterDialog::filterChanged);
    QSignalSpy indicator(dialog.get(), &FilterDialog::filterIndicatorChanged);
    findControl<QPushButton>(*dialog, "btFiltersOff")->click();

    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QVERIFY(!dialog->isVisible());
    QVERIFY(!m_filter.FiltersActive());
    QCOMPARE(heading(*dialog), QStringLiteral("Task Filters : Off"));
    // Only Home was ticked at the start, so all three names in the file show that the button ticks
    // the categories and saves them too.
    QCOMPARE(CategoryFile::readOrEmpty(CategoryFile::tickedPath()),
             (QStringList{"Work", "Home", "Errands"}));
    QVERIFY(read(SettingsStore(), Opt::Filter::Done));
    QCOMPARE(changed.size(), 1);
    QCOMPARE(indicator.size(), 1);
    QCOMPARE(indicator.at(0).at(0).toBool(), false);
}

// Unticking both boxes hides every task. The dialog warns about it but still accepts, filters and
// stores both boxes as off.
void tst_FilterDialog::bothUntickedWarnsAndStillFilters()
{
    auto dialog = makeDialog({"Work"}, std::nullopt);
    findControl<QCheckBox>(*dialog, "cbDone")->click();
    findControl<QCheckBox>(*dialog, "cbNotDone")->click();
    QSignalSpy indicator(dialog.get(), &FilterDialog::filterIndicatorChanged);
    findControl<QPushButton>(*dialog, "btOK")->click();

    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QCOMPARE(m_env->boxes().log(),
             QStringList{QStringLiteral(
                 "Error: By un-checking both DONE and NOTDONE items you have effectively "
                 "eliminated ALL tasks from appearing on the calendar.  New events will seem to "
                 "disappear!")});
    QVERIFY(!m_filter.PassesFilter(QStringLiteral("Yes"), QStringLiteral("Work")));
    QVERIFY(!m_filter.PassesFilter(QStringLiteral("No"), QStringLiteral("Work")));
    QCOMPARE(indicator.at(0).at(0).toBool(), true);
    const SettingsStore store;
    QVERIFY(!read(store, Opt::Filter::Done));
    QVERIFY(!read(store, Opt::Filter::NotDone));

    // One box alone gives no warning; the done states come back at the next creation.
    m_env->boxes().clear();
    // The same dialog is reopened with both boxes still off. One click turns not-done back on,
    // leaving only done unticked, which is no reason for a warning.
    dialog->show();
    findControl<QCheckBox>(*dialog, "cbNotDone")->click();
    findControl<QPushButton>(*dialog, "btOK")->click();
    QVERIFY(m_env->boxes().log().isEmpty());
    // A new FilterState stands for the next program start. Constructing a dialog on it is enough
    // to load the stored done states; it need not be shown.
    FilterState nextRun;
    FilterDialog again(nextRun);
    QVERIFY(!nextRun.done());
    QVERIFY(nextRun.notDone());
    QVERIFY(!findControl<QCheckBox>(again, "cbDone")->isChecked());
}

void tst_FilterDialog::cancelKeepsTicksWithoutWritingFile()
{
    auto dialog = makeDialog({"Work", "Home"}, std::nullopt);
    // Attached before the category is unticked, so the single signal expected at the end covers
    // both that change and the closing with Escape.
    QSignalSpy changed(dialog.get(), &FilterDialog::filterChanged);
    findControl<QListWidget>(*dialog, "cbWhat")->item(0)->setCheckState(Qt::Unchecked);
    QTest::keyClick(dialog.get(), Qt::Key_Escape);

    QCOMPARE(dialog->result(), int(QDialog::Rejected));
    QVERIFY(!dialog->isVisible());
    // Cancel does not undo anything: the unticked Work stays filtered out in memory.
    QVERIFY(!m_filter.PassesFilter(QStringLiteral("No"), QStringLiteral("Work")));
    // No ticked file was written during setup, so finding one here would mean that cancelling had
    // saved it.
    QVERIFY(!QFile::exists(CategoryFile::tickedPath()));
    // The calendars must still show the ticks in force.
    QCOMPARE(changed.size(), 1);
}

void tst_FilterDialog::showReticksSavedCategories()
{
    auto dialog = makeDialog({"Work", "Home", "Errands"}, QStringList{"Work"});
    dialog->hide();
    // A category unticked in memory but listed in "category.yyy" is ticked again on show;
    // one not listed keeps its tick.
    m_filter.setTicked(0, false);
    m_filter.setTicked(2, true);
    dialog->show();
    QCOMPARE(tickedItems(findControl<QListWidget>(*dialog, "cbWhat")),
             (QStringList{"Work", "Errands"}));

    // A category added while hidden (the task editor's new category) is shown, ticked.
    dialog->hide();
    m_filter.addCategory(QStringLiteral("Garden"));
    dialog->show();
    QCOMPARE(tickedItems(findControl<QListWidget>(*dialog, "cbWhat")),
             (QStringList{"Work", "Errands", "Garden"}));
}

void tst_FilterDialog::panelsToggleAndFollowOptions()
{
    // Declared before the dialog, so it is destroyed after it; the dialog keeps following this
    // object's changes.
    OptionValues options;
    auto dialog = makeDialog({"Work"}, std::nullopt);
    dialog->followOptionColours(options);
    QCOMPARE(findControl<ColorPanel>(*dialog, "pnlDone")->background(),
             ColorComboBox::toQColor(Opt::Aqua));
    QCOMPARE(findControl<ColorPanel>(*dialog, "pnlNotDone")->background(),
             ColorComboBox::toQColor(Opt::Red));

    // Colour values hold blue in the high byte and red in the low one. So 0x008000 is green either
    // way, but 0x800000 is dark blue, QColor(0, 0, 0x80), and not dark red.
    options.setValue(Opt::NotDoneColorBG, 0x008000);
    options.setValue(Opt::DoneColorFG, 0x800000);
    QCOMPARE(findControl<ColorPanel>(*dialog, "pnlNotDone")->background(), QColor(0, 0x80, 0));
    QCOMPARE(findControl<ColorPanel>(*dialog, "pnlDone")->textColor(), QColor(0, 0, 0x80));

    // A click on a colour panel works like a click on its check box, and the filter changes with
    // it. The second click on the not-done panel turns that state back on.
    QTest::mouseClick(findControl<ColorPanel>(*dialog, "pnlDone"), Qt::LeftButton);
    QVERIFY(!findControl<QCheckBox>(*dialog, "cbDone")->isChecked());
    QVERIFY(!m_filter.done());
    QTest::mouseClick(findControl<ColorPanel>(*dialog, "pnlNotDone"), Qt::LeftButton);
    QVERIFY(!findControl<QCheckBox>(*dialog, "cbNotDone")->isChecked());
    QTest::mouseClick(findControl<ColorPanel>(*dialog, "pnlNotDone"), Qt::LeftButton);
    QVERIFY(m_filter.notDone());
}

// The inner block destroys the first dialog while it is still open, without OK or Cancel, and the
// size must be in the settings by then.
void tst_FilterDialog::positionKept()
{
    {
        auto dialog = makeDialog({"Work"}, std::nullopt);
        QCOMPARE(dialog->size(), QSize(500, 400));
        // Smaller than the minimum on purpose: the dialog must stop at its minimum client size.
        // The later 420 by 300 is kept as given.
        dialog->resize(100, 100);
        QCOMPARE(dialog->size(),
                 QSize(FilterDialog::MinClientWidth, FilterDialog::MinClientHeight));
        dialog->resize(420, 300);
    }
    const SettingsStore store;
    QCOMPARE(read(store, Opt::Root::FilterWidth11), 420);
    QCOMPARE(read(store, Opt::Root::FilterHeight11), 300);
    FilterDialog again(m_filter);
    QCOMPARE(again.size(), QSize(420, 300));
}

QTEST_MAIN(tst_FilterDialog)
#include "tst_FilterDialog.moc"
