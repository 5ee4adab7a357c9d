#pragma once

#include "passwords/CipherStream.h"

// Encrypts what is written to it into the underlying stream, block by block. The last,
// partial block is padded with zero bytes and written by finish(), which close() and the
// destructor call. Reading and seeking are refused.
class EncryptingStream final : public CipherStream
{
    Q_OBJECT
public:
    EncryptingStream(QIODevice* stream, bool ownsCipher, bool ownsStream, BlockCipher* cipher);
    ~EncryptingStream() override;

    // Pads and writes a partial last block; false when it could not be written.
    bool finish();
    void close() override;
    bool isSequential() const override { return true; }
    bool seek(qint64 pos) override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    bool flushBlock();
};
