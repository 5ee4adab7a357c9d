#pragma once

#include <QDate>

// The kinds of date range of the charts: between two dates, the previous months, the previous
// days. The last choice is kept for the run.
struct ChartRange
{
    enum class Kind
    {
        Between,
        Months,
        Days
    };

    Kind kind = Kind::Between;
    int months = 1;
    int days = 1;

    // The start and end the choice gives: the two dates themselves, or today back by the
    // months or days.
    void computeStartEnd(const QDate& between1, const QDate& between2, const QDate& today,
                         QDate* start, QDate* end) const;
};

// The date n months (1 to 12) earlier, its day lowered until the date exists.
QDate decrementMonths(int months, const QDate& date);
