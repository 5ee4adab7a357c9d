#include "tasks/CompletedTasks.h"

#include "platform/DateTimeFormat.h"
#include "platform/ProgramFolder.h"
#include "store/DamagedFile.h"
#include "store/GridFile.h"

#include <QFile>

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

} // namespace CompletedTasks
