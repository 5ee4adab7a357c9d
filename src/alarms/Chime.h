#pragma once

#include <QString>
#include <QTime>

// The hour and half-hour chime: when it is due and which sound it plays.
namespace Chime {

enum class Due
{
    None,
    Hour,
    HalfHour
};

// The chime of a 15-second tick at `now`: the hour in the first 15 seconds of minute 0, the half
// hour in those of minute 30, each while its option is on and the chimes are not muted.
Due dueAt(const QTime& now, bool hourChime, bool halfChime, bool muted);
// "hour.wav" / "halfhour.wav" of the program folder when it exists, else the built-in sound
// (":/sounds/BIGBENWAV" / ":/sounds/CHIMES").
QString soundFile(Due which);

} // namespace Chime
