#pragma once

#include <QString>
#include <QStringList>

class QLocale;

// The date and time formats and names the whole program formats and parses with, in the
// format codes of FormatDateTime ("d/m/yyyy", "h:nn AMPM" ...). Read once from the system
// locale at start-up and adjusted by fix2000; tests set fixed formats.
struct LocaleFormats
{
    QString shortDateFormat = QStringLiteral("d/m/yyyy");
    QString longDateFormat = QStringLiteral("dddd, d mmmm yyyy");
    QString shortTimeFormat = QStringLiteral("hh:nn");
    QString longTimeFormat = QStringLiteral("hh:nn:ss");
    QString timeAMString = QStringLiteral("AM");
    QString timePMString = QStringLiteral("PM");
    QChar dateSeparator = QLatin1Char('/');
    QChar timeSeparator = QLatin1Char(':');
    QChar decimalSeparator = QLatin1Char('.');
    QStringList shortMonthNames; // 12 entries, January first
    QStringList longMonthNames;
    QStringList shortDayNames; // 7 entries, Sunday first
    QStringList longDayNames;

    // English names, the formats above.
    LocaleFormats();

    // The formats in force for the whole program.
    static const LocaleFormats& current();
    static void setCurrent(const LocaleFormats& formats);

    // The formats, AM/PM texts, separators and names of the system locale.
    static LocaleFormats fromSystem();
    // The same for a given locale.
    static LocaleFormats fromLocale(const QLocale& locale);
    // A date or time format in Qt's notation ("M/d/yy", "h:mm AP") in these format codes
    // ("m/d/yy", "h:nn AMPM"); the time zone is dropped.
    static QString fromQtFormat(const QString& qtFormat);

    // The start-up adjustment: four-digit years and month numbers in the short date format,
    // no seconds in the long time format.
    void fix2000();
};
