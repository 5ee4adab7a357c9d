/*
 * Records finished tasks in a table whose row 0 holds the headings, and loads, sorts and trims
 * that table. A completion goes from makeRecord, which fixes date and time as text, through
 * putOnTop into row 1 and then to the file, using either the caller's table or one loaded for the
 * purpose. Loading, deleting and clearing leave at least one data row, and putOnTop reuses it when
 * it is empty.
 */
#include "tasks/CompletedTasks.h"

#include "platform/DateTimeFormat.h"
#include "platform/ProgramFolder.h"
#include "store/DamagedFile.h"
#include "store/GridFile.h"

#include "store/Utility.h"

#include <QFile>

#include <algorithm>
#include <numeric>
#include <vector>

namespace CompletedTasks {

QStringList headings()
{
    return {QStringLiteral("Comp Date"), QStringLiteral("Time"), QStringLiteral("Category"),
            QStringLiteral("Orig Date"), QStringLiteral("What"), QStringLiteral("Comp Notes")};
}

QString filePath()
{
    return ProgramFolder::filePath(QStringLiteral("gridComp.grd"));
}

void writeHeadings(GridTable& table)
{
    // The sizes only ever grow here, so additional columns or rows that a file brought along are
    // kept.
    table.setDimensions(std::max(table.columnCount(), int(ColumnCount)),
                        std::max(table.rowCount(), 2));
    const QStringList texts = headings();
    for (int column = 0; column < ColumnCount; ++column)
        table.setCell(column, 0, texts.at(column));
}

GridTable load(const QString& path)
{
    GridTable table(ColumnCount, 2);
    if (QFile::exists(path))
        DamagedFile::LoadGridFile(table, path);
    writeHeadings(table);
    return table;
}

Record makeRecord(const QDate& completed, const QTime& time, const QString& category,
                  const QString& origDate, const QString& what, const QString& compNotes)
{
    return {FormatDate(QStringLiteral("ddddd"), completed),
            FormatTime(QStringLiteral("tt"), time),
            category,
            origDate,
            what,
            compNotes};
}

void putOnTop(GridTable& table, const Record& record)
{
    // This comes first because it makes sure that row 1 exists before it is examined.
    writeHeadings(table);
    if (!table.isRowEmpty(1))
        table.insertRow(1);
    table.setRow(1, {record.compDate, record.time, record.category, record.origDate, record.what,
                     record.compNotes});
}

void AddToCompleteGrid(GridTable& table, const Record& record, const QString& path)
{
    putOnTop(table, record);
    GridFile::SaveGridFile(table, path);
}

void AddToCompleteFile(const Record& record, const QString& path)
{
    GridTable table = load(path);
    AddToCompleteGrid(table, record, path);
}

namespace {

// The date of a "Comp Date" or "Orig Date" text: the short date from its first digit on (an
// "Orig Date" starts with the day's name); 0 when it holds no date.
qint64 dateValue(const QString& text)
{
    // For "Tue 3/4/2025" the first digit is at index 4, so "3/4/2025" is parsed. Without a digit
    // the index equals the text's length and an empty text is parsed.
    const qsizetype first =
        std::find_if(text.begin(), text.end(), [](QChar ch) { return ch.isDigit(); }) -
        text.begin();
    bool ok = false;
    const QDate date = StrToDate(text.mid(first), &ok);
    return ok && date.isValid() ? date.toJulianDay() : 0;
}

int compareTexts(const QString& a, const QString& b)
{
    const std::optional<double> x = NumberOf(a);
    const std::optional<double> y = NumberOf(b);
    if (x && y)
        return *x < *y ? -1 : (*x > *y ? 1 : 0);
    return a.compare(b, Qt::CaseInsensitive);
}

} // namespace

void sortByColumn(GridTable& table, int column)
{
    const int rows = table.rowCount();
    if (rows < 3 || column < 0 || column >= table.columnCount())
        return;
    const bool dates = column == CompDate || column == OrigDate;
    // Each date is parsed once per row instead of in every comparison; slot 0 stays unused so that
    // row numbers index the keys directly.
    std::vector<qint64> dateKeys;
    if (dates) {
        dateKeys.resize(rows);
        for (int r = 1; r < rows; ++r)
            dateKeys[r] = dateValue(table.cell(column, r));
    }
    std::vector<int> order(rows - 1);
    std::iota(order.begin(), order.end(), 1);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        if (dates)
            return dateKeys[a] < dateKeys[b];
        return compareTexts(table.cell(column, a), table.cell(column, b)) < 0;
    });
    table.permuteRows(1, order);
}

void deleteRow(GridTable& table, int row)
{
    // Row 0 is refused as well, which protects the headings.
    if (row < 1 || row >= table.rowCount())
        return;
    if (table.rowCount() <= 2)
        table.setRow(row, {});
    else
        table.removeRow(row);
}

void clearRows(GridTable& table)
{
    table.setRowCount(2);
    table.setRow(1, {});
}

} // namespace CompletedTasks
