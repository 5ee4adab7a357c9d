#pragma once

#include "platform/LocaleFormats.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

// Formatting and reading of dates and times in the format codes of LocaleFormats. The codes
// are case-insensitive:
//   c       short date, then a blank and the long time unless the time is midnight
//   d dd    day; ddd dddd short and long day name; ddddd short date; dddddd long date
//   m mm    month (minutes right after an h or hh code); mmm mmmm short and long month name
//   yy yyyy year; h hh hour (12-hour when the format has an am/pm code); n nn minute
//   s ss    second; z zzz millisecond; t short time; tt long time
//   am/pm a/p  "am"/"pm" or "a"/"p" as written; ampm the AM/PM strings
//   /  :    date and time separator; '...' and "..." literal text; anything else literal
// The overloads without LocaleFormats use LocaleFormats::current().

QString FormatDateTime(const QString& format, const QDateTime& dateTime);
QString FormatDateTime(const QString& format, const QDateTime& dateTime,
                       const LocaleFormats& formats);
QString FormatDate(const QString& format, const QDate& date);
QString FormatDate(const QString& format, const QDate& date, const LocaleFormats& formats);
QString FormatTime(const QString& format, const QTime& time);
QString FormatTime(const QString& format, const QTime& time, const LocaleFormats& formats);

// Hours, optional minutes and seconds (and milliseconds after the decimal separator) joined by
// the time separator, with an optional AM/PM string ("AM"/"PM" too) before or after.
// An invalid time and *ok false when the text is not such a time.
QTime StrToTime(const QString& text, bool* ok = nullptr);
QTime StrToTime(const QString& text, const LocaleFormats& formats, bool* ok = nullptr);

// Two or three numbers in the order of the short date format (the year left out means this
// year), separated by any characters but digits and letters; two-digit years 00-49 are
// 20xx, 50-99 19xx. Month names are read where the short date format shows one.
QDate StrToDate(const QString& text, bool* ok = nullptr);
QDate StrToDate(const QString& text, const LocaleFormats& formats, bool* ok = nullptr);

// A date as StrToDate reads it, optionally followed by a blank and a time as StrToTime reads
// it; a date alone is at midnight.
QDateTime StrToDateTime(const QString& text, bool* ok = nullptr);
QDateTime StrToDateTime(const QString& text, const LocaleFormats& formats, bool* ok = nullptr);
