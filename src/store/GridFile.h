#pragma once

#include "platform/AtomicFile.h"
#include "store/FileError.h"
#include "store/GridTable.h"

#include <QByteArray>

#include <string_view>

class QIODevice;

// The grid data file: a header line "columns,rows", one "cw index,width" line per column and
// one "column,row,text" line per non-empty cell, each ending with CR LF. Text is written as
// UTF-8 (a Ctrl-Z in a text, which would end the data on reading, as a blank); a cell whose
// bytes are not valid UTF-8 is read as Windows-1252.
namespace GridFile {

// A header past these counts is no table of the organiser's: it is refused rather than
// trusted. Rows declared but not written cost nothing (see GridTable).
inline constexpr int MaxColumns = 1000;
inline constexpr int MaxRows = 10'000'000;

// CR becomes TAB and LF becomes BS, but only in a text that holds a CR.
QByteArray EncodeCellText(const QByteArray& text);
// The reverse, applied only to a text that holds a BS.
QByteArray DecodeCellText(const QByteArray& text);

// Watches the rows after the headings while a file in the writer's form is read, so that a
// caller that needs its rows in some order learns in the same pass whether they already are.
class RowWatch
{
public:
    virtual ~RowWatch() = default;
    // Row 1's first cell as the file holds it, then row 2's, and so on; false when this row
    // may not follow the one before, which ends the watch.
    virtual bool follows(std::string_view firstCell) = 0;

    // Set by the load: every row after the headings began with a non-empty first cell, none
    // was missing, and follows() took each.
    bool held = false;
};

// The bytes SaveGridFile writes.
QByteArray toBytes(const GridTable& table);
// The same bytes handed to the sink in pieces; rows still held in the file's form go straight
// from the loaded bytes, so the file is never held a second time. False when the sink refused
// a piece.
bool writePieces(const GridTable& table, const FileChunkSink& sink);
// Replaces the table's content by the file bytes (the rules of LoadGridFile); a UTF-8
// byte-order mark at the start is skipped. Throws
// FileError("Not a grid data file: " + path) when the header line is not "columns,rows" or
// declares more than 1000 columns or 10 million rows. `dropped`, when given, tells whether
// the table lost anything the bytes held: a cell outside the declared table, a second text
// for one cell, a line that does not parse, or data after an end-of-file mark (Ctrl-Z).
// `watch`, when given, sees the rows of a file in the writer's form; any other file leaves
// it not held.
void fromBytes(GridTable& table, const QByteArray& bytes, const QString& path = QString(),
               bool* dropped = nullptr, RowWatch* watch = nullptr);

// Reads a whole file into a buffer of its size (readAll may take half as much again). False
// when it cannot be opened or read.
bool readFileBytes(const QString& path, QByteArray& bytes);

// Writes the whole table atomically: a failure leaves the old file whole and throws
// FileError("Cannot Create " + path).
void SaveGridFile(const GridTable& table, const QString& path);
// Throws FileError("Cannot open file " + path) when the file cannot be read; the table is
// then unchanged. No other exception leaves it. `dropped` as for fromBytes.
void LoadGridFile(GridTable& table, const QString& path, bool* dropped = nullptr,
                  RowWatch* watch = nullptr);

// The same lines written into and read from a byte stream (the enciphered password list).
// Reading ends at a line whose column or row field is empty, leaving the device at the start
// of that line; a number that is not a decimal integer throws FileError.
void SaveGridStream(const GridTable& table, QIODevice& stream);
void LoadGridStream(GridTable& table, QIODevice& stream);

} // namespace GridFile
