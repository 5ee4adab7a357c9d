/*
 * Builds paths under one base folder that is looked up again at each call, so a changed
 * ORVENDA_HOME applies from the next call.
 */
#include "platform/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>

namespace ProgramFolder {

QString path()
{
    const QString home = qEnvironmentVariable("ORVENDA_HOME");
    if (!home.isEmpty())
        return QDir::cleanPath(home);
    return QCoreApplication::applicationDirPath();
}

QString filePath(const QString& name)
{
    return path() + QLatin1Char('/') + name;
}

QString programPath(const QString& baseName)
{
    return filePath(baseName);
}

} // namespace ProgramFolder
