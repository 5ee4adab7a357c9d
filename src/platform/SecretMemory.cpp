/*
 * Switches off core dumps for the process, zeroes memory that held secrets, and manages a growable
 * byte buffer whose storage comes straight from mmap. Growing maps new pages, copies the bytes
 * held, then wipes and unmaps the old ones through the release step that destruction and move
 * assignment also use. Bytes past the buffer's size stay zero: fresh anonymous pages start that
 * way, and shrinking or clearing wipes what is given up.
 */
#include "platform/SecretMemory.h"

#include <algorithm>
#include <cstring>
#include <new>

#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace SecretMemory {

bool forbidCoreDumps()
{
    const rlimit none{0, 0};
    const bool limited = ::setrlimit(RLIMIT_CORE, &none) == 0;
    // prctl stands left of && so that it runs even when setrlimit failed; success needs both.
    return ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) == 0 && limited;
}

bool coreDumpsAllowed()
{
    // Looks at the dumpable flag alone; an error (-1) or any value but 1 counts as not allowed.
    return ::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0) == 1;
}

void wipe(void* data, size_t size)
{
    if (data && size > 0)
        ::explicit_bzero(data, size);
}

void wipe(QByteArray& bytes)
{
    // data() on a shared array would copy it first and wipe the copy.
    if (bytes.isDetached() && !bytes.isEmpty())
        wipe(bytes.data(), static_cast<size_t>(bytes.size()));
    bytes.clear();
}

void wipe(QString& text)
{
    // size() counts UTF-16 units of two bytes each, so 10 units wipe 20 bytes.
    if (text.isDetached() && !text.isEmpty())
        wipe(text.data(), static_cast<size_t>(text.size()) * sizeof(QChar));
    text.clear();
}

} // namespace SecretMemory

namespace {
qsizetype pageSize()
{
    static const qsizetype size = std::max<long>(4096, ::sysconf(_SC_PAGESIZE));
    return size;
}

// Pages for at least `bytes` bytes, or nullptr.
char* mapPages(qsizetype bytes, qsizetype* capacity)
{
    const qsizetype page = pageSize();
    // Rounds up to whole pages: with 4096-byte pages, 5000 bytes give 9095 / 4096 = 2 pages, or
    // 8192 bytes.
    const qsizetype length = (bytes + page - 1) / page * page;
    void* pages =
        ::mmap(nullptr, size_t(length), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED)
        return nullptr;
    ::madvise(pages, size_t(length), MADV_DONTDUMP);
#ifdef MADV_WIPEONFORK
    ::madvise(pages, size_t(length), MADV_WIPEONFORK);
#endif
    // Kept from swap where the memory lock limit allows; a hint, like the two above.
    ::mlock(pages, size_t(length));
    *capacity = length;
    return static_cast<char*>(pages);
}

void unmapPages(char* pages, qsizetype capacity)
{
    if (!pages)
        return;
    SecretMemory::wipe(pages, size_t(capacity));
    ::munlock(pages, size_t(capacity));
    ::munmap(pages, size_t(capacity));
}
} // namespace

SecretBuffer::~SecretBuffer()
{
    release();
}

SecretBuffer::SecretBuffer(SecretBuffer&& other) noexcept
    : m_data(other.m_data), m_size(other.m_size), m_capacity(other.m_capacity)
{
    // The source must forget the pages, or its destructor would unmap them a second time.
    other.m_data = nullptr;
    other.m_size = other.m_capacity = 0;
}

SecretBuffer& SecretBuffer::operator=(SecretBuffer&& other) noexcept
{
    if (this != &other) {
        release();
        m_data = other.m_data;
        m_size = other.m_size;
        m_capacity = other.m_capacity;
        other.m_data = nullptr;
        other.m_size = other.m_capacity = 0;
    }
    return *this;
}

void SecretBuffer::release()
{
    unmapPages(m_data, m_capacity);
    m_data = nullptr;
    m_size = m_capacity = 0;
}

void SecretBuffer::reserve(qsizetype size)
{
    if (size <= m_capacity)
        return;
    qsizetype capacity = 0;
    // At least doubles the capacity, so repeated small appends seldom remap: 4097 bytes wanted
    // with 4096 held asks for 8192. The old pages stay untouched until this succeeds, so a throw
    // loses nothing.
    char* pages = mapPages(std::max(size, m_capacity * 2), &capacity);
    if (!pages)
        throw std::bad_alloc();
    if (m_size > 0)
        std::memcpy(pages, m_data, size_t(m_size));
    // release() zeroes m_size, so the count is saved first.
    const qsizetype kept = m_size;
    release();
    m_data = pages;
    m_capacity = capacity;
    m_size = kept;
}

void SecretBuffer::resize(qsizetype size)
{
    reserve(size);
    if (size > m_size)
        std::memset(m_data + m_size, 0, size_t(size - m_size));
    else if (size < m_size)
        SecretMemory::wipe(m_data + size, size_t(m_size - size));
    m_size = size;
}

void SecretBuffer::assign(QByteArrayView bytes)
{
    clear();
    append(bytes);
}

void SecretBuffer::append(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return;
    reserve(m_size + bytes.size());
    std::memcpy(m_data + m_size, bytes.data(), size_t(bytes.size()));
    m_size += bytes.size();
}

void SecretBuffer::clear()
{
    if (m_data)
        SecretMemory::wipe(m_data, size_t(m_size));
    m_size = 0;
}
