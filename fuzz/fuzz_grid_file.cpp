// The grid file and stream readers on any bytes: only FileError may leave them, what they
// read is written and read back to the same table, and the quick reading of a file in the
// written form gives what the tolerant reading gives for the same bytes.
#include "store/FileError.h"
#include "store/GridFile.h"
#include "store/GridTable.h"

#include <QBuffer>
#include <QByteArray>

#include <cstdint>
#include <cstdlib>

namespace {
// Sends each fuzz input through the file reader and the stream reader; where one accepts it, the
// table is written out, read back and compared, and a difference aborts the process. A FileError
// on the first read just ends that check, but one on the second read is not caught and stops the
// run.
void require(bool condition)
{
    if (!condition)
        std::abort();
}

void fileRoundTrip(const QByteArray& input)
{
    GridTable table(2, 3);
    bool dropped = false;
    try {
        GridFile::fromBytes(table, input, QStringLiteral("fuzz.grd"), &dropped);
    } catch (const FileError&) {
        return;
    }
    const QByteArray written = GridFile::toBytes(table);
    GridTable again(7, 1);
    // Starts true so that the check below fails if the reader leaves the flag unset.
    bool droppedAgain = true;
    GridFile::fromBytes(again, written, QStringLiteral("fuzz.grd"), &droppedAgain);
    require(!droppedAgain);
    require(again == table);
    require(GridFile::toBytes(again) == written);
}

// An empty line at the end of the data (before an end mark) keeps the quick reading away and
// changes nothing for the tolerant one.
QByteArray tolerantOnly(const QByteArray& input)
{
    QByteArray out = input;
    const qsizetype end = out.indexOf('\x1a');
    return out.insert(end < 0 ? out.size() : end, "\r\n\r\n");
}

void quickAgreesWithTolerant(const QByteArray& input)
{
    GridTable quick(2, 3);
    GridTable tolerant(2, 3);
    bool quickDropped = false;
    bool tolerantDropped = false;
    bool quickFailed = false;
    bool tolerantFailed = false;
    try {
        GridFile::fromBytes(quick, input, QStringLiteral("fuzz.grd"), &quickDropped);
    } catch (const FileError&) {
        quickFailed = true;
    }
    try {
        GridFile::fromBytes(tolerant, tolerantOnly(input), QStringLiteral("fuzz.grd"),
                            &tolerantDropped);
    } catch (const FileError&) {
        tolerantFailed = true;
    }
    require(quickFailed == tolerantFailed);
    if (quickFailed)
        return;
    require(quickDropped == tolerantDropped);
    require(quick == tolerant);
    // A row kept in the file's bytes is written as the file had it, which may escape a line
    // break otherwise than the writer would; it must read back to the same cells.
    GridTable again(5, 1);
    GridFile::fromBytes(again, GridFile::toBytes(quick), QStringLiteral("fuzz.grd"));
    require(again == tolerant);
    for (int row = quick.nextStoredRow(0); row < quick.rowCount();
         row = quick.nextStoredRow(row + 1))
        for (int column = 0; column < quick.columnCount(); ++column)
            require(quick.cell(column, row) == tolerant.cell(column, row));
}

void streamRoundTrip(const QByteArray& input)
{
    GridTable table(2, 3);
    QBuffer in;
    in.setData(input);
    in.open(QIODevice::ReadOnly);
    try {
        GridFile::LoadGridStream(table, in);
    } catch (const FileError&) {
        return;
    }
    QBuffer out;
    out.open(QIODevice::ReadWrite);
    GridFile::SaveGridStream(table, out);
    // Writing left the position at the end; without the rewind the reader would find no data.
    out.seek(0);
    GridTable again(7, 1);
    GridFile::LoadGridStream(again, out);
    require(again == table);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    fileRoundTrip(input);
    quickAgreesWithTolerant(input);
    streamRoundTrip(input);
    return 0;
}
