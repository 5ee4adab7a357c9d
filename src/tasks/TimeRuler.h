#pragma once

#include <QString>
#include <QTime>

// The arithmetic of the time picker's ruler. A pointer position p stands for 3p - 48 minutes
// after midnight; its line is drawn at ruler pixel p - 8, so 0:00 sits at ruler pixel 8 and
// the 24 hours span 480 pixels at 3 minutes a pixel. Both rulers (12-hour and 24-hour) share
// this geometry and differ only in their hour labels.
namespace TimeRuler {

inline constexpr int Width = 495; // the ruler picture, in pixels
inline constexpr int Height = 42;
inline constexpr int LeftInDialog = 16; // the ruler's left edge in the dialog
inline constexpr int LineOffset = 8;    // the pointer line stands at ruler pixel p - 8
inline constexpr int FirstPointer = 15; // pointer positions outside these are ignored
inline constexpr int LastPointer = 495;
inline constexpr int MinutesPerPixel = 3;

// The minute (a multiple of 3 on the ruler) moved onto a 5-minute value by a fixed table; 60
// rolls over into the next hour and an hour above 23 becomes 0. A minute not in the table
// becomes 0.
QTime adjustTo5Minutes(int hour, int minute);
// The time a pointer position stands for, on a 5-minute value; 0:00 off the 24 hours.
QTime Xtotime(int p);
// The pointer position for a time.
int TimetoX(int hour, int minute);
// Whether a pointer position may be drawn (and read).
bool pointerInRange(int p);
// The ruler pixel on which the artwork marks a time given in minutes after midnight.
int rulerPixelOfMinutes(int minutes);

// The 12-hour ruler goes with a short time format that shows AM/PM.
bool usesTwelveHourRuler(const QString& shortTimeFormat);
// The label of hour 0 to 24 on either ruler.
QString hourLabel(int hour, bool twelveHour);
// Night hours are shown on aqua, day hours on yellow.
bool isNightHour(int hour);

// The arrow and page keys of the picker.
enum class Step
{
    MinuteLater,   // at :59 the next hour's :00; nothing at 23:59
    MinuteEarlier, // at :00 the previous hour's :00; nothing at 0:00
    HourLater,     // not past 23
    HourEarlier    // not below 0
};
// The time after one step, seconds cleared.
QTime steppedTime(const QTime& time, Step step);

} // namespace TimeRuler
