/*
 * Enciphers and deciphers single 16-byte blocks in place. ExpandKey passes the inherited key
 * buffer to setRawKey, which mixes it into a schedule of 44 words that both block functions only
 * read. Decryption undoes encryption step by step in reverse order, so a change to one needs its
 * mirror image in the other. Both must run with the same schedule.
 */
#include "passwords/Rc6Cipher.h"

#include <QtEndian>

#include <algorithm>
#include <bit>
#include <vector>

namespace {
// Both constants are fixed by the algorithm; with other values the schedule changes and existing
// files no longer decipher.
constexpr std::uint32_t P32 = 0xB7E15163u;
constexpr std::uint32_t Q32 = 0x9E3779B9u;
} // namespace

Rc6Cipher::Rc6Cipher(const QByteArray& keyText)
{
    // The schedule gets its 176 bytes before the key is handed over, because setRawKey writes into
    // it without checking its size.
    m_schedule.resize(TableWords * sizeof(std::uint32_t));
    Init(QStringLiteral("RC6"), BlockBytes, KeyBytes, keyText);
}

Rc6Cipher::~Rc6Cipher() = default;

void Rc6Cipher::ExpandKey()
{
    setRawKey(keyBuffer());
}

void Rc6Cipher::setRawKey(const QByteArray& key)
{
    const int bytes = static_cast<int>(std::min<qsizetype>(key.size(), 255));
    // Key words, rounded up: 64 bytes give 16, 5 bytes give 2. An empty key still gets one zero
    // word, which keeps the modulo on `j` valid.
    const int c = std::max(1, (bytes + 3) / 4);
    std::vector<std::uint32_t> l(static_cast<size_t>(c), 0);
    // Going from the last byte to the first puts byte 0 lowest: 01 02 03 04 becomes 0x04030201.
    for (int i = bytes - 1; i >= 0; --i)
        l[static_cast<size_t>(i / 4)] =
            (l[static_cast<size_t>(i / 4)] << 8) | static_cast<uchar>(key.at(i));
    std::uint32_t* const table = schedule();
    table[0] = P32;
    for (int i = 1; i < TableWords; ++i)
        table[i] = table[i - 1] + Q32;
    std::uint32_t a = 0;
    std::uint32_t b = 0;
    size_t i = 0;
    size_t j = 0;
    // The longer of the two arrays is passed three times: with 16 key words that is 132 steps,
    // three rounds of the table and just over eight of the key.
    const int steps = 3 * std::max(c, TableWords);
    for (int s = 0; s < steps; ++s) {
        a = table[i] = std::rotl(table[i] + a + b, 3);
        // This uses the `a` just computed, so the two lines cannot be swapped. Only the low five
        // bits count in a 32-bit rotation.
        b = l[j] = std::rotl(l[j] + a + b, static_cast<int>((a + b) & 31));
        i = (i + 1) % TableWords;
        j = (j + 1) % static_cast<size_t>(c);
    }
    // The vector would free its memory with key material still in it.
    SecretMemory::wipe(l.data(), l.size() * sizeof(std::uint32_t));
}

bool Rc6Cipher::EncryptBlock(unsigned char* block)
{
    std::uint32_t a = qFromLittleEndian<quint32>(block);
    std::uint32_t b = qFromLittleEndian<quint32>(block + 4);
    std::uint32_t c = qFromLittleEndian<quint32>(block + 8);
    std::uint32_t d = qFromLittleEndian<quint32>(block + 12);
    const std::uint32_t* const s = schedule();
    b += s[0];
    d += s[1];
    for (int r = 1; r <= Rounds; ++r) {
        // The product wraps modulo 2^32, as the algorithm requires; b = 1 gives 3, rotated to 96.
        const std::uint32_t t = std::rotl(b * (2 * b + 1), 5);
        const std::uint32_t u = std::rotl(d * (2 * d + 1), 5);
        a = std::rotl(a ^ t, static_cast<int>(u & 31)) + s[2 * r];
        c = std::rotl(c ^ u, static_cast<int>(t & 31)) + s[2 * r + 1];
        // The four words move one place round, so the next round changes the pair that was left
        // alone in this one. Rounds use table words 2 to 41; the outer four are added before and
        // after.
        const std::uint32_t oldA = a;
        a = b;
        b = c;
        c = d;
        d = oldA;
    }
    a += s[TableWords - 2];
    c += s[TableWords - 1];
    qToLittleEndian<quint32>(a, block);
    qToLittleEndian<quint32>(b, block + 4);
    qToLittleEndian<quint32>(c, block + 8);
    qToLittleEndian<quint32>(d, block + 12);
    return true;
}

bool Rc6Cipher::DecryptBlock(unsigned char* block)
{
    std::uint32_t a = qFromLittleEndian<quint32>(block);
    std::uint32_t b = qFromLittleEndian<quint32>(block + 4);
    std::uint32_t c = qFromLittleEndian<quint32>(block + 8);
    std::uint32_t d = qFromLittleEndian<quint32>(block + 12);
    const std::uint32_t* const s = schedule();
    c -= s[TableWords - 1];
    a -= s[TableWords - 2];
    for (int r = Rounds; r >= 1; --r) {
        // Moving the words back comes first: `b` and `d` then hold what they held in that
        // encryption round, so the same `t` and `u` result and the subtract, rotate and XOR below
        // cancel it.
        const std::uint32_t oldD = d;
        d = c;
        c = b;
        b = a;
        a = oldD;
        const std::uint32_t u = std::rotl(d * (2 * d + 1), 5);
        const std::uint32_t t = std::rotl(b * (2 * b + 1), 5);
        c = std::rotr(c - s[2 * r + 1], static_cast<int>(t & 31)) ^ u;
        a = std::rotr(a - s[2 * r], static_cast<int>(u & 31)) ^ t;
    }
    d -= s[1];
    b -= s[0];
    qToLittleEndian<quint32>(a, block);
    qToLittleEndian<quint32>(b, block + 4);
    qToLittleEndian<quint32>(c, block + 8);
    qToLittleEndian<quint32>(d, block + 12);
    return true;
}
