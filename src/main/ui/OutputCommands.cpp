/*
 * Turns the organiser's tasks into output: printed pages, HTML and comma-delimited files, a web
 * calendar, charts and a year view. The constructor ties menu actions to the methods below. Range
 * and year output is first gathered into the shared table m_gridPrint and then printed or written,
 * while list output takes the table of the day or to-do grid as it stands. Printing begins by
 * loading the saved print font, so a font picked earlier but not saved does not carry over. The
 * dialogs run modally, so a command continues only once its dialog has closed.
 */
#include "main/ui/OutputCommands.h"

#include "main/ui/CalendarColouring.h"
#include "main/ui/CalendarPanel.h"
#include "main/ui/MainActions.h"
#include "main/ui/TaskGrid.h"
#include "main/ui/ToolIcons.h"
#include "output/PrintTable.h"
#include "output/TableExport.h"
#include "output/WebCalendar.h"
#include "output/ui/ChartWindow.h"
#include "output/ui/PrintRangeDialog.h"
#include "output/ui/TablePrinter.h"
#include "output/ui/WebCalendarDialog.h"
#include "output/ui/YearViewWindow.h"
#include "platform/Clock.h"
#include "platform/DateSerial.h"
#include "platform/MessageBoxes.h"
#include "platform/Shell.h"
#include "platform/ui/Pickers.h"
#include "settings/OptionValues.h"
#include "settings/Options.h"
#include "settings/PrintFontSettings.h"
#include "settings/ui/PrintFont.h"
#include "store/FilterState.h"
#include "store/TaskStore.h"
#include "widgets/ModalFocus.h"
#include "widgets/ShadowLabel.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>

// The start day is taken here once and later handed to the range dialog, so a program left running
// past midnight still gives that dialog the day this object was built.
OutputCommands::OutputCommands(const Tables& tables, MainActions& actions, const Controls& controls,
                               Commands commands)
    : QObject(controls.window), m_tables(tables), m_controls(controls),
      m_commands(std::move(commands)), m_startDay(Clock::today())
{
    // Connecting and enabling go together, so an action bound here can be chosen as soon as it has
    // a handler. With this object as the context, the connections end when it is destroyed.
    const auto bind = [this](QAction* action, auto handler) {
        connect(action, &QAction::triggered, this, handler);
        action->setEnabled(true);
    };
    bind(actions.printRange, [this] { printRange(); });
    bind(actions.printDay, [this] { printList(true); });
    bind(actions.printTodo, [this] { printList(false); });
    bind(actions.exportDailyHtml, [this] { exportRange(true); });
    bind(actions.exportDailyCsv, [this] { exportRange(false); });
    bind(actions.exportTodoHtml, [this] { exportList(false, true, true); });
    bind(actions.exportTodoCsv, [this] { exportList(false, false, false); });
    // These four exports decide at the moment of the click: the day list is written if it has the
    // focus, otherwise the to-do list, also when the focus is in neither. The to-do exports above
    // name their list outright.
    bind(actions.exportDayHtml, [this] { exportList(dayListFocused(), true, false); });
    bind(actions.exportDayCsv, [this] { exportList(dayListFocused(), false, false); });
    bind(actions.exportTodoListHtml, [this] { exportList(dayListFocused(), true, false); });
    bind(actions.exportTodoListCsv, [this] { exportList(dayListFocused(), false, false); });
    bind(actions.publishWebCalendar, [this] { publishWebCalendar(); });
    bind(actions.charts, [this] { showCharts(); });
}

// Builds the dialog on first use and hands out the same one afterwards, for printing and exporting
// alike. Callers therefore set the mode each time, or the dialog would keep that of its last use.
PrintRangeDialog& OutputCommands::printRangeDialog()
{
    if (!m_dialog) {
        m_dialog = new PrintRangeDialog(m_startDay, m_controls.window);
        // The dialog's font button comes back to chooseFont, which can use m_dialog as its parent
        // because the dialog exists by then.
        m_dialog->setFontChooser([this] { chooseFont(); });
    }
    return *m_dialog;
}

TaskGrid* OutputCommands::list(bool dayList) const
{
    return dayList ? m_controls.dayList : m_controls.todoList;
}

bool OutputCommands::dayListFocused() const
{
    // The focus may sit on a child of the grid, such as its viewport or an open cell editor, so
    // descendants count too. With no focus widget at all the answer is false.
    QWidget* focus = QApplication::focusWidget();
    return focus && (focus == m_controls.dayList || m_controls.dayList->isAncestorOf(focus));
}

void OutputCommands::loadPrintFont()
{
    m_commands.setPrintFont(AssignFontSettings(ReadFontSettings()));
}

void OutputCommands::takePrintFont(const QFont& font)
{
    // The font is saved and then read back, so printing uses the font as the settings hold it, the
    // same one the next loadPrintFont gives.
    SaveFontSettings(printFontSpec(font));
    loadPrintFont();
}

// The picked font is only handed to the window, not saved. printRange saves it once the dialog is
// accepted; after a cancel, the next loadPrintFont brings the saved font back.
void OutputCommands::chooseFont()
{
    const std::optional<QFont> font =
        Pickers::instance().font(m_dialog, m_commands.printFont(), QStringLiteral("Font"));
    if (font)
        m_commands.setPrintFont(*font);
}

void OutputCommands::printRange()
{
    const FilterState& filter = m_tables.filter;
    // This call must come before the uses of m_dialog below, since it creates the dialog the first
    // time.
    printRangeDialog().setMode(PrintRangeDialog::Mode::Print, filter.FiltersActive());
    m_dialog->setBannerStyle(m_controls.todoHeading->shadowDepth(),
                             m_controls.todoHeading->textColor());
    // Loading comes before the dialog opens, so that its font chooser starts from the saved font
    // and a font chosen there is not overwritten.
    loadPrintFont();
    if (execModal(*m_dialog) != QDialog::Accepted)
        return;
    takePrintFont(m_commands.printFont());
    const PrintRange range = m_dialog->range();
    // The shared table may still hold cells from an earlier command, so it is cleared before the
    // dated tasks go in and the to-do rows are added after them.
    m_gridPrint.clearCells();
    PrintTable::TransfertoGridPrint(m_gridPrint, m_tables.tasks.store(), range, filter);
    PrintTable::appendTodoRows(m_gridPrint, m_tables.tasks.nonday(), range, filter);
    printTableOut(PrintTable::printTitle(range, filter.FiltersActive()));
}

void OutputCommands::printTableOut(const QString& title)
{
    const QFont font = m_commands.printFont();
    TablePrinter::print(m_controls.window, m_gridPrint,
                        {title, font, font, font, true, Clock::now()});
    // The rows are needed only for the print just made; cutting the table back to two rows keeps a
    // long range from staying in memory.
    m_gridPrint.setRowCount(2);
}

void OutputCommands::printList(bool dayList)
{
    loadPrintFont();
    const std::optional<QFont> font =
        Pickers::instance().font(m_controls.window, m_commands.printFont(), QStringLiteral("Font"));
    // Cancelling the font picker cancels the whole print, and the saved font stays as it was.
    if (!font)
        return;
    takePrintFont(*font);
    TaskGrid* grid = list(dayList);
    // The day list prints under the date heading; the to-do list under its stored title line.
    const QString title = dayList ? m_controls.dateHeading->text() : QStringLiteral("To-do Tasks");
    TablePrinter::print(m_controls.window, grid->table(),
                        {title, m_commands.printFont(), grid->font(),
                         grid->horizontalHeader()->font(), dayList, Clock::now()});
}

// Returns an empty string when the user cancels, which writeTable takes as the sign to stop.
QString OutputCommands::askFileName(bool html) const
{
    const QString name = html ? QStringLiteral("tasks.htm") : QStringLiteral("tasks.txt");
    const std::optional<QString> chosen =
        html
            ? Pickers::instance().saveFileName(
                  m_controls.window, QStringLiteral("Save as an HTML file"),
                  QDir::home().filePath(name), QStringLiteral("HTM files (*.htm);;All files (*.*)"))
            : Pickers::instance().saveFileName(
                  m_controls.window, QStringLiteral("Save as comma-delimited"),
                  QDir::home().filePath(name),
                  QStringLiteral("Text files (*.txt);;Comma Separated (*.csv);;All files (*.*)"));
    if (!chosen || chosen->isEmpty())
        return {};
    // The default extension, for a name typed without one.
    if (QFileInfo(*chosen).suffix().isEmpty())
        return *chosen + (html ? QStringLiteral(".htm") : QStringLiteral(".txt"));
    return *chosen;
}

void OutputCommands::writeTable(const GridTable& table, bool html, bool openAfter)
{
    const QString path = askFileName(html);
    if (path.isEmpty())
        return;
    QString error;
    const QPalette palette = m_controls.window->palette();
    // The mask drops the alpha byte of the QRgb value, so opaque white, 0xFFFFFFFF, becomes
    // 0xFFFFFF.
    const TableExport::HtmlColors colors{palette.color(QPalette::Button).rgb() & 0xFFFFFF,
                                         palette.color(QPalette::Base).rgb() & 0xFFFFFF,
                                         palette.color(QPalette::Text).rgb() & 0xFFFFFF};
    const bool written = html ? TableExport::ExportHtml(path, table, colors, &error)
                              : TableExport::ExportCsv(path, table, &error);
    // A failed export shows its error and returns, so a file that was not written is never opened.
    // A comma-delimited file is not opened whatever openAfter says.
    if (!written) {
        ErrorBox(error);
        return;
    }
    if (html && openAfter)
        Shell::instance().open(path);
}

void OutputCommands::exportRange(bool html)
{
    const FilterState& filter = m_tables.filter;
    printRangeDialog().setMode(PrintRangeDialog::Mode::Export, filter.FiltersActive());
    m_dialog->setBannerStyle(m_controls.todoHeading->shadowDepth(),
                             m_controls.todoHeading->textColor());
    if (execModal(*m_dialog) != QDialog::Accepted)
        return;
    PrintTable::TransfertoGridPrint(m_gridPrint, m_tables.tasks.store(), m_dialog->range(), filter);
    writeTable(m_gridPrint, html, true);
}

void OutputCommands::exportList(bool dayList, bool html, bool openAfter)
{
    writeTable(list(dayList)->table(), html, openAfter);
}

// Called from the year view with the year to print. It shows no range or font dialog: the range
// runs from 1 January to 31 December without to-do tasks, in the saved print font.
void OutputCommands::printYear(int year)
{
    PrintRange range;
    range.byDate = true;
    range.fromDay = DateSerial::fromDate(QDate(year, 1, 1));
    range.toDay = DateSerial::fromDate(QDate(year, 12, 31));
    range.includeTodo = false;
    const FilterState& filter = m_tables.filter;
    loadPrintFont();
    PrintTable::TransfertoGridPrint(m_gridPrint, m_tables.tasks.store(), range, filter);
    printTableOut(PrintTable::printTitle(range, filter.FiltersActive()));
}

void OutputCommands::showYearView()
{
    CalendarColouring& colouring = m_tables.colouring;
    QWidget* window = m_controls.window;
    // The hooks let the year view ask the window for colours, status text and filter state
    // whenever it needs them, rather than holding a copy. Those that capture references rely on
    // the tables outliving the view, which lives only until execModal returns.
    YearViewWindow::Hooks hooks;
    hooks.cellColors = [&colouring](const QDate& date) { return colouring.cellColors(date); };
    hooks.calendarBackground = [&colouring, window](const QDate& shown) {
        return colouring.calendarBackground(shown, window->palette().color(QPalette::Button));
    };
    hooks.selectDate = m_commands.changeDate;
    hooks.statusText = [statusText = m_controls.statusText] { return statusText->text(); };
    // The filters decide which tasks count, so the main window's calendars are recoloured once the
    // filter dialog has closed.
    hooks.showFilters = [this] {
        m_commands.showFilters();
        m_controls.calendars->ColorAllCalendars();
    };
    const FilterState& filter = m_tables.filter;
    hooks.filtersActive = [&filter] { return filter.FiltersActive(); };
    hooks.filterOnIcon = ToolIcon(QStringLiteral("filter-on"));
    hooks.filterOffIcon = ToolIcon(QStringLiteral("filter"));
    hooks.print = [this](int year) { printYear(year); };
    // The colouring is given the current day before the view is built, so that cells are not
    // coloured by an earlier day after midnight.
    colouring.setToday(Clock::today());
    const OptionValues& options = m_tables.options;
    YearViewWindow view(m_commands.selectedDate(),
                        options.value(Opt::Sunday) ? Qt::Sunday : Qt::Monday,
                        options.value(Opt::CalFontSize), std::move(hooks), window);
    execModal(view);
}

void OutputCommands::publishWebCalendar()
{
    // The dialog works on this calendar, so it is declared first and, as locals go in reverse
    // order, destroyed last.
    WebCalendar calendar(m_tables.tasks.store(), m_tables.filter, m_commands.holidayNames,
                         Clock::today());
    WebCalendarDialog dialog(calendar, m_commands.selectedDate(),
                             !m_tables.options.value(Opt::Sunday), m_controls.window);
    dialog.setTitleFont(m_controls.dateHeading->font());
    execModal(dialog);
}

void OutputCommands::showCharts()
{
    const OptionValues& options = m_tables.options;
    ChartWindow::Look look;
    look.shadows = options.value(Opt::Shadows);
    // A TColor keeps red in its lowest byte and blue in its third, the reverse of QRgb: 0x0000FF
    // gives QColor(255, 0, 0), which is red.
    const auto color = [](TColor bgr) {
        return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
    };
    look.done = color(options.value(Opt::DoneColorBG));
    look.notDone = color(options.value(Opt::NotDoneColorBG));
    ChartWindow window(m_tables.tasks.store(), m_tables.filter, look, m_controls.window);
    execModal(window);
}
