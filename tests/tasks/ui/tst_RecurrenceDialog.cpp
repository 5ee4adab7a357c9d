/*
 * Works the recurrence dialog through its own widgets by simulated mouse clicks and keys, then
 * checks the preview list, the message boxes and the files left in the test's home folder. Before
 * each test, init() builds a test environment with a fixed clock, a filter, a task store and a
 * shown dialog, and cleanup() takes them down in reverse order. A typical test picks a rule,
 * presses Preview, edits or confirms the list and reads back what was stored. The last test does
 * the same for the small reschedule dialog, which it builds itself.
 */
#include "platform/Clock.h"
#include "platform/DateSerial.h"
#include "platform/LocaleFormats.h"
#include "platform/MessageBoxes.h"
#include "store/FilterState.h"
#include "store/GridFile.h"
#include "store/SeriesLink.h"
#include "store/StoreTables.h"
#include "store/TaskStore.h"
#include "store/Utility.h"
#include "support/FindControl.h"
#include "support/TestEnvironment.h"
#include "tasks/ui/RecurrenceDialog.h"
#include "tasks/ui/RescheduleDialog.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QtTest>

#include <memory>
#include <optional>

namespace {

// Text that is not an ISO date gives an invalid QDate rather than an error, so a typing mistake in
// a test shows up as a failed comparison.
QDate day(const char* iso)
{
    return QDate::fromString(QLatin1String(iso), Qt::ISODate);
}

QStringList lines(QListWidget* list)
{
    QStringList out;
    for (int row = 0; row < list->count(); ++row)
        out << list->item(row)->text();
    return out;
}

// The line the preview shows for the date: date, short day name, relative day text.
QString line(const char* dateText, const char* dayName, const char* iso)
{
    // The date and the day name are literals in the tests, but the last field comes from
    // RelativeDayText(), so the expected wording follows the same function and the test clock.
    return QLatin1String(dateText) + QLatin1Char('\t') + QLatin1String(dayName) +
           QLatin1Char('\t') + RelativeDayText(day(iso));
}

// Clicks near the left edge, where radio buttons and check boxes have their indicator.
void click(QWidget* dialog, const char* name)
{
    // QTest clicks the centre of a widget by default. A radio button or check box can be much
    // wider than its text, and a click in the blank part would not toggle it, hence the point 8
    // pixels from the left at half height.
    auto* button = findControl<QAbstractButton>(*dialog, name);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
}

} // namespace

class tst_RecurrenceDialog final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    // QtTest calls init() before and cleanup() after each test function, and again for each row of
    // a data-driven one, so no test sees the dialog or the files of another.
    void init();
    void cleanup();
    void opensWithTheStartDateAndAMonth();
    void annualTextSitsBelowTheStartDate();
    void weeklyPreviewDeleteAndAdd();
    void declinedConfirmationKeepsTheDialogOpen();
    void cancelAddsNothing();
    void noDatesWhenTheEndIsBeforeTheStart();
    void tooLongARangeKeepsTheList();
    void resetClearsTheList();
    void fourthAndLastExcludeEachOther_data();
    void fourthAndLastExcludeEachOther();
    void dayGridTogglesDays();
    void rescheduleResult_data();
    void rescheduleResult();

private:
    // Each object is built from the one above it: the store takes the filter and the dialog takes
    // the store. The order of declaration therefore also gives a correct order of destruction.
    std::optional<TestEnvironment> m_env;
    std::unique_ptr<FilterState> m_filter;
    std::unique_ptr<TaskStore> m_tasks;
    std::unique_ptr<RecurrenceDialog> m_dialog;
};

void tst_RecurrenceDialog::initTestCase()
{
    // The expected texts such as "4/1/2024" rest on these default formats, so they are set before
    // the first dialog is made.
    LocaleFormats::setCurrent(LocaleFormats());
}

void tst_RecurrenceDialog::init()
{
    // The clock stands at Tuesday 2 January 2024, 09:00, one day before the start date used below.
    // Relative day texts depend on it.
    m_env.emplace(QDateTime(day("2024-01-02"), QTime(9, 0)));
    QVERIFY(m_env->isValid());
    m_filter = std::make_unique<FilterState>();
    m_tasks = std::make_unique<TaskStore>(*m_filter);
    m_dialog = std::make_unique<RecurrenceDialog>(*m_tasks);
    m_dialog->init(QStringLiteral("10:15"), QStringLiteral("Home"),
                   QStringLiteral("Water the plants on the balcony and the terrace\r\n"),
                   QStringLiteral("No"));
    // The start date is set before show(), and the first test finds it in date1, with an end date
    // derived from it in date2.
    m_dialog->m_startDate = day("2024-01-03"); // a Wednesday
    m_dialog->show();
}

void tst_RecurrenceDialog::cleanup()
{
    // The dialog goes first because it works on the store, and the store goes before the filter it
    // was built with. The environment, which supplies the home folder and the message boxes, goes
    // last.
    m_dialog.reset();
    m_tasks.reset();
    m_filter.reset();
    m_env.reset();
}

void tst_RecurrenceDialog::opensWithTheStartDateAndAMonth()
{
    QCOMPARE(findControl<QDateEdit>(*m_dialog.get(), "date1")->date(), day("2024-01-03"));
    // From 3 January to 2 February are 30 days. The label shows this plain difference, not the
    // number of dates: a daily rule over the same range yields 31.
    QCOMPARE(findControl<QDateEdit>(*m_dialog.get(), "date2")->date(), day("2024-02-02"));
    QCOMPARE(findControl<QLabel>(*m_dialog.get(), "lblNdays")->text(), QStringLiteral("30"));
    // The title keeps the first 35 characters of the notes and adds three dots, so neither the
    // rest of the line nor its line break gets into the caption.
    QCOMPARE(m_dialog->windowTitle(),
             QStringLiteral("Repeating event for Water the plants on the balcony and..."));
    QVERIFY(findControl<QRadioButton>(*m_dialog.get(), "rbWofM")->isChecked());
    // OK needs dates in the list and Delete needs a selected line; a fresh dialog has neither.
    QVERIFY(!findControl<QPushButton>(*m_dialog.get(), "btOK")->isEnabled());
    QVERIFY(!findControl<QPushButton>(*m_dialog.get(), "btDelete")->isEnabled());

    findControl<QDateEdit>(*m_dialog.get(), "date2")->setDate(day("2024-01-10"));
    QCOMPARE(findControl<QLabel>(*m_dialog.get(), "lblNdays")->text(), QStringLiteral("7"));
}

void tst_RecurrenceDialog::annualTextSitsBelowTheStartDate()
{
    click(m_dialog.get(), "rbAnnual");
    auto* text = findControl<QLabel>(*m_dialog.get(), "lblAnnual");
    auto* start = findControl<QDateEdit>(*m_dialog.get(), "date1");
    QVERIFY(text->isVisible());
    // Both points are mapped to the dialog before they are compared, since positions relative to
    // different parents could not be. The bottom edge of the date field must lie above the top
    // edge of the text.
    QVERIFY(start->mapTo(m_dialog.get(), QPoint(0, start->height())).y() <
            text->mapTo(m_dialog.get(), QPoint(0, 0)).y());
}

void tst_RecurrenceDialog::weeklyPreviewDeleteAndAdd()
{
    click(m_dialog.get(), "rbWeekly");
    // Every second week, Monday and Thursday, with weeks starting on Sunday. The first week runs
    // from 31 December to 6 January, where Monday the 1st is before the start and only Thursday
    // the 4th counts. The weeks of 14 and 28 January then give the 15th, 18th, 29th and 1
    // February: five dates.
    findControl<QSpinBox>(*m_dialog.get(), "cntWeekly")->setValue(2);
    click(m_dialog.get(), "cbWMon");
    click(m_dialog.get(), "cbWThu");
    click(m_dialog.get(), "btPreview");

    auto* list = findControl<QListWidget>(*m_dialog.get(), "ListBox1");
    QCOMPARE(
        lines(list),
        (QStringList{line("4/1/2024", "Thu", "2024-01-04"), line("15/1/2024", "Mon", "2024-01-15"),
                     line("18/1/2024", "Thu", "2024-01-18"), line("29/1/2024", "Mon", "2024-01-29"),
                     line("1/2/2024", "Thu", "2024-02-01")}));
    QCOMPARE(findControl<QLabel>(*m_dialog.get(), "Label12")->text(),
             QStringLiteral("Number of dates: 5"));
    QVERIFY(findControl<QPushButton>(*m_dialog.get(), "btOK")->isEnabled());
    QVERIFY(!findControl<QPushButton>(*m_dialog.get(), "btDelete")->isEnabled());

    // Both ways of deleting are used: the button removes 18 January, then the Delete key removes 4
    // January. What remains is 15 January, 29 January and 1 February.
    list->item(2)->setSelected(true);
    QVERIFY(findControl<QPushButton>(*m_dialog.get(), "btDelete")->isEnabled());
    click(m_dialog.get(), "btDelete");
    list->item(0)->setSelected(true);
    QTest::keyClick(list, Qt::Key_Delete);
    QCOMPARE(list->count(), 3);
    QCOMPARE(findControl<QLabel>(*m_dialog.get(), "Label12")->text(),
             QStringLiteral("Number of dates: 3"));
    QVERIFY(!findControl<QPushButton>(*m_dialog.get(), "btDelete")->isEnabled());

    // The answer has to be in place before the click, because the question is asked and answered
    // while click() is still running.
    m_env->boxes().setNextAnswer(MessageBoxes::Answer::Yes);
    click(m_dialog.get(), "btOK");
    QCOMPARE(
        m_env->boxes().log(),
        QStringList{QStringLiteral("Question: Confirm | Really add 3 events to the calendar?")});
    QCOMPARE(m_dialog->result(), int(QDialog::Accepted));

    GridTable saved;
    GridFile::LoadGridFile(saved, m_env->homeFile(QStringLiteral("grid.grd")));
    QStringList rows;
    // Row 0 holds the headings, so the data starts at row 1.
    for (int r = 1; r < saved.rowCount(); ++r)
        rows << saved.row(r).join(QLatin1Char('|'));
    const QString rest =
        QStringLiteral("|10:15|Home|Water the plants on the balcony and the terrace\r\n|No|No");
    // A stored key combines the serial number of the date with a sequence number, which is 100 for
    // the copies made here.
    auto key = [](const char* iso) { return MakeKey(DateSerial::fromDate(day(iso)), 100); };
    QCOMPARE(rows, (QStringList{key("2024-01-15") + rest, key("2024-01-29") + rest,
                                key("2024-02-01") + rest}));

    // The copies are one series beside the store: its rule, the two dates deleted from the
    // preview as EXDATEs, each copy linked under its date.
    const SeriesLink link = SeriesLink::load(SeriesLink::pathFor(m_tasks->storePath()));
    const std::optional<SeriesLink::Found> found = link.linkOf(saved, 1);
    QVERIFY(found);
    // The rule starts at the first date that was kept, 15 January. Of the deleted dates, 4 January
    // lies before that start and needs no exception, while 18 January would be produced by the
    // rule and is excluded. UNTIL is the end date of the dialog, not the last copy.
    QCOMPARE(found->series.rule,
             QStringLiteral("DTSTART;VALUE=DATE:20240115\nRRULE:FREQ=WEEKLY;INTERVAL=2;BYDAY=MO,"
                            "TH;WKST=SU;UNTIL=20240202\nEXDATE;VALUE=DATE:20240118"));
    QStringList ids;
    for (const SeriesLink::Occurrence& o : link.occurrencesOf(saved, found->series.uid))
        ids << QString::number(o.row) + QLatin1Char(' ') + o.recurrenceId;
    QCOMPARE(ids, (QStringList{"1 20240115", "2 20240129", "3 20240201"}));
}

void tst_RecurrenceDialog::declinedConfirmationKeepsTheDialogOpen()
{
    click(m_dialog.get(), "rbDaily");
    click(m_dialog.get(), "btPreview");
    m_env->boxes().setNextAnswer(MessageBoxes::Answer::No);
    click(m_dialog.get(), "btOK");
    QVERIFY(m_dialog->isVisible());
    // Both ends count: 3 January to 2 February gives 31 daily dates, all still listed after the
    // refusal.
    QCOMPARE(findControl<QListWidget>(*m_dialog.get(), "ListBox1")->count(), 31);
    QVERIFY(!QFile::exists(m_env->homeFile(QStringLiteral("grid.grd"))));
}

void tst_RecurrenceDialog::cancelAddsNothing()
{
    click(m_dialog.get(), "rbDaily");
    click(m_dialog.get(), "btPreview");
    click(m_dialog.get(), "btCancel");
    QCOMPARE(m_dialog->result(), int(QDialog::Rejected));
    QVERIFY(m_env->boxes().log().isEmpty());
    QVERIFY(!QFile::exists(m_env->homeFile(QStringLiteral("grid.grd"))));
    // A store without tasks has two rows, the headings and one empty row, so a row count of 2
    // means that nothing was added.
    QVERIFY(m_tasks->store().isRowEmpty(1));
    QCOMPARE(m_tasks->store().rowCount(), 2);
}

void tst_RecurrenceDialog::noDatesWhenTheEndIsBeforeTheStart()
{
    click(m_dialog.get(), "rbDaily");
    findControl<QDateEdit>(*m_dialog.get(), "date2")->setDate(day("2024-01-01"));
    click(m_dialog.get(), "btPreview");
    QCOMPARE(m_env->boxes().log(),
             QStringList{QStringLiteral("Error: No dates were generated.  Check your "
                                        "starting/ending dates and selections.")});
    // A preview that finds nothing shows a count of 0, whereas Reset leaves this label empty.
    QCOMPARE(findControl<QLabel>(*m_dialog.get(), "Label12")->text(),
             QStringLiteral("Number of dates: 0"));
    QVERIFY(!findControl<QPushButton>(*m_dialog.get(), "btOK")->isEnabled());
}

void tst_RecurrenceDialog::tooLongARangeKeepsTheList()
{
    click(m_dialog.get(), "rbAnnual");
    click(m_dialog.get(), "btPreview");
    QCOMPARE(findControl<QListWidget>(*m_dialog.get(), "ListBox1")->count(), 1);
    // Twenty years from 3 January 2024 are 7305 days, so 7401 is beyond the limit named in the
    // message. The refused preview leaves the earlier single date listed and OK enabled.
    findControl<QDateEdit>(*m_dialog.get(), "date2")->setDate(day("2024-01-03").addDays(7401));
    click(m_dialog.get(), "btPreview");
    QCOMPARE(m_env->boxes().log(),
             QStringList{QStringLiteral("Error: Date range exceeds 20 years!")});
    QCOMPARE(findControl<QListWidget>(*m_dialog.get(), "ListBox1")->count(), 1);
    QVERIFY(findControl<QPushButton>(*m_dialog.get(), "btOK")->isEnabled());
}

void tst_RecurrenceDialog::resetClearsTheList()
{
    click(m_dialog.get(), "rbDaily");
    click(m_dialog.get(), "btPreview");
    // The selection enables Delete first, so the check at the end shows that Reset disables it
    // again.
    findControl<QListWidget>(*m_dialog.get(), "ListBox1")->item(0)->setSelected(true);
    click(m_dialog.get(), "btReset");
    QCOMPARE(findControl<QListWidget>(*m_dialog.get(), "ListBox1")->count(), 0);
    QCOMPARE(findControl<QLabel>(*m_dialog.get(), "Label12")->text(), QString());
    QVERIFY(!findControl<QPushButton>(*m_dialog.get(), "btOK")->isEnabled());
    QVERIFY(!findControl<QPushButton>(*m_dialog.get(), "btDelete")->isEnabled());
}

void tst_RecurrenceDialog::fourthAndLastExcludeEachOther_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::newRow("4th then Last") << "cb4th"
                                   << "cbLast";
    QTest::newRow("Last then 4th") << "cbLast"
                                   << "cb4th";
}

void tst_RecurrenceDialog::fourthAndLastExcludeEachOther()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    auto* a = m_dialog->findChild<QCheckBox*>(first);
    auto* b = m_dialog->findChild<QCheckBox*>(second);
    // The box ticked first wins: clicking the second has no effect while the first is on. Once the
    // first is cleared, the second can be ticked. The two data rows run this in both orders.
    click(m_dialog.get(), first.toLatin1().constData());
    click(m_dialog.get(), second.toLatin1().constData());
    QVERIFY(a->isChecked());
    QVERIFY(!b->isChecked());
    click(m_dialog.get(), first.toLatin1().constData());
    click(m_dialog.get(), second.toLatin1().constData());
    QVERIFY(!a->isChecked());
    QVERIFY(b->isChecked());
}

void tst_RecurrenceDialog::dayGridTogglesDays()
{
    click(m_dialog.get(), "rbDofM");
    auto* grid = findControl<QTableWidget>(*m_dialog.get(), "sgMonth");
    auto clickCell = [grid](int row, int column) {
        // An item view takes mouse events on its viewport, and visualRect() is given in viewport
        // coordinates, so the click is sent there and not to the table itself.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->visualRect(grid->model()->index(row, column)).center());
    };
    // Seven days to a row: row 4, column 2 is 4 * 7 + 2 + 1 = 31, and the cell after it has no
    // day.
    clickCell(4, 2); // day 31
    clickCell(4, 3); // an empty cell
    clickCell(0, 0); // day 1, on and off again
    clickCell(0, 0);
    QCOMPARE(grid->item(4, 2)->background().color(), QColor(Qt::black));
    QCOMPARE(grid->item(0, 0)->background().color(), QColor(Qt::white));
    // With the end at 30 June, day 31 exists in January, March and May. Months without it are
    // skipped, not moved to their last day.
    findControl<QDateEdit>(*m_dialog.get(), "date2")->setDate(day("2024-06-30"));
    click(m_dialog.get(), "btPreview");
    const QStringList shown = lines(findControl<QListWidget>(*m_dialog.get(), "ListBox1"));
    QCOMPARE(shown.size(), 3);
    QVERIFY(shown.at(0).startsWith(QLatin1String("31/1/2024\t")));
    QVERIFY(shown.at(1).startsWith(QLatin1String("31/3/2024\t")));
    QVERIFY(shown.at(2).startsWith(QLatin1String("31/5/2024\t")));
}

void tst_RecurrenceDialog::rescheduleResult_data()
{
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QDate>("expected");
    QTest::newRow("OK") << true << day("2024-01-03");
    QTest::newRow("Cancel") << false << day("2024-01-02");
}

void tst_RecurrenceDialog::rescheduleResult()
{
    QFETCH(bool, ok);
    QFETCH(QDate, expected);
    RescheduleDialog dialog;
    // The date goes in before show(), which displays it. Afterwards m_date changes on OK and keeps
    // 2 January on Cancel, although date1 already shows the 3rd.
    dialog.m_date = day("2024-01-02");
    dialog.show();
    auto* date1 = findControl<QDateEdit>(dialog, "date1");
    auto* lblDate2 = findControl<QLabel>(dialog, "lblDate2");
    QCOMPARE(date1->date(), day("2024-01-02"));
    QCOMPARE(lblDate2->text(), QStringLiteral("Tuesday : Today"));
    date1->setDate(day("2024-01-03"));
    QCOMPARE(lblDate2->text(), QStringLiteral("Wednesday : Tomorrow"));
    click(&dialog, ok ? "btOK" : "btCancel");
    QCOMPARE(dialog.result(), int(ok ? QDialog::Accepted : QDialog::Rejected));
    QCOMPARE(dialog.m_date, expected);
}

// This supplies main() with a QApplication. The .moc include after it is needed because the
// Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(tst_RecurrenceDialog)
#include "tst_RecurrenceDialog.moc"
