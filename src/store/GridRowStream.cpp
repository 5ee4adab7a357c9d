/*
 * Reads the file in pieces of 1 MiB and builds rows from its lines. The read loop cuts the buffer
 * into lines, the line step parses one and stores its cell, and the flush step hands the collected
 * row to the sink once a line with another row number arrives or the data ends. Memory thus holds
 * one row and one buffer, and a false from the sink travels back through both steps and ends the
 * read.
 */
#include "store/GridRowStream.h"

#include "store/GridFile.h"
#include "store/TextCodec.h"

#include <QFile>

namespace GridRowStream {

const QString Undecoded = QStringLiteral("\x01");

namespace {

bool number(QByteArrayView text, int& value)
{
    // Nine digits at most keep the value within an int: 999999999 still fits.
    if (text.isEmpty() || text.size() > 9)
        return false;
    value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

} // namespace

bool forEachRow(const QString& path, int columnCount, const RowSink& sink, quint32 decodedColumns)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    constexpr qint64 kPiece = 1024 * 1024;
    QByteArray buffer;
    QStringList cells;
    int current = -1;
    bool header = true;
    bool ended = false;
    auto flush = [&] {
        // Row 0 holds the headings and -1 means that no row is being collected; neither goes to
        // the sink.
        if (current < 1)
            return true;
        const bool more = sink(current, cells);
        current = -1;
        return more;
    };
    // One line: the header, a width line or a cell line.
    auto line = [&](QByteArrayView text) {
        if (header) {
            header = false;
            return true;
        }
        if (text.startsWith("cw"))
            return true;
        const qsizetype first = text.indexOf(',');
        const qsizetype second = first < 0 ? -1 : text.indexOf(',', first + 1);
        int column = 0, row = 0;
        if (second < 0 || !number(text.first(first), column) ||
            !number(text.sliced(first + 1, second - first - 1), row))
            return true; // a line the load would drop
        // Lines "0,5,a", "1,5,b" and "0,6,c" hand over row 5 when the 6 is seen, then begin row 6
        // with empty cells.
        if (row != current) {
            if (!flush())
                return false;
            current = row;
            cells = QStringList();
            for (int c = 0; c < columnCount; ++c)
                cells.append(QString());
        }
        if (column < columnCount) {
            const QByteArrayView raw = text.sliced(second + 1);
            if (!(decodedColumns & (1u << column)))
                cells[column] = raw.isEmpty() ? QString() : Undecoded;
            else if (raw.contains('\b'))
                cells[column] = TextCodec::decode(GridFile::DecodeCellText(raw.toByteArray()));
            else
                cells[column] = TextCodec::decode(raw.data(), raw.size());
        }
        return true;
    };
    qsizetype at = 0;
    while (!ended) {
        const QByteArray more = file.read(kPiece);
        // Nothing read before the end of the file is a read error, not the end of the data.
        if (more.isEmpty() && !file.atEnd())
            return false;
        const bool last = more.isEmpty();
        buffer = buffer.mid(at) + more;
        at = 0;
        // A line ends at CR; an LF right after it is skipped; Ctrl-Z ends the data.
        const qsizetype eof = buffer.indexOf('\x1a', at);
        for (;;) {
            const qsizetype cr = buffer.indexOf('\r', at);
            if (eof >= 0 && (cr < 0 || eof < cr)) {
                if (!line(QByteArrayView(buffer).sliced(at, eof - at)))
                    return false;
                ended = true;
                break;
            }
            // A CR that is the last byte waits for the next piece, which may begin with its LF;
            // taken now, that LF would become part of the next line.
            if (cr < 0 || (cr + 1 >= buffer.size() && !last))
                break;
            if (!line(QByteArrayView(buffer).sliced(at, cr - at)))
                return false;
            at = cr + 1;
            if (at < buffer.size() && buffer.at(at) == '\n')
                ++at;
        }
        if (last) {
            if (!ended && at < buffer.size() && !line(QByteArrayView(buffer).sliced(at)))
                return false;
            break;
        }
    }
    return flush();
}

} // namespace GridRowStream
