/*
 * Finds the local HTML page that belongs to a help topic number.
 */
#include "help/HelpPages.h"

#include "platform/ProgramFolder.h"

#include <QDir>
#include <QFileInfo>

namespace HelpPages {

QString folder()
{
    return ProgramFolder::sharedFilePath(QStringLiteral("help"));
}

QString pagePath(int topic)
{
    // So topic 250 gives the path of topic100.html.
    if (topic != 200 && topic != 300 && topic != 400)
        topic = 100;
    const QString page = QDir(folder()).filePath(QStringLiteral("topic%1.html").arg(topic));
    return QFileInfo(page).isFile() ? page : QString();
}

} // namespace HelpPages
