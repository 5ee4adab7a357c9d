#include "platform/AtomicFile.h"

#include <QSaveFile>

#include <sys/stat.h>

namespace {
bool write(const QString& path, const QByteArray& bytes, bool ownerOnly)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The temporary file gets the mode before any byte goes in; the rename keeps it.
    if (ownerOnly && ::fchmod(file.handle(), S_IRUSR | S_IWUSR) != 0)
        return false;
    // The explicit flush matters: commit() does not report a failed final flush (a full disk)
    // and would put a truncated file in place. An unfinished QSaveFile removes its temporary
    // file and leaves the old file as it was.
    if (file.write(bytes) != bytes.size() || !file.flush())
        return false;
    return file.commit();
}
} // namespace

bool WriteFileAtomically(const QString& path, const QByteArray& bytes)
{
    return write(path, bytes, false);
}

bool WriteFileAtomicallyOwnerOnly(const QString& path, const QByteArray& bytes)
{
    return write(path, bytes, true);
}
