/*
 * Turns loosely formed text into numbers, times, fields and lines, and holds small date,
 * word-matching and file routines. Conversions report bad input through their return value, so
 * callers need no error handling: 0, an empty text, an empty optional or the current time. Number
 * parsing narrows in steps, with the public functions checking or rewriting the text and one
 * shared routine converting plain ASCII. The decimal separator and month names are read from the
 * current locale formats at each call, and today's date from the clock, so the same input can give
 * another result later. The functions keep no changing state of their own.
 */
#include "store/Utility.h"

#include "platform/Clock.h"
#include "platform/DateTimeFormat.h"
#include "platform/LocaleFormats.h"

#include <QFile>
#include <QFileInfo>
#include <QTime>

#include <algorithm>
#include <charconv>
#include <limits>
#include <string>

namespace {

// Converts "[-]digits[.digits][e[-]digits]" in ASCII, correctly rounded; the whole range must
// be used. Callers have checked the form, so "inf", "nan" and hex never reach it.
bool convertAscii(const char* first, const char* last, double& out)
{
    // from_chars ignores the locale and accepts no leading plus sign, which is why callers pass
    // only a minus on. A value outside the range of double sets ec, and callers then answer 0.
    const auto [ptr, ec] = std::from_chars(first, last, out, std::chars_format::general);
    return ec == std::errc() && ptr == last;
}

bool isAsciiDigit(char16_t ch)
{
    return ch >= u'0' && ch <= u'9';
}

// Blanks and control characters, as removed around a TAB field and around a number.
bool isBlankOrControl(QChar ch)
{
    // Covers codes 0 to 32 only, so a no-break space (U+00A0) is not trimmed.
    return ch.unicode() <= u' ';
}

// The text as a number with the separator as decimal point: blanks around it, a sign, digits
// with at most one separator (at least one digit) and an exponent are allowed.
double convertWithSeparator(const QString& text, QChar separator)
{
    // Copies the number into an ASCII string piece by piece, checking its form on the way: the
    // separator becomes a point and plus signs are dropped. With a comma as separator, " +12,5e+2
    // " is passed on as "12.5e2" and gives 1250.
    qsizetype pos = 0;
    qsizetype end = text.size();
    while (pos < end && isBlankOrControl(text.at(pos)))
        ++pos;
    while (end > pos && isBlankOrControl(text.at(end - 1)))
        --end;

    std::string ascii;
    ascii.reserve(static_cast<size_t>(end - pos));
    if (pos < end && (text.at(pos) == u'-' || text.at(pos) == u'+')) {
        if (text.at(pos) == u'-')
            ascii.push_back('-');
        ++pos;
    }
    // Counts digits on both sides of the separator, so ".5" and "5." are numbers while a lone
    // separator is not.
    int mantissaDigits = 0;
    for (; pos < end && isAsciiDigit(text.at(pos).unicode()); ++pos, ++mantissaDigits)
        ascii.push_back(static_cast<char>(text.at(pos).unicode()));
    if (pos < end && text.at(pos) == separator) {
        ascii.push_back('.');
        for (++pos; pos < end && isAsciiDigit(text.at(pos).unicode()); ++pos, ++mantissaDigits)
            ascii.push_back(static_cast<char>(text.at(pos).unicode()));
    }
    if (mantissaDigits == 0)
        return 0.0;
    if (pos < end && (text.at(pos) == u'e' || text.at(pos) == u'E')) {
        ascii.push_back('e');
        ++pos;
        if (pos < end && (text.at(pos) == u'-' || text.at(pos) == u'+')) {
            if (text.at(pos) == u'-')
                ascii.push_back('-');
            ++pos;
        }
        int exponentDigits = 0;
        for (; pos < end && isAsciiDigit(text.at(pos).unicode()); ++pos, ++exponentDigits)
            ascii.push_back(static_cast<char>(text.at(pos).unicode()));
        if (exponentDigits == 0)
            return 0.0;
    }
    // Anything left over, such as a second separator or a blank between digits, rejects the whole
    // text instead of returning the part read so far.
    if (pos != end)
        return 0.0;
    double value = 0.0;
    if (!convertAscii(ascii.data(), ascii.data() + ascii.size(), value))
        return 0.0;
    return value;
}

// Weekday numbered 1 (Sunday) to 7 (Saturday).
int weekdayFromSunday(const QDate& date)
{
    // Qt numbers Monday 1 to Sunday 7, so Sunday gives 7 % 7 + 1 = 1 and Saturday 6 + 1 = 7.
    return date.dayOfWeek() % 7 + 1;
}

// Whole years and remaining months for more than two calendar years apart.
void yearsAndMonths(int years, int months, int& y, int& m)
{
    // Starts one year low so that the remaining months cannot be negative, then carries full years
    // back. November 2020 to February 2024 is 4 years and 39 months apart, giving 3 and 3. January
    // 2020 to March 2023 is 3 and 38, giving first 2 and 14, then 3 and 2.
    y = years - 1;
    m = months - 12 * y;
    if (m >= 12) {
        y += m / 12;
        m %= 12;
    }
}

QString monthsText(int months)
{
    return QString::number(months) + QStringLiteral(" mon") + PluralS(months);
}

} // namespace

QString YesNo(bool flag)
{
    return flag ? QStringLiteral("Yes") : QStringLiteral("No");
}

QString JoinPath(const QString& folder, const QString& name)
{
    if (folder.endsWith(u'/'))
        return folder + name;
    return folder + u'/' + name;
}

int IntOrZero(const QString& text)
{
    qsizetype pos = 0;
    const qsizetype end = text.size();
    while (pos < end && (text.at(pos) == u' ' || text.at(pos) == u'\t'))
        ++pos;
    bool negative = false;
    if (pos < end && (text.at(pos) == u'-' || text.at(pos) == u'+')) {
        negative = text.at(pos) == u'-';
        ++pos;
    }
    // A text that is empty, all blanks or only a sign ends here.
    if (pos == end)
        return 0;
    // The limit is a magnitude: 2147483648 for negative numbers, 2147483647 otherwise. It needs 64
    // bits because the first does not fit an int.
    const qint64 limit = negative ? -qint64(std::numeric_limits<int>::min())
                                  : qint64(std::numeric_limits<int>::max());
    qint64 value = 0;
    for (; pos < end; ++pos) {
        const char16_t ch = text.at(pos).unicode();
        if (!isAsciiDigit(ch))
            return 0;
        value = value * 10 + (ch - u'0');
        // Checking after each digit stops a long run of digits before it could overflow the 64-bit
        // value.
        if (value > limit)
            return 0;
    }
    return static_cast<int>(negative ? -value : value);
}

std::optional<double> NumberOf(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

double DotDecimalOrZero(const QString& text)
{
    const qsizetype size = text.size();
    if (size == 0)
        return 0.0;

    // Fast path for the common form of task keys: digits with at most one "." and no sign.
    // Replacing the "." by the separator and converting with that separator gives the same
    // characters to convert, so the result is the one of the general rule below.
    constexpr qsizetype kFastLength = 48;
    // Longer texts would not fit the buffer and take the general path, with the same result.
    if (size <= kFastLength) {
        char buffer[kFastLength];
        const QChar* data = text.constData();
        bool plain = true;
        bool seenDot = false;
        bool seenDigit = false;
        for (qsizetype i = 0; i < size; ++i) {
            const char16_t ch = data[i].unicode();
            if (isAsciiDigit(ch)) {
                seenDigit = true;
            } else if (ch == u'.' && !seenDot) {
                seenDot = true;
            } else {
                plain = false;
                break;
            }
            buffer[i] = static_cast<char>(ch);
        }
        // A text of just "." has no digit and falls through to the general path, which returns 0.
        if (plain && seenDigit) {
            double value = 0.0;
            if (!convertAscii(buffer, buffer + size, value))
                return 0.0;
            return value;
        }
    }

    // With a comma in force, "-12.5" becomes "-12,5" and reads as -12.5. A text already written
    // "12,5" then reads as 12.5 too, but gives 0 when the separator is a point.
    const QChar separator = LocaleFormats::current().decimalSeparator;
    if (separator == u'.')
        return convertWithSeparator(text, separator);
    QString replaced = text;
    const qsizetype dot = replaced.indexOf(u'.');
    if (dot >= 0)
        replaced[dot] = separator;
    return convertWithSeparator(replaced, separator);
}

bool IsAsciiDigit(QChar ch)
{
    return isAsciiDigit(ch.unicode());
}

int CountDigits(const QString& text)
{
    int count = 0;
    for (const QChar ch : text)
        if (IsAsciiDigit(ch))
            ++count;
    return count;
}

bool IsBlank(const QString& text)
{
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        // TAB is not in this set, so a text holding only a TAB does not count as blank.
        if (c != u'\b' && c != u'\n' && c != u'\r' && c != u' ')
            return false;
    }
    return true;
}

QDateTime TimeOfDayOrNow(const QString& text)
{
    bool ok = false;
    const QTime time = StrToTime(text, &ok);
    if (!ok)
        return Clock::now();
    return QDateTime(QDate(1899, 12, 30), time);
}

QString PluralS(int n)
{
    return n > 1 ? QStringLiteral("s") : QString();
}

QString FirstLine(const QString& text)
{
    // Only the CR LF pair ends the line; a lone LF or CR stays in the result.
    const qsizetype at = text.indexOf(QLatin1String("\r\n"));
    return at < 0 ? text : text.left(at);
}

QString TabSeparatedField(const QString& text, int n)
{
    if (n < 1 || text.isEmpty())
        return QString();
    // The field is located before it is trimmed. TAB itself counts as trimmable, so trimming the
    // whole text first would drop leading empty fields and shift the numbering.
    qsizetype start = 0;
    for (int field = 1; field < n; ++field) {
        const qsizetype tab = text.indexOf(u'\t', start);
        if (tab < 0)
            return QString();
        start = tab + 1;
    }
    qsizetype end = text.indexOf(u'\t', start);
    if (end < 0)
        end = text.size();
    while (start < end && isBlankOrControl(text.at(start)))
        ++start;
    while (end > start && isBlankOrControl(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

QStringList MemoLines(const QString& text)
{
    // split returns at least one piece, so constLast is valid even for an empty text. Only one
    // blank piece is removed: "a", CR LF, CR LF gives "a" and an empty line.
    QStringList lines = text.split(QLatin1String("\r\n"));
    if (IsBlank(lines.constLast()))
        lines.removeLast();
    return lines;
}

bool IsLeapYear4(int year)
{
    return year % 4 == 0;
}

int DaysInMonth(int month, int year)
{
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Must come before the table is indexed with month - 1.
    if (month < 1 || month > 12)
        return 0;
    if (month == 2 && IsLeapYear4(year))
        return 29;
    return kDays[month - 1];
}

int MonthFromLongName(const QString& name)
{
    if (name.isEmpty())
        return 0;
    const QStringList& names = LocaleFormats::current().longMonthNames;
    // Bounded by the list's real size as well as 12, so a short list of names is not read past its
    // end.
    for (int i = 0; i < std::min<int>(names.size(), 12); ++i)
        if (names.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i + 1;
    return 0;
}

QString RelativeDayText(const QDate& date)
{
    if (!date.isValid())
        return QString();
    const QDate today = Clock::today();
    const qint64 diff = today.daysTo(date);
    const int d = static_cast<int>(diff < 0 ? -diff : diff);
    const bool future = diff > 0;
    if (d == 0)
        return QStringLiteral("Today");
    if (d == 1)
        return future ? QStringLiteral("Tomorrow") : QStringLiteral("Yesterday");

    const QDate& later = future ? date : today;
    const QDate& earlier = future ? today : date;
    // Weeks count the week boundaries crossed, from the Sunday before the earlier date.
    const int weeks = (d + weekdayFromSunday(earlier) - 1) / 7;
    // Counts calendar months crossed, whatever the day: 31 January to 1 March is 2.
    const int months =
        (later.year() * 12 + later.month()) - (earlier.year() * 12 + earlier.month());
    const int years = later.year() - earlier.year();
    int y = 0;
    int m = 0;
    if (future) {
        if (weeks <= 5)
            return QString::number(d) + QStringLiteral(" days");
        if (months < 3)
            return QString::number(weeks) + QStringLiteral(" wks");
        // Up to two calendar years apart the text stays in months, so January 2022 to December
        // 2024 is "35 mons". December 2021 to January 2024 spans three year numbers, hence "2 yrs
        // 1 mon".
        if (years <= 2)
            return monthsText(months);
        yearsAndMonths(years, months, y, m);
        QString text = QString::number(y) + QStringLiteral(" yrs");
        if (m > 0)
            text += u' ' + monthsText(m);
        return text;
    }
    if (weeks <= 6)
        return QString::number(d) + QStringLiteral(" days ago");
    if (months < 3)
        return QString::number(weeks) + QStringLiteral(" wks ago");
    if (years <= 2)
        return monthsText(months) + QStringLiteral(" ago");
    yearsAndMonths(years, months, y, m);
    // The trailing blank here and after the months lets "ago" be appended the same way with or
    // without months.
    QString text = QString::number(y) + QStringLiteral(" yrs ");
    if (m > 0)
        text += monthsText(m) + u' ';
    return text + QStringLiteral("ago");
}

bool IsWordBreak(QChar ch)
{
    // The underscore is not in the set, so "a_b" counts as one word.
    static const QString kSeparators = QStringLiteral("\t'\r\n `\",./?;:<>[]{}-=\\+|()%@&^$#!~*");
    return kSeparators.contains(ch);
}

bool ContainsWholeWord(const QString& text, const QString& word, bool caseSensitive)
{
    if (IsBlank(text) || IsBlank(word))
        return false;
    QString t = caseSensitive ? text : text.toUpper();
    const QString w = caseSensitive ? word : word.toUpper();
    // A cheap early exit: a text that does not contain the word at all cannot hold it as a whole
    // word.
    if (!t.contains(w))
        return false;
    // Turning each separator into a TAB allows a single split. The pieces hold no separators, so a
    // word that contains one, such as "e-mail", never matches here.
    for (QChar& ch : t)
        if (IsWordBreak(ch))
            ch = u'\t';
    const QStringList pieces = t.split(u'\t', Qt::SkipEmptyParts);
    return pieces.contains(w);
}

bool TextMatches(const QString& text, bool wholeWord, bool caseSensitive, const QString& word)
{
    if (wholeWord)
        return ContainsWholeWord(text, word, caseSensitive);
    // An empty word is found in every text on this path, while the whole-word path rejects it.
    if (caseSensitive)
        return text.contains(word);
    return text.toUpper().contains(word.toUpper());
}

bool FileMissingOrEmpty(const QString& path)
{
    const QFileInfo info(path);
    return !info.isFile() || info.size() == 0;
}

bool CopyFileBytes(const QString& source, const QString& destination)
{
    // Emptying the destination first would destroy a source that is the same file.
    const QString sourcePath = QFileInfo(source).canonicalFilePath();
    // canonicalFilePath is empty for a missing file, so a missing source skips this test and fails
    // when it is opened below. Comparing canonical paths also catches links and different
    // spellings of one file, which is then left untouched and reported as copied.
    if (!sourcePath.isEmpty() && sourcePath == QFileInfo(destination).canonicalFilePath())
        return QFileInfo(sourcePath).isFile();

    QFile out(destination);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        out.close();
        return false;
    }
    char block[2048];
    for (;;) {
        const qint64 got = in.read(block, sizeof block);
        // A negative count is a read error and 0 is the end of the file. On a failure here the
        // destination keeps the blocks already written.
        if (got < 0)
            return false;
        if (got == 0)
            break;
        if (out.write(block, got) != got)
            return false;
    }
    // QFile buffers writes, so flushing here lets a late write failure reach the caller instead of
    // being lost when the file closes.
    return out.flush();
}
