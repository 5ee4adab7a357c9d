#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// A grid data file read row by row in pieces, for the callers that go through every row once
// and need not hold the file: each data row (row 1 on) is handed over whole, its cells decoded
// as LoadGridFile decodes them, in the order the file lists them. Cells of a row that comes
// back later in the file are handed over as a row of their own.
namespace GridRowStream {

// Called with the row number and the row's cells (columnCount of them); false stops the read.
using RowSink = std::function<bool(int row, const QStringList& cells)>;

// False when the file cannot be read (or the sink stopped the read); the header row (row 0)
// and the width lines are passed over. columnCount cuts or pads every row. Only the columns
// of decodedColumns (bit c for column c) are decoded; a cell of another column is handed
// over as Undecoded when it holds anything, so a pass that needs only some columns is quick.
bool forEachRow(const QString& path, int columnCount, const RowSink& sink,
                quint32 decodedColumns = ~0u);
// The stand-in text of a cell that was not decoded.
extern const QString Undecoded;

} // namespace GridRowStream
