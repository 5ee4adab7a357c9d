#pragma once

#include "passwords/StreamFilter.h"

#include <QByteArray>

class BlockCipher;

// A stream filter that passes its bytes through a block cipher one block at a time
// (electronic code book): no header, no length, the last block padded with zero bytes.
class CipherStream : public StreamFilter
{
    Q_OBJECT
public:
    ~CipherStream() override;

    BlockCipher& cipher() const { return *m_cipher; }

protected:
    CipherStream(QIODevice* stream, bool ownsCipher, bool ownsStream, BlockCipher* cipher);

    QByteArray m_block;
    int m_held = 0;

private:
    BlockCipher* m_cipher;
    bool m_ownsCipher;
};
