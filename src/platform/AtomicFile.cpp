#include "platform/AtomicFile.h"

#include "platform/ProgramFolder.h"

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>

namespace {

// The folder's canonical path with a final "/", or nothing when it does not exist.
QString canonicalFolder(const QString& folder)
{
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return canonical.isEmpty() ? QString() : canonical + QLatin1Char('/');
}

// The mode is set on the temporary file before any byte goes in; the rename keeps it.
bool openFor(QSaveFile& file, bool ownerOnly)
{
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if ((ownerOnly || IsInProgramFolder(file.fileName())) &&
        ::fchmod(file.handle(), S_IRUSR | S_IWUSR) != 0) {
        file.cancelWriting();
        return false;
    }
    return true;
}

bool write(const QString& path, const std::function<bool(const FileChunkSink&)>& produce,
           bool ownerOnly)
{
    QSaveFile file(path);
    if (!openFor(file, ownerOnly))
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

StagedFile::StagedFile(const QString& path, const QByteArray& bytes) : m_file(path)
{
    m_written = openFor(m_file, true) && m_file.write(bytes) == bytes.size() && m_file.flush();
}

StagedFile::StagedFile(const QString& path,
                       const std::function<bool(const FileChunkSink&)>& produce)
    : m_file(path)
{
    const FileChunkSink sink = [this](QByteArrayView chunk) {
        return m_file.write(chunk.data(), chunk.size()) == chunk.size();
    };
    m_written = openFor(m_file, true) && produce(sink) && m_file.flush();
}

bool StagedFile::commit()
{
    return m_written && m_file.commit();
}

bool IsInProgramFolder(const QString& path)
{
    const QString folder = canonicalFolder(ProgramFolder::path());
    if (folder.isEmpty())
        return false;
    // The file itself may not exist yet; its folder does when it is being written.
    const QFileInfo file(path);
    const QString parent = canonicalFolder(file.absolutePath());
    return !parent.isEmpty() && parent.startsWith(folder);
}

bool MakeUserOnlyFolder(const QString& path)
{
    const QString target = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    // The missing folders, from the deepest up to the first one that exists.
    QStringList missing;
    for (QString at = target; !QFileInfo::exists(at); at = QFileInfo(at).path()) {
        missing.prepend(at);
        if (QFileInfo(at).path() == at)
            break;
    }
    for (const QString& folder : missing) {
        if (!QDir().mkdir(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner) &&
            !QFileInfo(folder).isDir())
            return false;
    }
    return QFileInfo(target).isDir();
}
