#pragma once

#include "store/FileError.h"
#include "store/GridTable.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>

// The table of completed tasks, "gridComp.grd" in the program folder: a header row and one
// record per completion, newest first.
namespace CompletedTasks {

enum Column
{
    CompDate,
    Time,
    Category,
    OrigDate,
    What,
    CompNotes,
    ColumnCount
};

// "Comp Date", "Time", "Category", "Orig Date", "What", "Comp Notes".
QStringList headings();
// ProgramFolder::filePath("gridComp.grd").
QString filePath();

// Gives the table at least the six columns and one data row, and writes the headings.
void writeHeadings(GridTable& table);
// The table of the file with its headings written; the headings and one empty row when the
// file does not exist. Throws FileError when it exists but cannot be read.
GridTable load(const QString& path);

// One completion record, every cell as it is stored.
struct Record
{
    QString compDate;
    QString time;
    QString category;
    QString origDate;
    QString what;
    QString compNotes;
};

// The record of a completion: the completion date in the short date format and the task's time
// in the long time format in force; the texts as given.
Record makeRecord(const QDate& completed, const QTime& time, const QString& category,
                  const QString& origDate, const QString& what, const QString& compNotes);

// Puts the record into data row 1: an empty row is inserted there unless row 1 is wholly empty
// (the single empty row of a new or cleared table), which is reused.
void putOnTop(GridTable& table, const Record& record);

// The task editor's completion: the record on top of the table, then the table saved to the
// file (throws FileError; the table keeps the record).
void AddToCompleteGrid(GridTable& table, const Record& record, const QString& path);
// The same when no table is held in memory: the file is loaded (or started with its headings
// when it does not exist), the record put on top and the file saved. Throws FileError when the
// file cannot be read (it is then left alone) or written.
void AddToCompleteFile(const Record& record, const QString& path);

// Sorts the data rows ascending by the column, keeping the order of rows that compare equal.
// "Comp Date" and "Orig Date" compare as dates (a text that holds no date comes first); the
// other columns as numbers when both texts are numbers, otherwise as text.
void sortByColumn(GridTable& table, int column);
// Removes the data row; the only data row has its cells emptied instead.
void deleteRow(GridTable& table, int row);
// Empties every data cell and cuts the table back to one empty data row.
void clearRows(GridTable& table);

} // namespace CompletedTasks
