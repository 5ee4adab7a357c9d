/*
 * Turns the arguments into a start time, a media file name and the choice between starting at once
 * and asking first. parse checks up to three numbers with number(). If one is refused it returns
 * early with only the error set, so kind stays Dialog and hasTime false.
 */
#include "countdown/CountdownArguments.h"

#include <optional>

namespace {

// A decimal number of digits only, no larger than max.
std::optional<int> number(const QString& text, int max)
{
    // Nine digits reach 999999999 at most, which fits an int, so toInt cannot overflow.
    if (text.isEmpty() || text.size() > 9)
        return std::nullopt;
    // Checked by hand because toInt would also take a sign, as in "+5".
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    const int value = text.toInt();
    if (value > max)
        return std::nullopt;
    return value;
}

} // namespace

CountdownArguments CountdownArguments::parse(const QStringList& arguments)
{
    CountdownArguments result;
    if (arguments.isEmpty())
        return result;
    const QStringList numbers = arguments.mid(0, 3);
    // A missing number counts as "0": "1 30" gives 1:30:00, still with the dialog.
    const std::optional<int> hours = number(numbers.value(0, QStringLiteral("0")), 23);
    const std::optional<int> minutes = number(numbers.value(1, QStringLiteral("0")), 59);
    const std::optional<int> seconds = number(numbers.value(2, QStringLiteral("0")), 59);
    if (!hours || !minutes || !seconds) {
        result.error = invalidTimeMessage(numbers);
        return result;
    }
    result.hasTime = true;
    result.hours = *hours;
    result.minutes = *minutes;
    result.seconds = *seconds;
    if (arguments.size() < 3)
        return result;
    result.kind = Kind::Direct;
    result.mediaFile = arguments.value(3);
    result.mediaFile.remove(QLatin1Char('"'));
    return result;
}

QString CountdownArguments::invalidTimeMessage(const QStringList& numbers)
{
    return QStringLiteral("The countdown time \"%1\" is not valid. Give hours (0 to 23), minutes "
                          "(0 to 59) and seconds (0 to 59) as whole numbers, for example "
                          "\"countdown 0 10 0\".")
        .arg(numbers.join(QLatin1Char(' ')));
}
