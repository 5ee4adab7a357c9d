#pragma once

#include <QByteArray>
#include <QString>

// A file opened once for reading and read at given offsets, from any thread (pread). What is
// read through one handle is one file: a save that puts a new file in its place (a rename)
// meanwhile leaves this one as it was, so a look-up now and a whole read later on another
// thread see the same bytes.
class ReadOnlyFile final
{
public:
    explicit ReadOnlyFile(const QString& path);
    ~ReadOnlyFile();
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    // Open, and a regular file (not a pipe or a device, which cannot be read at offsets).
    bool isOpen() const { return m_fd >= 0; }
    // The size when it was opened.
    qint64 size() const { return m_size; }
    // Up to `size` bytes from `offset` into data: the count read (0 at the end), -1 on error.
    qint64 readAt(qint64 offset, char* data, qint64 size) const;
    // The whole file into a buffer of its size with the huge-page hint (see LargeBuffer), read
    // to its end as it is now: a file that grew is read whole, one that shrank is cut. False
    // when it cannot be read.
    bool readAll(QByteArray& bytes) const;

private:
    int m_fd = -1;
    qint64 m_size = 0;
};
