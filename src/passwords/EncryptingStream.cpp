/*
 * Collects written bytes in a one-block buffer and passes each full block, encrypted, to the
 * underlying stream. With 8-byte blocks, writing 20 bytes sends two blocks and holds 4 bytes until
 * finish().
 */
#include "passwords/EncryptingStream.h"

#include "passwords/BlockCipher.h"

#include <algorithm>

EncryptingStream::EncryptingStream(QIODevice* stream, bool ownsCipher, bool ownsStream,
                                   BlockCipher* cipher)
    : CipherStream(stream, ownsCipher, ownsStream, cipher)
{
    QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

// The last block has to go out here, while the cipher and the buffer still exist: the base
// destructor clears the one and may delete the other.
EncryptingStream::~EncryptingStream()
{
    finish();
}

bool EncryptingStream::finish()
{
    // Nothing is held after a flush, even a failed one, so a repeated call adds no second padded
    // block.
    if (m_held == 0)
        return true;
    while (m_held < m_block.size())
        m_block[m_held++] = '\0';
    return flushBlock();
}

void EncryptingStream::close()
{
    finish();
    QIODevice::close();
}

bool EncryptingStream::seek(qint64)
{
    refuse("seek on");
    return false;
}

qint64 EncryptingStream::readData(char*, qint64)
{
    return refuse("read from");
}

bool EncryptingStream::flushBlock()
{
    auto* bytes = reinterpret_cast<unsigned char*>(m_block.data());
    const bool written = cipher().EncryptBlock(bytes) &&
                         underlying()->write(m_block.constData(), m_block.size()) == m_block.size();
    m_block.fill('\0');
    m_held = 0;
    return written;
}

qint64 EncryptingStream::writeData(const char* data, qint64 size)
{
    qint64 accepted = 0;
    while (accepted < size) {
        const qint64 room = m_block.size() - m_held;
        const qint64 take = std::min(room, size - accepted);
        std::copy_n(data + accepted, take, m_block.data() + m_held);
        m_held += static_cast<int>(take);
        accepted += take;
        // Flushing as soon as the block is full leaves room for at least one byte on each pass.
        if (m_held == m_block.size() && !flushBlock())
            return accepted;
    }
    return accepted;
}
