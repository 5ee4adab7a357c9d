#pragma once

#include "platform/SecretMemory.h"

#include <QByteArray>
#include <QString>

// A block cipher keyed once, at creation, from a key text. The key text is folded into a key
// buffer of a fixed size (FoldKey), from which the cipher builds its own key schedule. Key
// text, key buffer and schedule live in secret memory (out of core dumps, wiped at the end).
class BlockCipher
{
public:
    virtual ~BlockCipher();
    BlockCipher(const BlockCipher&) = delete;
    BlockCipher& operator=(const BlockCipher&) = delete;

    const QString& cipherName() const { return m_name; }
    int blockSize() const { return m_blockSize; }
    // The largest multiple of the block size not above 2048.
    int workBufferSize() const { return m_workBufferSize; }
    int keyBufferSize() const { return static_cast<int>(m_keyBuffer.size()); }
    // Views of the cipher's own bytes, valid while it lives.
    QByteArray keyText() const { return m_keyText.rawBytes(); }
    QByteArray keyBuffer() const { return m_keyBuffer.rawBytes(); }

    // Each transforms one block of blockSize() bytes in place; false when it could not.
    virtual bool EncryptBlock(unsigned char* block) = 0;
    virtual bool DecryptBlock(unsigned char* block) = 0;

    // The key text repeated up to the next multiple of keyBufferSize bytes, then folded in
    // 4-byte little-endian groups into a zeroed buffer: each buffer word is rotated left by the
    // low 5 bits of the group's first byte and XORed with the group.
    static QByteArray FoldKey(const QByteArray& keyText, int keyBufferSize);

protected:
    BlockCipher() = default;
    // Sets the name, block size and key buffer size, then keys the cipher: FoldKey, ExpandKey.
    void Init(const QString& name, int blockSize, int keyBufferSize, const QByteArray& keyText);
    // The cipher's key schedule from keyBuffer().
    virtual void ExpandKey() = 0;

private:
    QString m_name;
    int m_blockSize = 0;
    int m_workBufferSize = 0;
    SecretBuffer m_keyText;
    SecretBuffer m_keyBuffer;
};
