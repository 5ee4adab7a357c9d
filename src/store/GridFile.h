#pragma once

#include "store/FileError.h"
#include "store/GridTable.h"

#include <QByteArray>

class QIODevice;

// The grid data file: a header line "columns,rows", one "cw index,width" line per column and
// one "column,row,text" line per non-empty cell, each ending with CR LF. Text is written as
// UTF-8; a cell whose bytes are not valid UTF-8 is read as Windows-1252.
namespace GridFile {

// CR becomes TAB and LF becomes BS, but only in a text that holds a CR.
QByteArray EncodeCellText(const QByteArray& text);
// The reverse, applied only to a text that holds a BS.
QByteArray DecodeCellText(const QByteArray& text);

// The bytes SaveGridFile writes.
QByteArray toBytes(const GridTable& table);
// Replaces the table's content by the file bytes (the rules of LoadGridFile). Throws
// FileError("Not a grid data file: " + path) when the header line is not "columns,rows" or
// declares more than 1000 columns or 10 million rows. `dropped`, when given, tells whether
// the table lost anything the bytes held: a cell outside the declared table, a second text
// for one cell, a line that does not parse, or data after an end-of-file mark (Ctrl-Z).
void fromBytes(GridTable& table, const QByteArray& bytes, const QString& path = QString(),
               bool* dropped = nullptr);

// Reads a whole file into a buffer of its size (readAll may take half as much again). False
// when it cannot be opened or read.
bool readFileBytes(const QString& path, QByteArray& bytes);

// Writes the whole table atomically: a failure leaves the old file whole and throws
// FileError("Cannot Create " + path).
void SaveGridFile(const GridTable& table, const QString& path);
// Throws FileError("Cannot open file " + path) when the file cannot be read; the table is
// then unchanged. No other exception leaves it. `dropped` as for fromBytes.
void LoadGridFile(GridTable& table, const QString& path, bool* dropped = nullptr);

// The same lines written into and read from a byte stream (the enciphered password list).
// Reading ends at a line whose column or row field is empty, leaving the device at the start
// of that line; a number that is not a decimal integer throws FileError.
void SaveGridStream(const GridTable& table, QIODevice& stream);
void LoadGridStream(GridTable& table, QIODevice& stream);

} // namespace GridFile
