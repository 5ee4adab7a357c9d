#include "platform/AtomicFile.h"

#include <QSaveFile>

bool WriteFileAtomically(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The explicit flush matters: commit() does not report a failed final flush (a full disk)
    // and would put a truncated file in place. An unfinished QSaveFile removes its temporary
    // file and leaves the old file as it was.
    if (file.write(bytes) != bytes.size() || !file.flush())
        return false;
    return file.commit();
}
