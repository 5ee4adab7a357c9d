#include "platform/ProgramFolder.h"

#include "platform/AtomicFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace ProgramFolder {

namespace {

QString& sharedFolderOverride()
{
    static QString folder;
    return folder;
}

QString& programsFolderOverride()
{
    static QString folder;
    return folder;
}

// $XDG_DATA_HOME when it is an absolute path (a relative one is to be ignored), else
// ~/.local/share.
QString dataHome()
{
    const QString env = qEnvironmentVariable("XDG_DATA_HOME");
    if (!env.isEmpty() && QDir::isAbsolutePath(env))
        return QDir::cleanPath(env);
    return QDir::homePath() + QStringLiteral("/.local/share");
}

QString systemError(int error)
{
    if (error == EROFS)
        return QStringLiteral("it is on a read-only file system");
    if (error == EACCES || error == EPERM)
        return QStringLiteral("permission denied");
    return QString::fromLocal8Bit(std::strerror(error));
}

// Makes the folder and any missing folder above it with mode 0700; 0 or the errno.
int makeFolder(const QString& folder)
{
    const QString parent = QFileInfo(folder).absolutePath();
    if (parent != folder && !QFileInfo(parent).exists()) {
        if (const int error = makeFolder(parent))
            return error;
    }
    if (::mkdir(QFile::encodeName(folder).constData(), 0700) != 0 && errno != EEXIST)
        return errno;
    return 0;
}

// Whether a file can be made in the folder: 0 or the errno. A real try, since permission
// bits say nothing of a read-only mount, and nothing at all for root.
int writeProbe(const QString& folder)
{
    QByteArray name = QFile::encodeName(folder + QStringLiteral("/.orvenda-probe-XXXXXX"));
    const int fd = ::mkstemp(name.data());
    if (fd < 0)
        return errno;
    ::close(fd);
    ::unlink(name.constData());
    return 0;
}

// Empty task files as the organiser saves them: the store with its 6 columns and an empty
// header row, the to-do list with its 3 column headings.
constexpr char kStarterStore[] =
    "6,2\r\ncw 0,64\r\ncw 1,64\r\ncw 2,64\r\ncw 3,64\r\ncw 4,64\r\ncw 5,64\r\n";
constexpr char kStarterTodo[] =
    "3,2\r\ncw 0,84\r\ncw 1,400\r\ncw 2,54\r\n0,0,Category\r\n1,0,What\r\n2,0,Done?\r\n";

} // namespace

QString path()
{
    const QString home = qEnvironmentVariable("ORVENDA_HOME");
    if (!home.isEmpty())
        return QDir::cleanPath(home);
    return dataHome() + QStringLiteral("/orvenda");
}

QString filePath(const QString& name)
{
    return path() + QLatin1Char('/') + name;
}

QString programsFolder()
{
    if (!programsFolderOverride().isEmpty())
        return programsFolderOverride();
    return QCoreApplication::applicationDirPath();
}

void setProgramsFolder(const QString& folder)
{
    programsFolderOverride() = folder;
}

QString programPath(const QString& baseName)
{
    return programsFolder() + QLatin1Char('/') + baseName;
}

QString sharedFolder()
{
    if (!sharedFolderOverride().isEmpty())
        return sharedFolderOverride();
    return QDir::cleanPath(QCoreApplication::applicationDirPath() +
                           QStringLiteral("/../share/orvenda"));
}

QString sharedFilePath(const QString& name)
{
    return sharedFolder() + QLatin1Char('/') + name;
}

void setSharedFolder(const QString& folder)
{
    sharedFolderOverride() = folder;
}

QString prepare()
{
    const QString folder = path();
    const QFileInfo info(folder);
    const QString advice = QStringLiteral(" Nothing was changed. Set ORVENDA_HOME to the folder "
                                          "that holds your tasks, or to a new folder.");
    if (info.exists() && !info.isDir())
        return QStringLiteral("The data folder \"%1\" is a file, not a folder.").arg(folder) +
               advice;
    if (!info.exists()) {
        if (const int error = makeFolder(folder))
            return QStringLiteral("The data folder \"%1\" could not be made: %2.")
                       .arg(folder, systemError(error)) +
                   advice;
    }
    if (const int error = writeProbe(folder))
        return QStringLiteral("The data folder \"%1\" cannot be written: %2, so no task could "
                              "be saved.")
                   .arg(folder, systemError(error)) +
               advice;
    // Starter files only into a folder with nothing in it: where anything else is there (an
    // archive, the holidays), missing task files are reported, not replaced by empty ones.
    const QDir dir(folder);
    if (!dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)
             .isEmpty())
        return {};
    if (!WriteFileAtomically(dir.filePath(QStringLiteral("grid.grd")), kStarterStore) ||
        !WriteFileAtomically(dir.filePath(QStringLiteral("gridNon.grd")), kStarterTodo))
        return QStringLiteral("The empty task files could not be written into the data folder "
                              "\"%1\".")
            .arg(folder);
    return {};
}

} // namespace ProgramFolder
