/*
 * Turns the words of a command line into dates and times by matching them whole against fixed
 * patterns. Each parser trims its text first and returns nothing for a word it cannot read, so the
 * caller words the error. The current date comes in as an argument, so relative words depend on no
 * clock here. looksLikeTime() takes in more than parseTime() does: a word that passes the first
 * and fails the second is a mistyped time.
 */
#include "cli/CliDates.h"

#include <QRegularExpression>

namespace CliDates {

std::optional<QDate> parseDate(const QString& text, const QDate& today)
{
    const QString t = text.trimmed().toLower();
    if (t == QLatin1String("today"))
        return today;
    if (t == QLatin1String("tomorrow"))
        return today.addDays(1);
    if (t == QLatin1String("yesterday"))
        return today.addDays(-1);
    // At most five digits, so toInt() cannot overflow.
    static const QRegularExpression offset(QStringLiteral("^([+-])(\\d{1,5})$"));
    if (const auto m = offset.match(t); m.hasMatch()) {
        const int days = m.captured(2).toInt();
        return today.addDays(m.captured(1) == QLatin1String("-") ? -days : days);
    }
    static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})$"));
    if (const auto m = iso.match(t); m.hasMatch()) {
        const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        if (date.isValid())
            return date;
        return std::nullopt;
    }
    static const char* const names[] = {"monday", "tuesday",  "wednesday", "thursday",
                                        "friday", "saturday", "sunday"};
    for (int d = 0; d < 7; ++d) {
        const QLatin1String name(names[d]);
        // Three letters are the least that tell all seven names apart ("tue", "thu"); any longer
        // beginning matches too.
        if (t.size() >= 3 && name.startsWith(t)) {
            // Qt counts Monday as 1. On a Wednesday (3) "mon" gives (0 + 1 - 3 + 7) % 7 = 5 days
            // ahead and "wed" gives 0, today itself.
            const int ahead = (d + 1 - today.dayOfWeek() + 7) % 7;
            return today.addDays(ahead);
        }
    }
    return std::nullopt;
}

std::optional<QTime> parseTime(const QString& text)
{
    static const QRegularExpression form(
        QStringLiteral("^(\\d{1,2})(?::(\\d{2})(?::(\\d{2}))?)?\\s*([ap]\\.?m\\.?)?$"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = form.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    int hour = m.captured(1).toInt();
    const int minute = m.captured(2).isEmpty() ? 0 : m.captured(2).toInt();
    const int second = m.captured(3).isEmpty() ? 0 : m.captured(3).toInt();
    const QString half = m.captured(4).toLower();
    if (half.isEmpty()) {
        // A bare number is not a time: "9" could be anything.
        if (m.captured(2).isEmpty())
            return std::nullopt;
    } else {
        if (hour < 1 || hour > 12)
            return std::nullopt;
        // The remainder makes 12 count as 0: 12am is 0, 12pm is 12 and 2pm is 14.
        hour = hour % 12 + (half.startsWith(QLatin1Char('p')) ? 12 : 0);
    }
    if (hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    return QTime(hour, minute);
}

bool looksLikeTime(const QString& text)
{
    static const QRegularExpression shape(
        QStringLiteral(
            "^\\d{1,2}(:\\d{1,2}){1,2}\\s*([ap]\\.?m\\.?)?$|^\\d{1,2}\\s*[ap]\\.?m\\.?$"),
        QRegularExpression::CaseInsensitiveOption);
    return shape.match(text.trimmed()).hasMatch();
}

} // namespace CliDates
