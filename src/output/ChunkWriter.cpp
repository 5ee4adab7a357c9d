#include "output/ChunkWriter.h"

#include <algorithm>
#include <cstring>

namespace {

bool isHighSurrogate(char16_t ch)
{
    return ch >= 0xD800 && ch < 0xDC00;
}

bool isLowSurrogate(char16_t ch)
{
    return ch >= 0xDC00 && ch < 0xE000;
}

// Encodes the text at `out`, which has room for three bytes per UTF-16 unit, and returns the
// end. A surrogate without its partner becomes "?", as QString::toUtf8() writes it.
char* encodeUtf8(const char16_t* in, const char16_t* end, char* out)
{
    while (in != end) {
        const char16_t ch = *in++;
        if (ch < 0x80) {
            *out++ = char(ch);
        } else if (ch < 0x800) {
            *out++ = char(0xC0 | (ch >> 6));
            *out++ = char(0x80 | (ch & 0x3F));
        } else if (isHighSurrogate(ch) && in != end && isLowSurrogate(*in)) {
            const char32_t code = 0x10000 + ((char32_t(ch) - 0xD800) << 10) + (*in++ - 0xDC00);
            *out++ = char(0xF0 | (code >> 18));
            *out++ = char(0x80 | ((code >> 12) & 0x3F));
            *out++ = char(0x80 | ((code >> 6) & 0x3F));
            *out++ = char(0x80 | (code & 0x3F));
        } else if (isHighSurrogate(ch) || isLowSurrogate(ch)) {
            *out++ = '?';
        } else {
            *out++ = char(0xE0 | (ch >> 12));
            *out++ = char(0x80 | ((ch >> 6) & 0x3F));
            *out++ = char(0x80 | (ch & 0x3F));
        }
    }
    return out;
}

} // namespace

ChunkWriter::ChunkWriter(const FileChunkSink& sink, qsizetype chunkSize)
    : m_sink(sink), m_capacity(std::max<qsizetype>(chunkSize, 64)),
      m_chunk(new char[size_t(m_capacity)])
{}

ChunkWriter::~ChunkWriter() = default;

char* ChunkWriter::room(qsizetype size)
{
    if (m_capacity - m_used >= size)
        return m_chunk.get() + m_used;
    flush();
    if (size > m_capacity) {
        // A piece larger than the chunk (a very long cell): the chunk grows to hold it.
        m_capacity = size;
        m_chunk.reset(new char[size_t(m_capacity)]);
    }
    return m_chunk.get();
}

void ChunkWriter::flush()
{
    if (m_used > 0 && !m_failed && !m_sink(QByteArrayView(m_chunk.get(), m_used)))
        m_failed = true;
    m_used = 0;
}

void ChunkWriter::append(QByteArrayView bytes)
{
    char* at = room(bytes.size());
    std::memcpy(at, bytes.data(), size_t(bytes.size()));
    m_used += bytes.size();
}

bool ChunkWriter::appendAscii(QStringView text, const std::array<bool, 128>& stops)
{
    char* at = room(text.size());
    for (const QChar ch : text) {
        const char16_t code = ch.unicode();
        if (code >= 0x80 || stops[code])
            return false;
        *at++ = char(code);
    }
    m_used += text.size();
    return true;
}

void ChunkWriter::appendUtf8(QStringView text)
{
    const auto* in = reinterpret_cast<const char16_t*>(text.utf16());
    const char16_t* const end = in + text.size();
    char* const start = room(3 * text.size());
    char* at = start;
    // Most text is ASCII: copied unit by unit until the first other letter.
    while (in != end && *in < 0x80)
        *at++ = char(*in++);
    at = encodeUtf8(in, end, at);
    m_used += at - start;
}

bool ChunkWriter::finish()
{
    flush();
    return !m_failed;
}
