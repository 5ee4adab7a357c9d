/*
 * Tells from the clock whether a chime is due and picks its sound, preferring a file in the
 * program folder over the built-in one.
 */
#include "alarms/Chime.h"

#include "platform/ProgramFolder.h"

#include <QFileInfo>

namespace Chime {

Due dueAt(const QTime& now, bool hourChime, bool halfChime, bool muted)
{
    if (muted)
        return Due::None;
    // The window spans seconds 0 to 14, so ticks 15 seconds apart hit it once: of 10:00:07 and
    // 10:00:22 only the first chimes.
    if (hourChime && now.minute() == 0 && now.second() <= 14)
        return Due::Hour;
    if (halfChime && now.minute() == 30 && now.second() <= 14)
        return Due::HalfHour;
    return Due::None;
}

QString soundFile(Due which)
{
    if (which == Due::None)
        return {};
    const bool hour = which == Due::Hour;
    const QString own =
        ProgramFolder::filePath(hour ? QStringLiteral("hour.wav") : QStringLiteral("halfhour.wav"));
    if (QFileInfo(own).isFile())
        return own;
    return hour ? QStringLiteral(":/sounds/BIGBENWAV") : QStringLiteral(":/sounds/CHIMES");
}

} // namespace Chime
