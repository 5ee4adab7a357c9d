#pragma once

#include <QString>

// The folder that holds the programs and every data file: the folder of the running
// executable, or the folder named by the environment variable ORVENDA_HOME.
namespace ProgramFolder {

QString path();
// JoinPath(path(), name).
QString filePath(const QString& name);
// The platform's file name of a sibling program ("countdown", "snipdrop").
QString programPath(const QString& baseName);

} // namespace ProgramFolder
