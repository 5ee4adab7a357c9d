#pragma once

#include "store/GridTable.h"

#include <QDate>
#include <QObject>

class MainWindow;
class PrintRangeDialog;
class TaskGrid;

// The main window's output commands: range print and export through the print range dialog,
// print and export of the day list and the to-do list, the web calendar, the charts and the
// 12-month calendar (which prints the year's tasks). The print range dialog is built when first
// needed and then lives as long as the main window; the clear-all-data command asks it for its
// range too.
class OutputCommands final : public QObject
{
    Q_OBJECT
public:
    explicit OutputCommands(MainWindow& window);

    PrintRangeDialog& printRangeDialog();
    const GridTable& printTable() const { return m_gridPrint; }

    // File › Print: the range dialog, then the print table to the printer.
    void printRange();
    // The day list or the to-do list as shown: the font dialog, then the printer.
    void printList(bool dayList);
    // File › Export › Daily Tasks: the range dialog, then the print table to a file.
    void exportRange(bool html);
    // A list as shown to a file; the HTML file opens afterwards when asked.
    void exportList(bool dayList, bool html, bool openAfter);
    // The list the day list's and to-do list's pop-up exports act on.
    bool dayListFocused() const;
    void showYearView();
    // File › Publish Calendar as Web Page.
    void publishWebCalendar();
    // Tools › Charts.
    void showCharts();

private:
    // The stored print font, into the main window's tables.
    void loadPrintFont();
    // Saves and applies a chosen print font.
    void takePrintFont(const QFont& font);
    void chooseFont();
    // The print table of the days of a year, printed.
    void printYear(int year);
    void printTableOut(const QString& title);
    // The file to write; empty when the user cancelled.
    QString askFileName(bool html) const;
    void writeTable(const GridTable& table, bool html, bool openAfter);
    TaskGrid* list(bool dayList) const;

    MainWindow& m_window;
    // The dialog's first day is the day of the start, whenever it is built.
    QDate m_startDay;
    PrintRangeDialog* m_dialog = nullptr;
    GridTable m_gridPrint{6, 2};
};
