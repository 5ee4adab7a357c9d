#pragma once

#include <array>

// The choices of the recurrence dialog: the pattern, the settings of every pattern and the
// date range. Dates are date serials; weekday flags run from Sunday (0) to Saturday (6).
struct RecurrenceSettings
{
    enum class Pattern
    {
        WeekOfMonth,
        DaysOfMonth,
        Weekly,
        Daily,
        Annual
    };
    // The ordinals of the week-of-month pattern, in the order they are generated.
    enum Ordinal
    {
        First,
        Second,
        Third,
        Fourth,
        Fifth,
        Last,
        OrdinalCount
    };

    Pattern pattern = Pattern::WeekOfMonth;
    int startDate = 0;
    int endDate = 0;

    int weekOfMonthEvery = 1; // months
    std::array<bool, OrdinalCount> ordinals{};
    std::array<bool, 7> weekOfMonthDays{};

    int daysOfMonthEvery = 1;         // months
    std::array<bool, 31> monthDays{}; // day 1 first
    bool lastDayOfMonth = false;
    bool daysOfMonthAvoidSaturdays = false;
    bool daysOfMonthAvoidSundays = false;

    int weeklyEvery = 1; // weeks
    std::array<bool, 7> weeklyDays{};

    int dailyEvery = 1; // days
    bool dailyAvoidSaturdays = false;
    bool dailyAvoidSundays = false;
};
