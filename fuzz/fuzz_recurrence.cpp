// The recurrence rules on any settings: no undefined behaviour, and every date generated lies
// within the range, and once for the daily, weekly and annual patterns.
#include "platform/DateSerial.h"
#include "tasks/Recurrence.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QSet>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {
void fail(const char* what, const RecurrenceSettings& settings, const QList<int>& dates)
{
    std::fprintf(stderr, "broken: %s; pattern %d, %d..%d, every %d/%d/%d/%d; %lld dates:", what,
                 int(settings.pattern), settings.startDate, settings.endDate,
                 settings.weekOfMonthEvery, settings.daysOfMonthEvery, settings.weeklyEvery,
                 settings.dailyEvery, static_cast<long long>(dates.size()));
    std::fprintf(stderr, " ordinals");
    for (bool flag : settings.ordinals)
        std::fprintf(stderr, "%d", flag);
    std::fprintf(stderr, " days");
    for (bool flag : settings.weekOfMonthDays)
        std::fprintf(stderr, "%d", flag);
    std::fprintf(stderr, ";");
    for (qsizetype i = 0; i < std::min<qsizetype>(dates.size(), 12); ++i)
        std::fprintf(stderr, " %d", dates.at(i));
    std::fprintf(stderr, "\n");
    std::abort();
}

template <size_t N> void fill(FuzzedDataProvider& input, std::array<bool, N>& flags)
{
    for (bool& flag : flags)
        flag = input.ConsumeBool();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider input(data, size);
    RecurrenceSettings settings;
    settings.pattern = static_cast<RecurrenceSettings::Pattern>(input.ConsumeIntegralInRange(0, 4));
    // Date serials of the years 1753 to 9999, as the date boxes allow.
    settings.startDate = input.ConsumeIntegralInRange(-53690, 2958465);
    settings.endDate =
        settings.startDate + input.ConsumeIntegralInRange(-10, Recurrence::MaxRangeDays + 10);
    settings.weekOfMonthEvery = input.ConsumeIntegralInRange(-2, 999);
    fill(input, settings.ordinals);
    fill(input, settings.weekOfMonthDays);
    settings.daysOfMonthEvery = input.ConsumeIntegralInRange(-2, 999);
    fill(input, settings.monthDays);
    settings.lastDayOfMonth = input.ConsumeBool();
    settings.daysOfMonthAvoidSaturdays = input.ConsumeBool();
    settings.daysOfMonthAvoidSundays = input.ConsumeBool();
    settings.weeklyEvery = input.ConsumeIntegralInRange(-2, 999);
    fill(input, settings.weeklyDays);
    settings.dailyEvery = input.ConsumeIntegralInRange(-2, 9999);
    settings.dailyAvoidSaturdays = input.ConsumeBool();
    settings.dailyAvoidSundays = input.ConsumeBool();

    const std::optional<QList<int>> dates = Recurrence::goforit(settings, 500);
    if (!dates)
        return 0;
    if (dates->size() > 500)
        fail("more dates than the list holds", settings, *dates);
    // The month patterns may give one day twice ("5th" and "Last" of a weekday, day 31 and
    // "Last day of the month"): two copies are made then, on purpose.
    const bool twiceAllowed = settings.pattern == RecurrenceSettings::Pattern::WeekOfMonth ||
                              settings.pattern == RecurrenceSettings::Pattern::DaysOfMonth;
    QSet<int> seen;
    // Serial 0 is 30 December 1899, a date like any other when the range holds it; elsewhere a
    // 0 would be a failed date.
    const bool zeroInRange = settings.startDate <= 0 && settings.endDate >= 0;
    for (const int date : *dates) {
        if ((date == 0 && !zeroInRange) || date < settings.startDate || date > settings.endDate)
            fail("a date outside the range", settings, *dates);
        if (seen.contains(date) && !twiceAllowed)
            fail("a date twice", settings, *dates);
        seen.insert(date);
    }
    const QList<int> tenYears = Recurrence::tenYearDates(settings.startDate);
    const QDate start = DateSerial::toDate(settings.startDate);
    const bool startsOn30December = start.month() == 12 && start.day() == 30;
    for (const int date : tenYears)
        if (date == 0 && !startsOn30December)
            fail("a zero date in ten years", settings, tenYears);
    return 0;
}
