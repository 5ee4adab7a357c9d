#pragma once

#include "passwords/BlockCipher.h"

#include <cstdint>

// RC6 with 32-bit words and 20 rounds, keyed with the 64-byte folded key (RC6-32/20/64).
// Blocks and key words are little-endian 32-bit words.
class Rc6Cipher final : public BlockCipher
{
public:
    static constexpr int BlockBytes = 16;
    static constexpr int KeyBytes = 64;

    explicit Rc6Cipher(const QByteArray& keyText);
    ~Rc6Cipher() override;

    bool EncryptBlock(unsigned char* block) override;
    bool DecryptBlock(unsigned char* block) override;

    // Replaces the key schedule by the one of a raw key of 0 to 255 bytes, as the published
    // algorithm keys it (its test vectors use 16-, 24- and 32-byte keys).
    void setRawKey(const QByteArray& key);

protected:
    void ExpandKey() override;

private:
    static constexpr int Rounds = 20;
    static constexpr int TableWords = 2 * Rounds + 4;

    std::uint32_t* schedule() { return reinterpret_cast<std::uint32_t*>(m_schedule.data()); }

    // The TableWords words of the key schedule, in secret memory.
    SecretBuffer m_schedule;
};
