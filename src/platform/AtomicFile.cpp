#include "platform/AtomicFile.h"

#include <QSaveFile>

#include <sys/stat.h>

namespace {
bool write(const QString& path, const std::function<bool(const FileChunkSink&)>& produce,
           bool ownerOnly)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The temporary file gets the mode before any byte goes in; the rename keeps it.
    if (ownerOnly && ::fchmod(file.handle(), S_IRUSR | S_IWUSR) != 0)
        return false;
    const FileChunkSink sink = [&file](QByteArrayView chunk) {
        return file.write(chunk.data(), chunk.size()) == chunk.size();
    };
    // The explicit flush matters: commit() does not report a failed final flush (a full disk)
    // and would put a truncated file in place. An unfinished QSaveFile removes its temporary
    // file and leaves the old file as it was.
    if (!produce(sink) || !file.flush())
        return false;
    return file.commit();
}

std::function<bool(const FileChunkSink&)> whole(const QByteArray& bytes)
{
    return [&bytes](const FileChunkSink& sink) { return sink(bytes); };
}
} // namespace

bool WriteFileAtomically(const QString& path, const QByteArray& bytes)
{
    return write(path, whole(bytes), false);
}

bool WriteFileAtomicallyOwnerOnly(const QString& path, const QByteArray& bytes)
{
    return write(path, whole(bytes), true);
}

bool WriteFileAtomicallyInPieces(const QString& path,
                                 const std::function<bool(const FileChunkSink&)>& produce)
{
    return write(path, produce, false);
}
