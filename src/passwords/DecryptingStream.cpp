/*
 * Serves plain bytes from one decrypted block at a time. m_held is the number of valid bytes in
 * the block and m_next the first one not yet delivered; when they meet, readPlain() fetches and
 * decrypts the next block. The device is unbuffered, so QIODevice keeps no read-ahead of its own
 * that a seek would have to match.
 */
#include "passwords/DecryptingStream.h"

#include "passwords/BlockCipher.h"

#include <algorithm>

DecryptingStream::DecryptingStream(QIODevice* stream, bool ownsCipher, bool ownsStream,
                                   BlockCipher* cipher)
    : CipherStream(stream, ownsCipher, ownsStream, cipher)
{
    QIODevice::open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

qint64 DecryptingStream::size() const
{
    return underlying()->size();
}

bool DecryptingStream::seek(qint64 pos)
{
    if (pos < 0)
        return false;
    const qint64 blockBytes = m_block.size();
    // Decryption can start only at a block boundary. With 8-byte blocks, position 13 moves the
    // underlying stream to 8 and then drops 5 decrypted bytes.
    if (!underlying()->seek(pos - pos % blockBytes))
        return false;
    m_held = 0;
    m_next = 0;
    QIODevice::seek(pos - pos % blockBytes);
    char skip[64];
    qint64 left = pos % blockBytes;
    while (left > 0) {
        const qint64 got = readPlain(skip, std::min<qint64>(left, sizeof skip));
        if (got <= 0)
            break;
        left -= got;
    }
    return QIODevice::seek(pos);
}

qint64 DecryptingStream::readPlain(char* data, qint64 maxSize)
{
    qint64 delivered = 0;
    while (delivered < maxSize) {
        if (m_next >= m_held) {
            m_held = 0;
            m_next = 0;
            // An incomplete block cannot be decrypted, so its bytes are dropped and the read ends
            // with what was delivered before.
            if (underlying()->read(m_block.data(), m_block.size()) != m_block.size())
                break;
            if (!cipher().DecryptBlock(reinterpret_cast<unsigned char*>(m_block.data())))
                break;
            m_held = static_cast<int>(m_block.size());
        }
        const qint64 take = std::min<qint64>(m_held - m_next, maxSize - delivered);
        std::copy_n(m_block.constData() + m_next, take, data + delivered);
        m_next += static_cast<int>(take);
        delivered += take;
    }
    return delivered;
}

qint64 DecryptingStream::readData(char* data, qint64 maxSize)
{
    return readPlain(data, maxSize);
}

qint64 DecryptingStream::writeData(const char*, qint64)
{
    return refuse("write to");
}
