#pragma once

#include "passwords/CipherStream.h"

// Decrypts the underlying stream block by block as it is read. A plain position equals the
// encrypted position; a short last block ends the data. The zero padding of the last block is
// delivered like data. Writing is refused.
class DecryptingStream final : public CipherStream
{
    Q_OBJECT
public:
    DecryptingStream(QIODevice* stream, bool ownsCipher, bool ownsStream, BlockCipher* cipher);

    bool isSequential() const override { return false; }
    qint64 size() const override;
    bool seek(qint64 pos) override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    qint64 readPlain(char* data, qint64 maxSize);

    int m_next = 0;
};
