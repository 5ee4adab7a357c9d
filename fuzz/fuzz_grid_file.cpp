// The grid file and stream readers on any bytes: only FileError may leave them, and what they
// read is written and read back to the same table.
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
    streamRoundTrip(input);
    return 0;
}
