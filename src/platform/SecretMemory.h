#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstddef>

// Keeping secrets (passwords, keys, the decrypted password list) out of core dumps, swap and
// memory left behind.
namespace SecretMemory {

// The process writes no core dump and other programs of the user cannot read its memory
// (PR_SET_DUMPABLE 0, and a core size limit of 0). For the programs that hold secrets, first
// thing in main(). False when the system refused.
bool forbidCoreDumps();
// Whether the process may write a core dump (PR_GET_DUMPABLE).
bool coreDumpsAllowed();

// Overwrites the bytes with zeros in a way the compiler cannot drop.
void wipe(void* data, size_t size);
// Overwrites the text's bytes where this object alone holds them (a shared copy is left to
// its other holders), then empties it.
void wipe(QByteArray& bytes);
void wipe(QString& text);

} // namespace SecretMemory

// Bytes in memory pages of their own that are left out of core dumps (MADV_DONTDUMP), out of
// a forked child (MADV_WIPEONFORK) and, where the limits allow, out of swap (mlock); wiped
// when they are replaced, resized or freed.
class SecretBuffer final
{
public:
    SecretBuffer() = default;
    explicit SecretBuffer(QByteArrayView bytes) { assign(bytes); }
    ~SecretBuffer();
    SecretBuffer(const SecretBuffer&) = delete;
    SecretBuffer& operator=(const SecretBuffer&) = delete;
    SecretBuffer(SecretBuffer&& other) noexcept;
    SecretBuffer& operator=(SecretBuffer&& other) noexcept;

    char* data() { return m_data; }
    const char* data() const { return m_data; }
    qsizetype size() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }
    QByteArrayView view() const { return QByteArrayView(m_data, m_size); }
    // The bytes as a QByteArray over this buffer (no copy): valid while the buffer is
    // unchanged; a copy made of it is ordinary memory.
    QByteArray rawBytes() const { return QByteArray::fromRawData(m_data, m_size); }

    // Room for at least `size` bytes, keeping the bytes held (the old pages are wiped).
    void reserve(qsizetype size);
    // Sets the size; new bytes are zero.
    void resize(qsizetype size);
    void assign(QByteArrayView bytes);
    void append(QByteArrayView bytes);
    // Wipes the bytes; the pages stay for reuse until the buffer goes.
    void clear();

private:
    void release();

    char* m_data = nullptr;
    qsizetype m_size = 0;
    qsizetype m_capacity = 0;
};
