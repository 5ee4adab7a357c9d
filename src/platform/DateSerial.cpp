/*
 * Converts between Qt dates and day numbers by subtracting or adding the Julian day of day 0; noon
 * on 1 January 1900 is 2.5.
 */
#include "platform/DateSerial.h"

#include <cmath>

namespace DateSerial {

namespace {
const qint64 kEpochJulianDay = QDate(1899, 12, 30).toJulianDay();
constexpr double kMsecsPerDay = 86400000.0;
} // namespace

int fromDate(const QDate& date)
{
    // An invalid date gives the same 0 as day 0 itself.
    if (!date.isValid())
        return 0;
    return static_cast<int>(date.toJulianDay() - kEpochJulianDay);
}

QDate toDate(int serial)
{
    return QDate::fromJulianDay(kEpochJulianDay + serial);
}

double fromDateTime(const QDateTime& dateTime)
{
    const double day = fromDate(dateTime.date());
    return day + dateTime.time().msecsSinceStartOfDay() / kMsecsPerDay;
}

QDateTime toDateTime(double serial)
{
    // Rounding down keeps the fraction positive before day 0: -0.25 is day -1 at 18:00.
    const double whole = std::floor(serial);
    const auto msecs = static_cast<int>(std::lround((serial - whole) * kMsecsPerDay));
    return QDateTime(toDate(static_cast<int>(whole)), QTime::fromMSecsSinceStartOfDay(msecs));
}

} // namespace DateSerial
