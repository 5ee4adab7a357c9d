/*
 * Opens a regular file once and reads it by offset with pread, which leaves the descriptor's file
 * position alone, so concurrent reads do not disturb each other. The constructor sets descriptor
 * and size; readAt loops over short reads, and readAll builds on it with a freshly taken size.
 */
#include "platform/ReadOnlyFile.h"

#include "platform/LargeBuffer.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

ReadOnlyFile::ReadOnlyFile(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    m_fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    struct stat info
    {};
    if (m_fd >= 0 && (::fstat(m_fd, &info) != 0 || !S_ISREG(info.st_mode))) {
        ::close(m_fd);
        // Marks the file as not open and keeps the destructor from closing the descriptor again.
        m_fd = -1;
    }
    m_size = m_fd >= 0 ? qint64(info.st_size) : 0;
}

ReadOnlyFile::~ReadOnlyFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

qint64 ReadOnlyFile::readAt(qint64 offset, char* data, qint64 size) const
{
    if (m_fd < 0)
        return -1;
    qint64 got = 0;
    while (got < size) {
        const ssize_t n = ::pread(m_fd, data + got, size_t(size - got), off_t(offset + got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        got += n;
    }
    return got;
}

bool ReadOnlyFile::readAll(QByteArray& bytes) const
{
    if (m_fd < 0)
        return false;
    struct stat info
    {};
    if (::fstat(m_fd, &info) != 0)
        return false;
    qint64 size = qint64(info.st_size);
    bytes = QByteArray(size, Qt::Uninitialized);
    AdviseHugePages(bytes.data(), size);
    qint64 got = readAt(0, bytes.data(), size);
    if (got < 0)
        return false;
    // Shrunk since the fstat above: the uninitialized tail is cut off.
    if (got < size) {
        bytes.truncate(got);
        return true;
    }
    // Grown since: read on to the end.
    char more[65536];
    for (;;) {
        // With 100 bytes at the fstat and 130 now, this reads 30 at offset 100, then 0, which ends
        // the loop.
        const qint64 n = readAt(got, more, sizeof more);
        if (n <= 0)
            return n == 0;
        bytes.append(more, n);
        got += n;
    }
}
