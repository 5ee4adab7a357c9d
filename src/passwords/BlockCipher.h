#pragma once

#include <QByteArray>
#include <QString>

// A block cipher keyed once, at creation, from a key text. The key text is folded into a key
// buffer of a fixed size (FoldKey), from which the cipher builds its own key schedule.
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
    int keyBufferSize() const { return m_keyBuffer.size(); }
    const QByteArray& keyText() const { return m_keyText; }
    const QByteArray& keyBuffer() const { return m_keyBuffer; }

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
    QByteArray m_keyText;
    QByteArray m_keyBuffer;
};
