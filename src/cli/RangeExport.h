#pragma once

#include "output/PrintTable.h"
#include "output/TableExport.h"
#include "store/GridTable.h"

#include <QFile>
#include <QString>

#include <optional>

class FilterState;

// The dated tasks of a range as the window's range export writes them (File > Export > Daily
// Tasks: csv or html, the rows in key order), made straight from the rows of "grid.grd" into a
// sink: the file is mapped, not copied; a store in key order, as the organiser writes it, is
// not sorted again; and the page is never held whole.
class RangeExport final
{
public:
    // Reads the store (throws FileError as the load does); from and to are date serials.
    RangeExport(const QString& storePath, int from, int to, const FilterState& filter);
    RangeExport(const RangeExport&) = delete;
    RangeExport& operator=(const RangeExport&) = delete;

    bool writeCsv(const FileChunkSink& sink) const;
    bool writeHtml(const TableExport::HtmlColors& colors, const FileChunkSink& sink) const;

private:
    TableExport::CellSource cells() const;

    QFile m_file;
    GridTable m_store;
    PrintRange m_range;
    std::optional<PrintTable::PrintRows> m_rows;
};
