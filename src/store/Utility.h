#pragma once

#include <QChar>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

// Free helpers shared by the whole organiser: conversions that tolerate bad input (they fall
// back to 0, an empty text or the current time and never fail), texts relative to today, word
// matching and small file utilities.

// Text and number conversions

// "Yes" for true, "No" for false: the form of every boolean inside task data.
QString YesNo(bool flag);
// folder + name when the folder ends with "/", else folder + "/" + name.
QString JoinPath(const QString& folder, const QString& name);
// The text as a decimal integer (leading blanks and a sign allowed); 0 for any other text,
// also for one with a blank after the digits or out of the int range (QString::toInt takes
// trailing blanks).
int IntOrZero(const QString& text);
// The text as a number whose decimal point is ".", whatever the decimal separator in force:
// the first "." is replaced by that separator and the text converted with it; 0 when the text
// is empty or does not convert. Task keys are read with it.
double DotDecimalOrZero(const QString& text);
// The text as a number (C form, "." as decimal point); nothing when it is empty or not a number.
// Cell texts that are both numbers compare as numbers.
std::optional<double> NumberOf(const QString& text);

// True for 0 to 9 only (QChar::isDigit also takes the digits of other scripts).
bool IsAsciiDigit(QChar ch);
// The number of characters 0 to 9 in the text.
int CountDigits(const QString& text);
// True when the text is empty or holds only BS, LF, CR and blanks.
bool IsBlank(const QString& text);
// The text parsed as a time of day, as a date-time on day 0 (30 December 1899) so that its
// date serial is the fraction of a day; the current date and time when it does not parse.
QDateTime TimeOfDayOrNow(const QString& text);
// "s" when n > 1, else empty.
QString PluralS(int n);
// The text up to its first CR LF; the whole text when it has none.
QString FirstLine(const QString& text);
// The n-th field (from 1) of the text split at TABs, without surrounding blanks and control
// characters; empty when there is no such field.
QString TabSeparatedField(const QString& text, int n);
// The lines a memo shows for the text (memo widgets set their lines to these): the text split
// at every CR LF, without the last piece when that is blank; empty for an empty text.
QStringList MemoLines(const QString& text);

// Dates

// True when the year is divisible by 4 (the rule the organiser has always used).
bool IsLeapYear4(int year);
// Days of the month (1 to 12) in the year, February by IsLeapYear4; 0 for another month.
int DaysInMonth(int month, int year);
// 1 to 12 for the long month name in force that equals the name ignoring case, else 0.
int MonthFromLongName(const QString& name);
// How far the date lies from today: "Today", "Tomorrow", "Yesterday", "10 days",
// "3 wks ago", "5 mons", "2 yrs 2 mons" ...; empty for a null date.
QString RelativeDayText(const QDate& date);

// Word matching

// True for a character of the word-separator set.
bool IsWordBreak(QChar ch);
// Whether the word stands in the text as a whole word, the text being cut at word separators.
bool ContainsWholeWord(const QString& text, const QString& word, bool caseSensitive);
// ContainsWholeWord with the whole-word flag, else whether the word occurs anywhere.
bool TextMatches(const QString& text, bool wholeWord, bool caseSensitive, const QString& word);

// Files

// True when the file does not exist (or is not a file) or its size is 0.
bool FileMissingOrEmpty(const QString& path);
// Creates or empties the destination, then copies the source into it in blocks of 2048 bytes.
// False when the destination cannot be created, when the source cannot be opened (the
// destination is then left empty) or when reading or writing fails.
bool CopyFileBytes(const QString& source, const QString& destination);
