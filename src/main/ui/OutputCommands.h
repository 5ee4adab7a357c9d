#pragma once

#include "store/GridTable.h"

#include <QDate>
#include <QFont>
#include <QObject>

#include <functional>

class CalendarColouring;
class CalendarPanel;
class FilterState;
class MainActions;
class OptionValues;
class PrintRangeDialog;
class QLabel;
class QWidget;
class ShadowLabel;
class TaskGrid;
class TaskStore;

// The main window's output commands: range print and export through the print range dialog,
// print and export of the day list and the to-do list, the web calendar, the charts and the
// 12-month calendar (which prints the year's tasks). The print range dialog is built when first
// needed and then lives as long as the main window; the clear-all-data command asks it for its
// range too.
class OutputCommands final : public QObject
{
    Q_OBJECT
public:
    struct Controls
    {
        // The main window: the parent of the dialogs and of this object, and its colours.
        QWidget* window = nullptr;
        TaskGrid* dayList = nullptr;
        TaskGrid* todoList = nullptr;
        // The day list prints under the date heading; the range dialog's banner looks like the
        // to-do heading.
        ShadowLabel* dateHeading = nullptr;
        ShadowLabel* todoHeading = nullptr;
        // The 12-month calendar shows the status bar's text.
        QLabel* statusText = nullptr;
        CalendarPanel* calendars = nullptr;
    };
    struct Commands
    {
        std::function<QDate()> selectedDate;
        std::function<void(const QDate&)> changeDate;
        // The filter dialog, modally, and the filter indicator.
        std::function<void()> showFilters;
        std::function<QString(const QDate&)> holidayNames;
        // The font of printing and export, which the window keeps.
        std::function<QFont()> printFont;
        std::function<void(const QFont&)> setPrintFont;
    };
    struct Tables
    {
        TaskStore& tasks;
        const FilterState& filter;
        const OptionValues& options;
        CalendarColouring& colouring;
    };

    // Connects and enables the output actions; lives as long as the window.
    OutputCommands(const Tables& tables, MainActions& actions, const Controls& controls,
                   Commands commands);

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

    Tables m_tables;
    Controls m_controls;
    Commands m_commands;
    // The dialog's first day is the day of the start, whenever it is built.
    QDate m_startDay;
    PrintRangeDialog* m_dialog = nullptr;
    GridTable m_gridPrint{6, 2};
};
