#include "cli/RangeExport.h"

#include "cli/StoreScan.h"
#include "store/FileError.h"
#include "store/GridFile.h"
#include "store/StoreTables.h"

RangeExport::RangeExport(const QString& storePath, int from, int to, const FilterState& filter)
    : m_file(storePath)
{
    const QByteArray bytes = StoreScan::MappedBytes(m_file);
    m_range.byDate = true;
    m_range.fromDay = from;
    m_range.toDay = to;
    m_range.includeTodo = false;
    // The store as the organiser writes it is read in place, its rows kept in the mapped
    // bytes, and the range's rows found by their keys.
    StoreKeyOrderWatch order;
    GridFile::fromBytes(m_store, bytes, storePath, nullptr, &order);
    if (order.held) {
        m_rows.emplace(m_store, m_range, filter, LowerBoundOfDate(m_store, from),
                       LowerBoundOfDate(m_store, to + 1));
        return;
    }
    // Any other file (a hand edit): only the rows of the range are decoded, then put in the
    // order the organiser keeps its store in.
    GridTable rows;
    GridFile::fromBytes(rows, StoreScan::rowsOfDates(bytes, from, to), storePath);
    m_store = StoreScan::SortedByKey(rows);
    m_rows.emplace(m_store, m_range, filter);
}

TableExport::CellSource RangeExport::cells() const
{
    const PrintTable::PrintRows& rows = *m_rows;
    static const QStringList headings = PrintTable::PrintRows::headings();
    return {PrintTable::ColumnCount, rows.count() + 1, [&rows](int column, int row) {
                return row == 0 ? headings.at(column) : rows.cell(column, row - 1);
            }};
}

bool RangeExport::writeCsv(const FileChunkSink& sink) const
{
    return TableExport::StreamCsv(cells(), sink);
}

bool RangeExport::writeHtml(const TableExport::HtmlColors& colors, const FileChunkSink& sink) const
{
    return TableExport::StreamHtml(cells(), colors, sink);
}
