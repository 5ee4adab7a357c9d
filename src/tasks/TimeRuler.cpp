/*
 * Converts between pointer positions on a ruler and clock times, and supplies the labels, the
 * night test and the key steps that go with them. None of the functions keeps state. A position
 * goes through Xtotime, which turns it into minutes and lets adjustTo5Minutes settle them on a
 * 5-minute value; TimetoX goes the other way.
 */
#include "tasks/TimeRuler.h"

#include <array>

namespace TimeRuler {

QTime adjustTo5Minutes(int hour, int minute)
{
    // Indexed by minute / 3 for the minutes 0, 3, 6 ... 57.
    static constexpr std::array<int, 20> table{0,  5,  5,  10, 10, 15, 15, 20, 25, 30,
                                               30, 35, 35, 40, 45, 45, 50, 50, 55, 60};
    int adjusted = 0;
    if (minute >= 0 && minute < 60 && minute % 3 == 0)
        adjusted = table[static_cast<size_t>(minute / 3)];
    if (adjusted == 60) {
        adjusted = 0;
        ++hour;
    }
    // This has to follow the carry above: 23:57 becomes hour 24, which QTime would reject as
    // invalid, and so ends as 0:00.
    if (hour > 23 || hour < 0)
        hour = 0;
    return QTime(hour, adjusted);
}

QTime Xtotime(int p)
{
    // 48 is a multiple of 3, so the minute is always one the table knows. Position 215 gives 597,
    // that is 9:57, whose entry 60 carries it to 10:00.
    const int minutes = MinutesPerPixel * p - 48;
    if (minutes < 0 || minutes >= 24 * 60)
        return QTime(0, 0);
    return adjustTo5Minutes(minutes / 60, minutes % 60);
}

int TimetoX(int hour, int minute)
{
    // 10:00 gives 600 / 3 + 15 = 215, which Xtotime reads back as 10:00.
    return (hour * 60 + minute) / MinutesPerPixel + 15;
}

bool pointerInRange(int p)
{
    return p >= FirstPointer && p <= LastPointer;
}

int rulerPixelOfMinutes(int minutes)
{
    return minutes / MinutesPerPixel + LineOffset;
}

bool usesTwelveHourRuler(const QString& shortTimeFormat)
{
    // The format codes are case-insensitive: "AMPM", "am/pm" and "AM/PM" all show AM/PM.
    return shortTimeFormat.contains(QLatin1String("am"), Qt::CaseInsensitive);
}

QString hourLabel(int hour, bool twelveHour)
{
    if (!twelveHour)
        return QString::number(hour);
    // Covers both ends of the ruler, 0 and 24, which hour % 12 would label "0".
    if (hour % 24 == 0)
        return QStringLiteral("12a");
    if (hour == 12)
        return QStringLiteral("12p");
    return QString::number(hour % 12);
}

bool isNightHour(int hour)
{
    return hour < 7 || hour > 18;
}

QTime steppedTime(const QTime& time, Step step)
{
    if (!time.isValid())
        return QTime(0, 0);
    int hour = time.hour();
    int minute = time.minute();
    switch (step) {
    case Step::MinuteLater:
        if (minute < 59) {
            ++minute;
        } else if (hour < 23) {
            ++hour;
            minute = 0;
        }
        break;
    case Step::MinuteEarlier:
        if (minute > 0) {
            --minute;
        } else if (hour > 0) {
            --hour;
        }
        break;
    case Step::HourLater:
        if (hour < 23)
            ++hour;
        break;
    case Step::HourEarlier:
        if (hour > 0)
            --hour;
        break;
    }
    return QTime(hour, minute);
}

} // namespace TimeRuler
