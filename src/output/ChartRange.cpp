/*
 * Turns the chosen kind of range into a start and end date, using calendar months for Months and
 * plain day arithmetic for Days.
 */
#include "output/ChartRange.h"

QDate decrementMonths(int months, const QDate& date)
{
    int y = date.year();
    int m = date.month() - months;
    // One year is borrowed at most, hence the limit of 12 months: January less 1 gives month 0,
    // which becomes December of the year before.
    if (m <= 0) {
        y -= 1;
        m += 12;
    }
    int d = date.day();
    // 31 March 2023 less one month tries 31, 30 and 29 February before settling on the 28th.
    while (d > 1 && !QDate::isValid(y, m, d))
        --d;
    return QDate(y, m, d);
}

void ChartRange::computeStartEnd(const QDate& between1, const QDate& between2, const QDate& today,
                                 QDate* start, QDate* end) const
{
    switch (kind) {
    case Kind::Between:
        *start = between1;
        *end = between2;
        break;
    case Kind::Months:
        *end = today;
        *start = decrementMonths(months, today);
        break;
    case Kind::Days:
        *end = today;
        *start = today.addDays(-days);
        break;
    }
}
