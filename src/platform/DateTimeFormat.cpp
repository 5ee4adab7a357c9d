/*
 * Turns dates and times into text by a format string of letter codes, and reads such texts back.
 * Writing is one pass over the format that calls itself for codes standing for a whole locale
 * format. Reading a time is a strict scan from left to right, while reading a date collects
 * numbers and names first and then orders them by the short date format. The overloads without a
 * LocaleFormats argument use the current one. A failed read gives an invalid value and sets the
 * optional flag to false.
 */
#include "platform/DateTimeFormat.h"

#include "platform/Clock.h"

#include <optional>

namespace {

bool isAsciiLetter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

// Callers check isAsciiLetter() first, so the narrowing to char loses nothing.
char upperCode(QChar c)
{
    return static_cast<char>(c.toUpper().unicode());
}

// The length of the run of one letter, in either case, at a position.
qsizetype letterRun(const QString& format, qsizetype at)
{
    const QChar letter = format.at(at).toUpper();
    qsizetype end = at;
    while (end < format.size() && format.at(end).toUpper() == letter)
        ++end;
    return end - at;
}

bool codeAt(const QString& format, qsizetype at, QLatin1String code)
{
    return QStringView(format).mid(at).startsWith(code, Qt::CaseInsensitive);
}

// Whether the format shows AM/PM anywhere outside quoted text (then hours are 12-hour).
bool hasAmPmCode(const QString& format)
{
    // Null while outside quotes. A quoted part ends only at the same kind of mark, so an
    // apostrophe may stand inside double quotes.
    QChar quote;
    for (qsizetype at = 0; at < format.size(); ++at) {
        const QChar c = format.at(at);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (codeAt(format, at, QLatin1String("am/pm")) ||
                   codeAt(format, at, QLatin1String("a/p")) ||
                   codeAt(format, at, QLatin1String("ampm"))) {
            return true;
        }
    }
    return false;
}

void appendNumber(QString& out, int value, qsizetype width)
{
    // The width is a minimum: 5 in width 2 gives "05", while 12 in width 1 stays "12".
    out += QString::number(value).rightJustified(width, QLatin1Char('0'));
}

class Formatter final
{
public:
    // An invalid time becomes midnight, but an invalid date is kept and handled in append(). The
    // formats are held by reference and must outlive the formatter.
    Formatter(const LocaleFormats& formats, const QDate& date, const QTime& time)
        : m_formats(formats), m_date(date), m_time(time.isValid() ? time : QTime(0, 0))
    {}

    QString format(const QString& format)
    {
        QString out;
        append(out, format, 0);
        return out;
    }

private:
    // depth limits the expansion of formats that name themselves ("ddddd" as short date).
    void append(QString& out, const QString& format, int depth);

    const LocaleFormats& m_formats;
    QDate m_date;
    QTime m_time;
};

void Formatter::append(QString& out, const QString& format, int depth)
{
    // The caller's format runs at depth 0 and two levels of expansion are allowed; a deeper one
    // adds nothing, which ends the recursion.
    if (depth > 2)
        return;
    // Decided for this format string alone: an expanded time format goes by its own AM/PM code,
    // not by one in the format that named it.
    const bool twelveHour = hasAmPmCode(format);
    const bool pm = m_time.hour() >= 12;
    // Qt counts Monday as 1 and Sunday as 7, so the remainder puts Sunday at 0, the start of the
    // name lists. With -1 for an invalid date the list lookups give an empty text.
    const int dayIndex = m_date.isValid() ? m_date.dayOfWeek() % 7 : -1;
    const int monthIndex = m_date.isValid() ? m_date.month() - 1 : -1;
    char lastToken = 0;
    qsizetype at = 0;
    while (at < format.size()) {
        const QChar c = format.at(at);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            qsizetype close = format.indexOf(c, at + 1);
            // A quote that is never closed runs to the end of the format.
            if (close < 0)
                close = format.size();
            out += QStringView(format).mid(at + 1, close - at - 1);
            at = close + 1;
            continue;
        }
        if (!isAsciiLetter(c)) {
            // "/" and ":" stand for the locale's separators; to get the characters themselves they
            // must be quoted.
            if (c == QLatin1Char('/'))
                out += m_formats.dateSeparator;
            else if (c == QLatin1Char(':'))
                out += m_formats.timeSeparator;
            else
                out += c;
            ++at;
            continue;
        }
        char token = upperCode(c);
        // "m" right after an hour code, separators between allowed, is the minute.
        if (token == 'M' && lastToken == 'H')
            token = 'N';
        // Stored after the change to N, so a further run of "m" is a month again: "h:mm mm" gives
        // hour, minute, month. Separators and quoted text do not touch it, but another letter
        // does.
        lastToken = token;
        const qsizetype count = letterRun(format, at);
        switch (token) {
        case 'C':
            append(out, m_formats.shortDateFormat, depth + 1);
            // Exactly midnight counts as "no time", so the date stands alone.
            if (m_time != QTime(0, 0)) {
                out += QLatin1Char(' ');
                append(out, m_formats.longTimeFormat, depth + 1);
            }
            at += count;
            break;
        case 'D':
            // One or two letters give the number, three or four the day name, five the short date
            // and six or more the long date.
            if (count <= 2)
                appendNumber(out, m_date.day(), count);
            else if (count == 3)
                out += m_formats.shortDayNames.value(dayIndex);
            else if (count == 4)
                out += m_formats.longDayNames.value(dayIndex);
            else if (count == 5)
                append(out, m_formats.shortDateFormat, depth + 1);
            else
                append(out, m_formats.longDateFormat, depth + 1);
            at += count;
            break;
        case 'M':
            if (count <= 2)
                appendNumber(out, m_date.month(), count);
            else if (count == 3)
                out += m_formats.shortMonthNames.value(monthIndex);
            else
                out += m_formats.longMonthNames.value(monthIndex);
            at += count;
            break;
        case 'Y':
            // One or two letters give two digits, 2024 as "24"; longer runs give at least four.
            if (count <= 2)
                appendNumber(out, m_date.year() % 100, 2);
            else
                appendNumber(out, m_date.year(), 4);
            at += count;
            break;
        case 'H': {
            int hour = m_time.hour();
            if (twelveHour) {
                // The 12-hour clock has no 0: midnight shows as 12, noon stays 12 and 13 becomes
                // 1.
                if (hour == 0)
                    hour = 12;
                else if (hour > 12)
                    hour -= 12;
            }
            // A run longer than two letters still pads to two digits only.
            appendNumber(out, hour, qMin<qsizetype>(count, 2));
            at += count;
            break;
        }
        case 'N':
            appendNumber(out, m_time.minute(), qMin<qsizetype>(count, 2));
            at += count;
            break;
        case 'S':
            appendNumber(out, m_time.second(), qMin<qsizetype>(count, 2));
            at += count;
            break;
        case 'Z':
            // 7 milliseconds show as "7" for a single letter and as "007" for a longer run.
            appendNumber(out, m_time.msec(), count <= 1 ? 1 : 3);
            at += count;
            break;
        case 'T':
            append(out, count == 1 ? m_formats.shortTimeFormat : m_formats.longTimeFormat,
                   depth + 1);
            at += count;
            break;
        case 'A':
            if (codeAt(format, at, QLatin1String("am/pm"))) {
                // Copied out of the format itself, so the output keeps its case: "am/pm" gives
                // "pm" and "AM/PM" gives "PM". The afternoon half starts three characters in, or
                // two for "a/p" below.
                out += QStringView(format).mid(pm ? at + 3 : at, 2);
                at += 5;
            } else if (codeAt(format, at, QLatin1String("a/p"))) {
                out += format.at(pm ? at + 2 : at);
                at += 3;
            } else if (codeAt(format, at, QLatin1String("ampm"))) {
                // This form takes the locale's own texts instead.
                out += pm ? m_formats.timePMString : m_formats.timeAMString;
                at += 4;
            } else {
                // An "a" that starts none of these codes is plain text. The position moves by one,
                // not by the run, so that a code starting at the next letter is still found.
                out += c;
                ++at;
            }
            break;
        default:
            out += c;
            ++at;
            break;
        }
    }
}

// Reads a text from left to right; blanks before each item are skipped.
class Scanner final
{
public:
    // Keeps a reference, so the text must outlive the scanner. A reader that fails consumes no
    // more than blanks, which lets callers try one alternative after another.
    explicit Scanner(const QString& text) : m_text(text) {}

    bool atEnd()
    {
        skipBlanks();
        return m_at == m_text.size();
    }

    bool number(int* value, int* digits = nullptr)
    {
        skipBlanks();
        qsizetype end = m_at;
        while (end < m_text.size() && isDigit(m_text.at(end)))
            ++end;
        // Nine digits at most keep the value inside an int.
        if (end == m_at || end - m_at > 9)
            return false;
        *value = QStringView(m_text).mid(m_at, end - m_at).toInt();
        if (digits != nullptr)
            *digits = static_cast<int>(end - m_at);
        m_at = end;
        return true;
    }

    bool character(QChar c)
    {
        skipBlanks();
        if (m_at < m_text.size() && m_text.at(m_at) == c) {
            ++m_at;
            return true;
        }
        return false;
    }

    bool word(const QString& word)
    {
        skipBlanks();
        // An empty word is refused because it would match everywhere, and a locale may have no AM
        // or PM text. This is a prefix match: what follows the word is left for the next reader.
        if (word.isEmpty() || !QStringView(m_text).mid(m_at).startsWith(word, Qt::CaseInsensitive))
            return false;
        m_at += word.size();
        return true;
    }

    static bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

private:
    void skipBlanks()
    {
        while (m_at < m_text.size() && m_text.at(m_at).isSpace())
            ++m_at;
    }

    const QString& m_text;
    qsizetype m_at = 0;
};

// 0 for AM, 12 for PM, -1 when the scanner is at neither.
int scanAmPm(Scanner& scanner, const LocaleFormats& formats)
{
    // The locale's text is tried first, then the English one, so "PM" is understood whatever the
    // locale.
    if (scanner.word(formats.timeAMString) || scanner.word(QStringLiteral("AM")))
        return 0;
    if (scanner.word(formats.timePMString) || scanner.word(QStringLiteral("PM")))
        return 12;
    return -1;
}

std::optional<QTime> parseTime(const QString& text, const LocaleFormats& formats)
{
    // Accepts an hour alone or with minutes, seconds and a fraction, and an AM/PM mark before or
    // after. Once a separator is read, a number must follow: "7" is 07:00, but "7:" fails.
    Scanner scanner(text);
    int baseHour = scanAmPm(scanner, formats);
    int hour = 0;
    int minute = 0;
    int second = 0;
    int msec = 0;
    if (!scanner.number(&hour))
        return std::nullopt;
    if (scanner.character(formats.timeSeparator)) {
        if (!scanner.number(&minute))
            return std::nullopt;
        if (scanner.character(formats.timeSeparator)) {
            if (!scanner.number(&second))
                return std::nullopt;
            if (scanner.character(formats.decimalSeparator)) {
                int digits = 0;
                if (!scanner.number(&msec, &digits) || digits > 3)
                    return std::nullopt;
                // The digits are a decimal fraction, so they are filled up on the right: ".5" is
                // 500 ms and ".05" is 50 ms.
                for (; digits < 3; ++digits)
                    msec *= 10;
            }
        }
    }
    // Looked for only when none stood in front; a second mark is left over and fails the end
    // check.
    if (baseHour < 0)
        baseHour = scanAmPm(scanner, formats);
    if (!scanner.atEnd())
        return std::nullopt;
    if (baseHour >= 0) {
        // With a mark the hour must be 1 to 12, so "13 PM" and "0 AM" fail.
        if (hour == 0 || hour > 12)
            return std::nullopt;
        // The remainder turns 12 into 0 before the half day is added: 12 AM is 0, 12 PM is 12 and
        // 2 PM is 14.
        hour = hour % 12 + baseHour;
    }
    if (!QTime::isValid(hour, minute, second, msec))
        return std::nullopt;
    return QTime(hour, minute, second, msec);
}

// Decides which number of a typed date is the day, the month or the year.
enum class DateOrder
{
    MonthDayYear,
    DayMonthYear,
    YearMonthDay
};

// The order of the first day, month and year codes of the short date format; day names do
// not count.
DateOrder dateOrderOf(const QString& format)
{
    // Quoted text is skipped, or a letter in a literal word would be taken for a code.
    QChar quote;
    for (qsizetype at = 0; at < format.size();) {
        const QChar c = format.at(at);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            ++at;
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            ++at;
            continue;
        }
        if (!isAsciiLetter(c)) {
            ++at;
            continue;
        }
        const char code = upperCode(c);
        const qsizetype count = letterRun(format, at);
        // The first code found settles the whole order; what follows it is not looked at.
        if (code == 'Y')
            return DateOrder::YearMonthDay;
        if (code == 'M')
            return DateOrder::MonthDayYear;
        // Three or more letters are a day name or a whole date, so "dddd, d mmmm" goes on to the
        // single "d" and gives day first.
        if (code == 'D' && count <= 2)
            return DateOrder::DayMonthYear;
        at += count;
    }
    // Month first is also the answer for a format without such codes.
    return DateOrder::MonthDayYear;
}

// Whether a word is one of the names, compared without case and without a closing ".".
int nameIndex(const QString& word, const QStringList& names)
{
    for (int index = 0; index < names.size(); ++index) {
        QString name = names.at(index);
        // Only the list name loses its dot: parseDate() passes words made of letters alone, so
        // "Sept" must match a listed "Sept.".
        if (name.endsWith(QLatin1Char('.')))
            name.chop(1);
        if (!name.isEmpty() && word.compare(name, Qt::CaseInsensitive) == 0)
            return index;
    }
    return -1;
}

std::optional<QDate> parseDate(const QString& text, const LocaleFormats& formats)
{
    // Month names are understood only when the short date format itself shows them; otherwise a
    // month name makes the text invalid.
    const bool namedMonths =
        formats.shortDateFormat.contains(QLatin1String("mmm"), Qt::CaseInsensitive);
    QList<int> numbers;
    QList<int> digitCounts;
    int namedMonth = 0;
    // Collects digit runs and words; other characters merely separate them, so "3/4/2024" and
    // "3-4-2024" read alike.
    for (qsizetype at = 0; at < text.size();) {
        const QChar c = text.at(at);
        qsizetype end = at + 1;
        if (Scanner::isDigit(c)) {
            while (end < text.size() && Scanner::isDigit(text.at(end)))
                ++end;
            if (end - at > 9)
                return std::nullopt;
            numbers.append(QStringView(text).mid(at, end - at).toInt());
            // Kept in step with the numbers, because the length of the typed year matters later.
            digitCounts.append(static_cast<int>(end - at));
        } else if (c.isLetter()) {
            while (end < text.size() && text.at(end).isLetter())
                ++end;
            const QString word = text.mid(at, end - at);
            int month = -1;
            if (namedMonths) {
                month = nameIndex(word, formats.longMonthNames);
                if (month < 0)
                    month = nameIndex(word, formats.shortMonthNames);
            }
            // The first month name is taken. A later word must be a day name, which is accepted
            // and ignored; this also admits a short name that a language uses for both a month and
            // a day.
            if (month >= 0 && namedMonth == 0) {
                namedMonth = month + 1;
            } else if (nameIndex(word, formats.longDayNames) < 0 &&
                       nameIndex(word, formats.shortDayNames) < 0) {
                return std::nullopt;
            }
        }
        at = end;
    }

    const DateOrder order = dateOrderOf(formats.shortDateFormat);
    const int parts = static_cast<int>(numbers.size()) + (namedMonth > 0 ? 1 : 0);
    // Two parts are day and month, three include the year.
    if (parts < 2 || parts > 3)
        return std::nullopt;
    // The default for a date typed without a year; it follows an installed test clock.
    int year = Clock::today().year();
    int month = namedMonth;
    int day = 0;
    if (parts == 3) {
        // The year is last, or first in year-month-day order.
        const int yearAt = order == DateOrder::YearMonthDay ? 0 : numbers.size() - 1;
        // Taking the year out leaves only day and month, so the positions used below hold with and
        // without a year.
        year = numbers.takeAt(yearAt);
        // Goes by the digits typed, not the value: "24" becomes 2024 and "75" becomes 1975, but
        // "0024" stays 24.
        if (digitCounts.takeAt(yearAt) <= 2)
            year += year < 50 ? 2000 : 1900;
    }
    if (namedMonth > 0) {
        // With a named month the one number left is the day.
        day = numbers.at(0);
    } else if (order == DateOrder::DayMonthYear) {
        day = numbers.at(0);
        month = numbers.at(1);
    } else {
        // Year-month-day order lands here too, since its month also precedes its day. "3/4" is 4
        // March here and 3 April in the branch above.
        month = numbers.at(0);
        day = numbers.at(1);
    }
    // Rejects dates outside the calendar, such as 31 April.
    if (!QDate::isValid(year, month, day))
        return std::nullopt;
    return QDate(year, month, day);
}

template <typename T> T reportResult(const std::optional<T>& value, bool* ok)
{
    if (ok != nullptr)
        *ok = value.has_value();
    // A failed read returns a default-built value, which is invalid for these Qt types, so callers
    // that pass no flag can test the result itself.
    return value.value_or(T());
}

} // namespace

QString FormatDateTime(const QString& format, const QDateTime& dateTime)
{
    return FormatDateTime(format, dateTime, LocaleFormats::current());
}

QString FormatDateTime(const QString& format, const QDateTime& dateTime,
                       const LocaleFormats& formats)
{
    return Formatter(formats, dateTime.date(), dateTime.time()).format(format);
}

QString FormatDate(const QString& format, const QDate& date)
{
    return FormatDate(format, date, LocaleFormats::current());
}

QString FormatDate(const QString& format, const QDate& date, const LocaleFormats& formats)
{
    // Midnight makes the "c" code show the date alone.
    return Formatter(formats, date, QTime(0, 0)).format(format);
}

QString FormatTime(const QString& format, const QTime& time)
{
    return FormatTime(format, time, LocaleFormats::current());
}

QString FormatTime(const QString& format, const QTime& time, const LocaleFormats& formats)
{
    // Date codes in a time format show 30 December 1899, day 0 of DateSerial.
    return Formatter(formats, QDate(1899, 12, 30), time).format(format);
}

QTime StrToTime(const QString& text, bool* ok)
{
    return StrToTime(text, LocaleFormats::current(), ok);
}

QTime StrToTime(const QString& text, const LocaleFormats& formats, bool* ok)
{
    return reportResult(parseTime(text, formats), ok);
}

QDate StrToDate(const QString& text, bool* ok)
{
    return StrToDate(text, LocaleFormats::current(), ok);
}

QDate StrToDate(const QString& text, const LocaleFormats& formats, bool* ok)
{
    return reportResult(parseDate(text, formats), ok);
}

QDateTime StrToDateTime(const QString& text, bool* ok)
{
    return StrToDateTime(text, LocaleFormats::current(), ok);
}

QDateTime StrToDateTime(const QString& text, const LocaleFormats& formats, bool* ok)
{
    std::optional<QDateTime> result;
    // The whole text is tried as a date first, and a match means midnight. Two or three numbers
    // are enough for that, so a bare hour after a day and month is read as the year.
    if (const auto date = parseDate(text, formats)) {
        result = QDateTime(*date, QTime(0, 0));
    } else {
        // The date ends at one of the blanks: the first split whose both sides read wins.
        const QString trimmed = text.trimmed();
        for (qsizetype at = 1; at < trimmed.size() && !result; ++at) {
            // Only the first blank of a run is tried, as the others would give the same parts.
            if (!trimmed.at(at).isSpace() || trimmed.at(at - 1).isSpace())
                continue;
            const auto datePart = parseDate(trimmed.left(at), formats);
            if (!datePart)
                continue;
            // A date that reads may still be too short. With named months, "4 March 2024 10:30"
            // first splits after "March", but "2024 10:30" is no time; the next split, after the
            // year, succeeds.
            if (const auto timePart = parseTime(trimmed.mid(at), formats))
                result = QDateTime(*datePart, *timePart);
        }
    }
    return reportResult(result, ok);
}
