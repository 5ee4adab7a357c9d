#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class GridTable;

// The national holidays offered for import: records of a country index, a rule code and a
// name. Codes are "Jan01" (a fixed day), "45Nov" (the 4th Thursday of November: ordinal 1-4
// or 5 = last, weekday 1 = Sunday ... 7 = Saturday, English month abbreviation) and "20010415"
// (one date).
namespace HolidayImport {

struct Record
{
    int country = 0;
    QString rule;
    QString name;
    bool operator==(const Record&) const = default;
};

// The 25 countries and calendars in the order of the records' country index.
const QStringList& countries();
// The records of the table text: one per line, "country<TAB>code<TAB>name", UTF-8. Lines that
// do not have this form are skipped.
QList<Record> parseTable(const QByteArray& text);
// The records of one country, in table order.
QList<Record> recordsOf(const QList<Record>& table, int country);

// 1, 21, 31: "st"; 2, 22, 32: "nd"; 3, 23, 33: "rd"; any other number "th".
QString ordinalSuffix(int number);
// How a code is listed: "15 Apr 2001:" (one date, the short month name in force), "4th Thu in
// Nov" (floating, the short day name in force) or "Jan 1st" (fixed).
QString displayText(const QString& code);
// The line of the holiday list: display text, TAB, name.
QString listLine(const Record& record);

// The holiday row (name, "Mo #", month, rule) of a record: one date as "yyyymmdd", floating
// days as "Fourth : Thursday" and fixed days as the day number, under the long month and day
// names in force. The table's English abbreviations are read as such, so the rows match their
// days in any language.
QStringList holidayRow(const Record& record);
// addToGrid for each record in turn: an empty row is inserted at the first data row and takes
// the record's row, so the record added last ends up first, above the rows already there. The
// empty row of an empty list does not stay below them.
void addToGrid(GridTable& table, const QList<Record>& records);

} // namespace HolidayImport
