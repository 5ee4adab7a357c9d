/*
 * Folds a key text of any length into a fixed-size key buffer and keys the cipher from it. Init
 * stores the sizes and the buffer first, because ExpandKey of the derived class reads them.
 */
#include "passwords/BlockCipher.h"

#include <QtEndian>

#include <bit>

BlockCipher::~BlockCipher() = default;

QByteArray BlockCipher::FoldKey(const QByteArray& keyText, int keyBufferSize)
{
    QByteArray buffer(keyBufferSize, '\0');
    if (keyBufferSize <= 0 || keyText.isEmpty())
        return buffer;
    QByteArray extended = keyText;
    // Reads from the front while appending: "abcde" with an 8-byte buffer becomes "abcdeabc", two
    // groups.
    for (qsizetype i = 0; extended.size() % keyBufferSize != 0; ++i)
        extended.append(extended.at(i));
    auto* words = reinterpret_cast<uchar*>(buffer.data());
    int offset = 0;
    for (qsizetype at = 0; at + 4 <= extended.size(); at += 4) {
        const auto* group = reinterpret_cast<const uchar*>(extended.constData() + at);
        const quint32 k = qFromLittleEndian<quint32>(group);
        const quint32 w = qFromLittleEndian<quint32>(words + offset);
        qToLittleEndian<quint32>(std::rotl(w, group[0] & 31) ^ k, words + offset);
        // Wraps round, so a longer key text mixes into words already filled; on the first pass the
        // words are zero and simply take the group.
        offset += 4;
        if (offset >= keyBufferSize)
            offset = 0;
    }
    SecretMemory::wipe(extended);
    return buffer;
}

void BlockCipher::Init(const QString& name, int blockSize, int keyBufferSize,
                       const QByteArray& keyText)
{
    m_name = name;
    m_blockSize = blockSize;
    // Integer division rounds down: a block of 24 bytes gives 24 * 85 = 2040.
    m_workBufferSize = blockSize > 0 ? blockSize * (2048 / blockSize) : 0;
    m_keyText.assign(keyText);
    QByteArray folded = FoldKey(keyText, keyBufferSize);
    m_keyBuffer.assign(folded);
    SecretMemory::wipe(folded);
    ExpandKey();
}
