/*
 * Builds the real main window on a home folder prepared in init(), with the clock at Monday 1
 * January 2007, and checks the holiday names and day colours it shows. init() saves three holidays
 * before a test calls start(), since the window reads them while loading. Colours are judged from
 * a grabbed picture of a calendar, sampled at one pixel and compared with the colour held in the
 * settings. Dialogs are driven by a handler registered before the action that opens them.
 */
#include "main/ui/CalendarColouring.h"
#include "main/ui/MainActions.h"
#include "main/ui/MainWindow.h"
#include "output/ui/YearViewWindow.h"
#include "platform/LocaleFormats.h"
#include "platform/SettingsStore.h"
#include "settings/OptionValues.h"
#include "settings/Options.h"
#include "store/FilterState.h"
#include "support/OnModal.h"
#include "support/TestEnvironment.h"
#include "tasks/HolidayList.h"
#include "tasks/ui/HolidayListDialog.h"
#include "widgets/MonthCalendar.h"
#include "widgets/ShadowLabel.h"

#include <QFile>
#include <QPushButton>
#include <QtTest>

namespace {

// The fill of a day cell, sampled in a corner clear of the day number.
QColor cellFill(MainWindow& window, const QDate& date)
{
    // The calendars are named cal1 to cal4, and the first whose month and year match is sampled:
    // with 20 January 2007 selected, 6 January is found in the one showing January 2007.
    for (int i = 0; i < 4; ++i) {
        auto* cal = window.findChild<MonthCalendar*>(QStringLiteral("cal%1").arg(i + 1));
        if (cal->date().month() != date.month() || cal->date().year() != date.year())
            continue;
        const QRect cell = cal->cellRect(date);
        return QColor(cal->grab().toImage().pixel(cell.left() + 3, cell.top() + 3));
    }
    // An invalid colour marks a date whose month none of the four calendars shows; it equals no
    // valid fill.
    return {};
}

} // namespace

// The main window reads "holiday.grd" at start-up and again after the holiday dialog: the
// heading and the calendars show the holidays of the file.
class tst_MainWindowHolidays final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void headingAndColoursFromTheFile();
    void reloadedAfterTheHolidayDialog();
    void yearViewColoursAndFollows();

private:
    std::unique_ptr<MainWindow> start();

    std::unique_ptr<TestEnvironment> m_env;
    FilterState m_filter;
    OptionValues m_options;
};

void tst_MainWindowHolidays::init()
{
    m_env = std::make_unique<TestEnvironment>(QDateTime(QDate(2007, 1, 1), QTime(10, 0)));
    QVERIFY(m_env->isValid());
    // The heading prints its date in this format, hence 01/01/2007 in the expected texts.
    LocaleFormats formats;
    formats.shortDateFormat = QStringLiteral("dd/mm/yyyy");
    LocaleFormats::setCurrent(formats);
    SettingsStore settings;
    write(settings, Opt::Days, 0);
    write(settings, Opt::Confirm, false);
    for (const char* name : {"grid.grd", "gridNon.grd"}) {
        const QString target = m_env->homeFile(QLatin1String(name));
        QVERIFY(QFile::copy(QStringLiteral(ORVENDA_TEST_DATA "/startup/") + QLatin1String(name),
                            target));
        // QFile::copy carries the permissions over, so a copy of a read-only test file would be
        // read-only too.
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    }
    HolidayList list;
    // A new list already has row 1, so appendRow() is needed just before rows 2 and 3. The last
    // column takes a day of the month, which recurs every year, or a full date such as 20070101,
    // which holds for that one day.
    list.table().setRow(1, {"New Year", "01", "January", "1"});
    list.table().appendRow();
    list.table().setRow(2, {"Bank holiday", "01", "January", "20070101"});
    list.table().appendRow();
    list.table().setRow(3, {"Epiphany", "01", "January", "6"});
    list.save();
}

void tst_MainWindowHolidays::cleanup()
{
    m_env.reset();
    // The current formats are shared by the whole program and would otherwise carry over into the
    // next test.
    LocaleFormats::setCurrent(LocaleFormats());
}

// Returns null when loading fails, so callers check the pointer before using it.
std::unique_ptr<MainWindow> tst_MainWindowHolidays::start()
{
    auto window = std::make_unique<MainWindow>(m_filter, m_options);
    if (!window->loadAndBuild())
        return nullptr;
    window->show();
    return window;
}

void tst_MainWindowHolidays::headingAndColoursFromTheFile()
{
    auto window = start();
    QVERIFY(window);
    auto* heading = window->findChild<ShadowLabel*>(QStringLiteral("lblDate"));
    // Both holidays fall on 1 January 2007 and are joined in the order of the file.
    QCOMPARE(heading->text(), QStringLiteral("New Year; Bank holiday Mon 01/01/2007  Today"));
    // The dated bank holiday drops out in 2008, while New Year recurs.
    QCOMPARE(window->holidayNamesOf(QDate(2008, 1, 1)), QStringLiteral("New Year"));
    QCOMPARE(window->holidayNamesOf(QDate(2007, 1, 2)), QString());
    SettingsStore settings;
    const QColor holiday = CalendarColouring::toQColor(read(settings, Opt::HolidayColorBG));
    window->changeDate(QDate(2007, 1, 20));
    QCOMPARE(cellFill(*window, QDate(2007, 1, 6)), holiday);
    QVERIFY(cellFill(*window, QDate(2007, 1, 9)) != holiday);
}

void tst_MainWindowHolidays::reloadedAfterTheHolidayDialog()
{
    auto window = start();
    QVERIFY(window);
    onModal<HolidayListDialog>([](HolidayListDialog* dialog) {
        // Row 1 is New Year, the first holiday saved in init().
        dialog->selectRow(1);
        dialog->m_deleteButton->click();
        dialog->m_closeButton->click();
    });
    window->actions().holidays->trigger();
    auto* heading = window->findChild<ShadowLabel*>(QStringLiteral("lblDate"));
    QCOMPARE(heading->text(), QStringLiteral("Bank holiday Mon 01/01/2007  Today"));
    QCOMPARE(window->holidayNamesOf(QDate(2008, 1, 1)), QString());
    // The heading row and the two holidays left.
    QCOMPARE(window->gridHoliday().rowCount(), 3);
}

void tst_MainWindowHolidays::yearViewColoursAndFollows()
{
    auto window = start();
    QVERIFY(window);
    SettingsStore settings;
    // Filled while the view is open and compared once trigger() has returned.
    QMap<QString, QColor> fills;
    QDate selectedInView;
    window->changeDate(QDate(2007, 1, 20)); // the probes are not the selected day
    onModal<YearViewWindow>([&fills, &selectedInView](YearViewWindow* view) {
        view->resize(1000, 760);
        const auto fill = [view](const QDate& date) {
            MonthCalendar* cal = view->calendar(date.month());
            const QRect cell = cal->cellRect(date);
            return QColor(cal->grab().toImage().pixel(cell.left() + 3, cell.top() + 3));
        };
        // 6 January is Epiphany, 2 January has open tasks but no holiday, 1 January is today and a
        // holiday at once, and 10 July has neither.
        fills.insert(QStringLiteral("holiday"), fill(QDate(2007, 1, 6)));
        fills.insert(QStringLiteral("task"), fill(QDate(2007, 1, 2)));
        fills.insert(QStringLiteral("today"), fill(QDate(2007, 1, 1)));
        fills.insert(QStringLiteral("plain"), fill(QDate(2007, 7, 10)));
        // Page Down lands on the first of the next month: 1 February, not 20 February.
        QTest::keyClick(view->currentCalendar(), Qt::Key_PageDown);
        selectedInView = view->selectedDate();
    });
    window->actions().twelveMonthCalendar->trigger();
    QCOMPARE(fills.value(QStringLiteral("holiday")),
             CalendarColouring::toQColor(read(settings, Opt::HolidayColorBG)));
    QCOMPARE(fills.value(QStringLiteral("task")),
             CalendarColouring::toQColor(read(settings, Opt::NotDoneColorBG)));
    // Today is lime even on a holiday with tasks.
    QCOMPARE(fills.value(QStringLiteral("today")), QColor(0, 255, 0));
    QCOMPARE(fills.value(QStringLiteral("plain")), window->palette().color(QPalette::Button));
    // The main window stays where the view left it.
    QCOMPARE(selectedInView, QDate(2007, 2, 1));
    QCOMPARE(window->selectedDate(), QDate(2007, 2, 1));
}

QTEST_MAIN(tst_MainWindowHolidays)
#include "tst_MainWindowHolidays.moc"
