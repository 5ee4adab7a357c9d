/*
 * Finds a module's function by name. resolve() builds the platform's file name, takes the first
 * search folder that holds such a file, loads it through a map shared by the whole process and
 * looks up the symbol. Each failure on that path returns nullptr through one lambda, which writes
 * the reason if the caller gave a place for it.
 */
#include "platform/OptionalModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLibrary>

namespace {

QString& searchFolderOverride()
{
    static QString folder;
    return folder;
}

// The modules loaded so far, by file path; never unloaded (their objects live to the end).
QHash<QString, QLibrary*>& loaded()
{
    static QHash<QString, QLibrary*> libraries;
    return libraries;
}

} // namespace

QString OptionalModule::fileName(const QString& name)
{
#if defined(Q_OS_WIN)
    return name + QStringLiteral(".dll");
#elif defined(Q_OS_MACOS)
    return name + QStringLiteral(".dylib");
#else
    return name + QStringLiteral(".so");
#endif
}

QStringList OptionalModule::searchFolders()
{
    if (!searchFolderOverride().isEmpty())
        return {searchFolderOverride()};
    const QString programs = QCoreApplication::applicationDirPath();
    // With the program in /opt/app/bin, the second folder is /opt/app/lib/orvenda: cleanPath folds
    // away the "..".
    return {programs, QDir::cleanPath(programs + QStringLiteral("/../lib/orvenda"))};
}

void OptionalModule::setSearchFolder(const QString& folder)
{
    searchFolderOverride() = folder;
}

void* OptionalModule::resolve(const QString& name, const char* symbol, QString* error)
{
    const QString file = fileName(name);
    QString path;
    for (const QString& folder : searchFolders()) {
        const QString candidate = QDir(folder).filePath(file);
        if (QFileInfo(candidate).isFile()) {
            path = candidate;
            break;
        }
    }
    const auto fail = [error](const QString& why) -> void* {
        if (error)
            *error = why;
        return nullptr;
    };
    if (path.isEmpty())
        return fail(QStringLiteral("%1 was not found in %2.")
                        .arg(file, searchFolders().join(QStringLiteral(", "))));
    // For a path not seen before, operator[] inserts a null pointer, and the reference lets the
    // new library be stored in place.
    QLibrary*& library = loaded()[path];
    if (!library) {
        // Only the module's own path is loaded: the library search path plays no part.
        library = new QLibrary(QFileInfo(path).absoluteFilePath());
        if (!library->load()) {
            const QString why = library->errorString();
            delete library;
            // Without this the map would keep a deleted pointer; with the entry gone, the next
            // call tries the load again.
            loaded().remove(path);
            return fail(QStringLiteral("%1 could not be loaded: %2").arg(path, why));
        }
    }
    void* function = reinterpret_cast<void*>(library->resolve(symbol));
    if (!function)
        return fail(QStringLiteral("%1 has no function %2.").arg(path, QLatin1String(symbol)));
    return function;
}
