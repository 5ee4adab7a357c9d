/*
 * Keeps the one set of date and time formats the program shares and translates Qt's format
 * notation into its own codes. The constructor fills in English defaults, and fromLocale
 * overwrites them with whatever the locale supplies. Format strings pass through fromQtFormat,
 * which scans them and hands codes and literal text to a CodeWriter that does the quoting.
 * setCurrent copies a finished set into the shared object that current() returns as const, so
 * fix2000 has to run on the caller's own set before it is installed.
 */
#include "platform/LocaleFormats.h"

#include <QLocale>

namespace {
// Built on the first call, so the defaults are ready even for a caller that runs during static
// initialisation.
LocaleFormats& currentFormats()
{
    static LocaleFormats formats;
    return formats;
}

// Only ASCII letters can be format codes, so accented or CJK letters need no quotes.
bool isAsciiLetter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

// Requires at < text.size(); the result is then at least 1. For "MMMM" it gives 4 at index 0 and 3
// at index 1.
qsizetype runLength(const QString& text, qsizetype at)
{
    qsizetype end = at;
    while (end < text.size() && text.at(end) == text.at(at))
        ++end;
    return end - at;
}

// Builds a format in the format codes: ASCII letters that are text go in quotes so that they
// are not read as codes; other text is copied as it is.
class CodeWriter final
{
public:
    void code(const QString& code)
    {
        // Pending letters belong before this code, so they have to be written out first.
        flushLetters();
        m_out += code;
    }
    void text(QChar c)
    {
        // Letters are collected so that a word gets one pair of quotes: "de" becomes 'de' and not
        // 'd''e'.
        if (isAsciiLetter(c)) {
            m_letters += c;
            return;
        }
        flushLetters();
        // A bare quote would open literal text, so each kind of quote is wrapped in the other
        // kind.
        if (c == QLatin1Char('\''))
            m_out += QStringLiteral("\"'\"");
        else if (c == QLatin1Char('"'))
            m_out += QStringLiteral("'\"'");
        else
            m_out += c;
    }
    // Drops the blanks written last (those before a dropped time zone).
    void chopBlanks()
    {
        // Pending letters are the last text written, so blanks at the end of m_out stand before
        // them and must stay.
        if (!m_letters.isEmpty())
            return;
        while (!m_out.isEmpty() && m_out.back().isSpace())
            m_out.chop(1);
    }
    QString result()
    {
        // Flushing comes before trimming, otherwise letters at the end of the format would be
        // lost.
        flushLetters();
        return m_out.trimmed();
    }

private:
    void flushLetters()
    {
        if (m_letters.isEmpty())
            return;
        m_out += QLatin1Char('\'') + m_letters + QLatin1Char('\'');
        m_letters.clear();
    }

    QString m_out;
    QString m_letters;
};

// The first character of a Qt format that is neither a letter, a blank nor quoted text.
QChar separatorOf(const QString& qtFormat, QChar fallback)
{
    // A doubled quote flips this twice and so leaves the state as it was. "HH:mm" gives ':' and
    // "dd.MM.yy" gives '.'.
    bool quoted = false;
    for (const QChar c : qtFormat) {
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
            continue;
        }
        if (!quoted && !c.isLetter() && !c.isSpace())
            return c;
    }
    return fallback;
}

// An empty value leaves the target alone, which is how the English defaults survive where a locale
// has no entry.
void setIfFilled(QString& target, const QString& value)
{
    if (!value.isEmpty())
        target = value;
}
} // namespace

LocaleFormats::LocaleFormats()
{
    longMonthNames = {
        QStringLiteral("January"), QStringLiteral("February"), QStringLiteral("March"),
        QStringLiteral("April"),   QStringLiteral("May"),      QStringLiteral("June"),
        QStringLiteral("July"),    QStringLiteral("August"),   QStringLiteral("September"),
        QStringLiteral("October"), QStringLiteral("November"), QStringLiteral("December")};
    // Derived from the long names, so those must be filled first; "September" gives "Sep".
    for (const QString& name : std::as_const(longMonthNames))
        shortMonthNames.append(name.left(3));
    longDayNames = {QStringLiteral("Sunday"),   QStringLiteral("Monday"),
                    QStringLiteral("Tuesday"),  QStringLiteral("Wednesday"),
                    QStringLiteral("Thursday"), QStringLiteral("Friday"),
                    QStringLiteral("Saturday")};
    for (const QString& name : std::as_const(longDayNames))
        shortDayNames.append(name.left(3));
}

const LocaleFormats& LocaleFormats::current()
{
    return currentFormats();
}

void LocaleFormats::setCurrent(const LocaleFormats& formats)
{
    // Assigns in place, so references obtained earlier from current() stay valid and see the new
    // formats.
    currentFormats() = formats;
}

LocaleFormats LocaleFormats::fromSystem()
{
    return fromLocale(QLocale::system());
}

LocaleFormats LocaleFormats::fromLocale(const QLocale& locale)
{
    LocaleFormats formats;
    // The C locale's formats ("d MMM yyyy", seconds in the short time) read oddly on a desktop;
    // it gets ISO dates and hours with minutes instead.
    const bool plainC = locale.language() == QLocale::C;
    // The fixed C formats are in Qt's notation too, because all four strings are converted below;
    // "HH:mm" ends up as "hh:nn".
    const QString shortDate =
        plainC ? QStringLiteral("yyyy-MM-dd") : locale.dateFormat(QLocale::ShortFormat);
    const QString shortTime =
        plainC ? QStringLiteral("HH:mm") : locale.timeFormat(QLocale::ShortFormat);
    const QString longDate =
        plainC ? QStringLiteral("dddd, d MMMM yyyy") : locale.dateFormat(QLocale::LongFormat);
    const QString longTime =
        plainC ? QStringLiteral("HH:mm:ss") : locale.timeFormat(QLocale::LongFormat);
    setIfFilled(formats.shortDateFormat, fromQtFormat(shortDate));
    setIfFilled(formats.longDateFormat, fromQtFormat(longDate));
    setIfFilled(formats.shortTimeFormat, fromQtFormat(shortTime));
    setIfFilled(formats.longTimeFormat, fromQtFormat(longTime));
    setIfFilled(formats.timeAMString, locale.amText());
    setIfFilled(formats.timePMString, locale.pmText());
    // Taken from the Qt strings, since separatorOf knows only single quotes while converted
    // formats may also contain double ones.
    formats.dateSeparator = separatorOf(shortDate, formats.dateSeparator);
    formats.timeSeparator = separatorOf(shortTime, formats.timeSeparator);
    const QString decimal = locale.decimalPoint();
    if (!decimal.isEmpty())
        formats.decimalSeparator = decimal.at(0);
    for (int month = 1; month <= 12; ++month) {
        setIfFilled(formats.longMonthNames[month - 1],
                    locale.monthName(month, QLocale::LongFormat));
        setIfFilled(formats.shortMonthNames[month - 1],
                    locale.monthName(month, QLocale::ShortFormat));
    }
    // Qt counts Monday as 1 and Sunday as 7; the lists start with Sunday.
    for (int index = 0; index < 7; ++index) {
        // Index 0 maps to Qt's day 7 (Sunday), index 1 to day 1 (Monday) and index 6 to day 6
        // (Saturday).
        const int qtDay = index == 0 ? 7 : index;
        setIfFilled(formats.longDayNames[index], locale.dayName(qtDay, QLocale::LongFormat));
        setIfFilled(formats.shortDayNames[index], locale.dayName(qtDay, QLocale::ShortFormat));
    }
    return formats;
}

// Each case moves at forward by at least one character, so the loop ends. For example "HH 'h' mm"
// becomes "hh 'h' nn".
QString LocaleFormats::fromQtFormat(const QString& qtFormat)
{
    CodeWriter writer;
    const qsizetype size = qtFormat.size();
    qsizetype at = 0;
    while (at < size) {
        const QChar c = qtFormat.at(at);
        const qsizetype run = runLength(qtFormat, at);
        switch (c.unicode()) {
        case '\'':
            // '' is a quote; otherwise the text up to the closing quote is literal.
            if (run >= 2) {
                writer.text(c);
                at += 2;
                break;
            }
            // A doubled quote inside the literal stands for one quote and does not close it.
            // Without a closing quote the literal runs to the end of the format.
            for (++at; at < size; ++at) {
                if (qtFormat.at(at) != QLatin1Char('\'')) {
                    writer.text(qtFormat.at(at));
                } else if (at + 1 < size && qtFormat.at(at + 1) == QLatin1Char('\'')) {
                    writer.text(qtFormat.at(at));
                    ++at;
                } else {
                    break;
                }
            }
            ++at;
            break;
        case 'd':
            writer.code(QString(qMin<qsizetype>(run, 4), QLatin1Char('d')));
            at += qMin<qsizetype>(run, 4);
            break;
        case 'M':
            writer.code(QString(qMin<qsizetype>(run, 4), QLatin1Char('m')));
            at += qMin<qsizetype>(run, 4);
            break;
        case 'y':
            // Years exist only as two or four digits, so "yyy" is read as yy followed by a literal
            // y.
            if (run >= 4) {
                writer.code(QStringLiteral("yyyy"));
                at += 4;
            } else if (run >= 2) {
                writer.code(QStringLiteral("yy"));
                at += 2;
            } else {
                writer.text(c);
                ++at;
            }
            break;
        case 'h':
        case 'H':
            // Both cases give h, because here an am/pm code in the format selects the 12-hour
            // clock.
            writer.code(QString(qMin<qsizetype>(run, 2), QLatin1Char('h')));
            at += qMin<qsizetype>(run, 2);
            break;
        case 'm':
            // Minutes become n, since m is the month code.
            writer.code(QString(qMin<qsizetype>(run, 2), QLatin1Char('n')));
            at += qMin<qsizetype>(run, 2);
            break;
        case 's':
            writer.code(QString(qMin<qsizetype>(run, 2), QLatin1Char('s')));
            at += qMin<qsizetype>(run, 2);
            break;
        case 'z':
            writer.code(run >= 3 ? QStringLiteral("zzz") : QStringLiteral("z"));
            at += run >= 3 ? 3 : 1;
            break;
        case 'A':
        case 'a':
            writer.code(QStringLiteral("AMPM"));
            // The P of "AP" or "ap" is consumed as well, otherwise it would appear as literal
            // text.
            at += (at + 1 < size && qtFormat.at(at + 1).toUpper() == QLatin1Char('P')) ? 2 : 1;
            break;
        case 't':
            // The time zone has no code; it goes together with the blank before it.
            writer.chopBlanks();
            at += run;
            break;
        default:
            writer.text(c);
            ++at;
            break;
        }
    }
    return writer.result();
}

void LocaleFormats::fix2000()
{
    // Doubling the two year letters keeps their case and place: "d.m.yy" becomes "d.m.yyyy". A
    // format without yy is left alone.
    if (!shortDateFormat.contains(QLatin1String("yyyy"), Qt::CaseInsensitive)) {
        const qsizetype year = shortDateFormat.indexOf(QLatin1String("yy"), 0, Qt::CaseInsensitive);
        if (year >= 0)
            shortDateFormat.insert(year, shortDateFormat.mid(year, 2));
    }
    // "mmm" (a month name) becomes "mm" (the number); "mmmm" becomes "mmm".
    const qsizetype month = shortDateFormat.indexOf(QLatin1String("mmm"), 0, Qt::CaseInsensitive);
    if (month >= 0)
        shortDateFormat.remove(month + 2, 1);
    // The separator variants are tried first so that no separator is left dangling: "h:nn:ss AMPM"
    // becomes "h:nn AMPM", whereas matching "ss" first would leave "h:nn: AMPM". Only the first
    // match is removed.
    for (const QLatin1String seconds :
         {QLatin1String(":ss"), QLatin1String(".ss"), QLatin1String("ss")}) {
        const qsizetype at = longTimeFormat.indexOf(seconds, 0, Qt::CaseInsensitive);
        if (at >= 0) {
            longTimeFormat.remove(at, seconds.size());
            break;
        }
    }
}
