#pragma once

#include "platform/AtomicFile.h"

#include <QByteArrayView>
#include <QStringView>

#include <array>
#include <memory>

// Collects bytes in one chunk that is used again and again, and hands the chunk to a sink
// whenever it is full, so a long text goes out in pieces without ever being held whole.
// After a piece could not be written the rest is dropped, and finish() reports the failure.
//
//   ChunkWriter out(sink);
//   out.append("<tr>\r\n");
//   out.appendUtf8(cellText);
//   return out.finish();
class ChunkWriter final
{
public:
    static constexpr qsizetype DefaultChunkSize = 256 * 1024;

    explicit ChunkWriter(const FileChunkSink& sink, qsizetype chunkSize = DefaultChunkSize);
    ChunkWriter(const ChunkWriter&) = delete;
    ChunkWriter& operator=(const ChunkWriter&) = delete;
    ~ChunkWriter();

    void append(QByteArrayView bytes);
    // Appends the text when it is ASCII holding none of the letters marked in `stops` and
    // returns true; otherwise appends nothing and returns false. The quick way for the many
    // cells that need no change.
    bool appendAscii(QStringView text, const std::array<bool, 128>& stops);
    // The text as UTF-8, byte for byte as QString::toUtf8() gives it.
    void appendUtf8(QStringView text);
    // Hands the bytes not yet written to the sink; false when any piece failed.
    bool finish();
    bool failed() const { return m_failed; }

private:
    // A place for `size` more bytes, handing the chunk to the sink first when it is too full.
    char* room(qsizetype size);
    void flush();

    const FileChunkSink& m_sink;
    qsizetype m_capacity;
    std::unique_ptr<char[]> m_chunk;
    qsizetype m_used = 0;
    bool m_failed = false;
};
