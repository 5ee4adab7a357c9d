/*
 * Sizes the shared one-block buffer from the cipher, which must therefore exist, and deletes the
 * cipher only if it is owned.
 */
#include "passwords/CipherStream.h"

#include "passwords/BlockCipher.h"

CipherStream::CipherStream(QIODevice* stream, bool ownsCipher, bool ownsStream, BlockCipher* cipher)
    : StreamFilter(stream, ownsStream), m_block(cipher->blockSize(), '\0'), m_cipher(cipher),
      m_ownsCipher(ownsCipher)
{}

CipherStream::~CipherStream()
{
    m_block.fill('\0');
    if (m_ownsCipher)
        delete m_cipher;
}
