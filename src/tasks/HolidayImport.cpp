/*
 * Reads a tab-separated table of national holidays and turns its short codes into list text or
 * into rows of the holiday grid. parseTable makes the records, recordsOf picks those of one
 * country, and displayText and holidayRow both test a code with isOneTime, then isFloating, and
 * take whatever is left as a fixed day. Month abbreviations are looked up in English, while the
 * rows get the long names of the language in force. addToGrid puts the finished rows at the top of
 * the table.
 */
#include "tasks/HolidayImport.h"

#include "platform/LocaleFormats.h"
#include "store/GridTable.h"
#include "tasks/HolidayList.h"
#include "tasks/HolidayRules.h"

namespace HolidayImport {

namespace {

// Kept apart from LocaleFormats::current() because the abbreviations inside the codes stay English
// whatever language is in force.
const LocaleFormats& english()
{
    static const LocaleFormats names;
    return names;
}

// 1 to 12 for an English three-letter month abbreviation (any case); 0 otherwise.
int monthOfAbbreviation(const QString& abbreviation)
{
    const QStringList& names = english().shortMonthNames;
    for (int i = 0; i < names.size(); ++i)
        if (names.at(i).compare(abbreviation, Qt::CaseInsensitive) == 0)
            return i + 1;
    return 0;
}

// Tests the form only, not whether the date exists: "20011301" passes, and its month 13 then gives
// an empty name, because value() returns an empty string outside the list.
bool isOneTime(const QString& code)
{
    if (code.size() != 8)
        return false;
    for (const QChar ch : code)
        if (!ch.isDigit())
            return false;
    return true;
}

// "Jan01" has five characters too; the leading digit tells the forms apart. The ranges checked
// here also keep the later indexes valid: the first digit less 1 is 0 to 4 for OrdinalWords, the
// second less 1 is 0 to 6 for the day names.
bool isFloating(const QString& code)
{
    return code.size() == 5 && code.at(0) >= QLatin1Char('1') && code.at(0) <= QLatin1Char('5') &&
           code.at(1) >= QLatin1Char('1') && code.at(1) <= QLatin1Char('7');
}

} // namespace

// A name's position is the country number stored in the records, 0 to 24. Inserting or moving a
// name would give the records of the countries after it to the wrong names.
const QStringList& countries()
{
    static const QStringList names{QStringLiteral("Australia"),
                                   QStringLiteral("Austria"),
                                   QStringLiteral("Belgium"),
                                   QStringLiteral("Brazil"),
                                   QStringLiteral("Canada - English"),
                                   QStringLiteral("Canada - French"),
                                   QStringLiteral("Denmark"),
                                   QStringLiteral("Finland"),
                                   QStringLiteral("France"),
                                   QStringLiteral("Germany"),
                                   QStringLiteral("Ireland"),
                                   QStringLiteral("Italy"),
                                   QStringLiteral("Japan"),
                                   QStringLiteral("Netherlands"),
                                   QStringLiteral("New Zealand"),
                                   QStringLiteral("Norway"),
                                   QStringLiteral("Portugal"),
                                   QStringLiteral("South Africa"),
                                   QStringLiteral("Spain"),
                                   QStringLiteral("Sweden"),
                                   QStringLiteral("Switzerland"),
                                   QStringLiteral("United Kingdom"),
                                   QStringLiteral("United States"),
                                   QStringLiteral("CHRISTIAN LUNAR"),
                                   QStringLiteral("JEWISH LUNAR")};
    return names;
}

QList<Record> parseTable(const QByteArray& text)
{
    QList<Record> records;
    // The lines and fields below are views into this string, so it has to outlive the loop; the
    // fields that are kept are copied with toString().
    const QString whole = QString::fromUtf8(text);
    for (QStringView line : QStringView(whole).split(QLatin1Char('\n'))) {
        // Without this, a file with CR LF line ends would leave a carriage return at the end of
        // each holiday name.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const auto fields = line.split(QLatin1Char('\t'));
        // The empty piece after a final line break has one field and is dropped here as well.
        if (fields.size() != 3)
            continue;
        bool ok = false;
        const int country = fields.at(0).toInt(&ok);
        // The range check lets a record's country index countries() directly. An empty code is
        // refused, an empty name is not.
        if (!ok || country < 0 || country >= countries().size() || fields.at(1).isEmpty())
            continue;
        records.append({country, fields.at(1).toString(), fields.at(2).toString()});
    }
    return records;
}

QList<Record> recordsOf(const QList<Record>& table, int country)
{
    QList<Record> records;
    bool found = false;
    for (const Record& record : table) {
        if (record.country == country) {
            found = true;
            records.append(record);
        } else if (found && record.country > country) {
            // Relies on the table being ordered by country: once a match has been seen, the first
            // higher number ends the search. Higher numbers before the first match do not stop it.
            break;
        }
    }
    return records;
}

QString ordinalSuffix(int number)
{
    // 11, 12 and 13 take "th" through the default, which is why the cases are whole numbers and
    // not last digits.
    switch (number) {
    case 1:
    case 21:
    case 31:
        return QStringLiteral("st");
    case 2:
    case 22:
    case 32:
        return QStringLiteral("nd");
    case 3:
    case 23:
    case 33:
        return QStringLiteral("rd");
    default:
        return QStringLiteral("th");
    }
}

QString displayText(const QString& code)
{
    const LocaleFormats& names = LocaleFormats::current();
    if (isOneTime(code)) {
        const int month = code.mid(4, 2).toInt();
        return QStringLiteral("%1 %2 %3:")
            .arg(code.mid(6, 2), names.shortMonthNames.value(month - 1), code.mid(0, 4));
    }
    if (isFloating(code)) {
        // For "45Nov" the ordinal is 4 and the weekday 5, so entry 4 of the day names, Thursday,
        // is used and "Nov" is taken over from the code unchanged.
        const int ordinal = code.at(0).digitValue();
        const int weekday = code.at(1).digitValue();
        const QString ordinalText = ordinal == 5
                                        ? QStringLiteral("Last")
                                        : QString::number(ordinal) + ordinalSuffix(ordinal);
        return QStringLiteral("%1 %2 in %3")
            .arg(ordinalText, names.shortDayNames.value(weekday - 1), code.mid(2));
    }
    // The conversion drops the leading zero, so "Jan01" is shown as "Jan 1st".
    const int day = code.mid(3).toInt();
    return QStringLiteral("%1 %2%3").arg(code.left(3)).arg(day).arg(ordinalSuffix(day));
}

QString listLine(const Record& record)
{
    return displayText(record.rule) + QLatin1Char('\t') + record.name;
}

QStringList holidayRow(const Record& record)
{
    const LocaleFormats& names = LocaleFormats::current();
    const QString& code = record.rule;
    if (isOneTime(code)) {
        const int month = code.mid(4, 2).toInt();
        return HolidayList::rowWithRule(record.name, month, names.longMonthNames.value(month - 1),
                                        code);
    }
    if (isFloating(code)) {
        const int month = monthOfAbbreviation(code.mid(2));
        // An unknown abbreviation gives month 0; the row then keeps the abbreviation itself as its
        // month text and "00" as its month number.
        const QString monthText = month ? names.longMonthNames.value(month - 1) : code.mid(2);
        // The ordinal word is English in any language because HolidayRule::parse looks for the
        // English words only. The weekday may be in the language in force, which parse tries
        // first.
        const QString rule = QStringLiteral("%1 : %2").arg(
            QLatin1String(Holiday::OrdinalWords[code.at(0).digitValue() - 1]),
            names.longDayNames.value(code.at(1).digitValue() - 1));
        return HolidayList::rowWithRule(record.name, month, monthText, rule);
    }
    const int month = monthOfAbbreviation(code.left(3));
    const QString monthText = month ? names.longMonthNames.value(month - 1) : code.left(3);
    return HolidayList::rowWithRule(record.name, month, monthText,
                                    QString::number(code.mid(3).toInt()));
}

void addToGrid(GridTable& table, const QList<Record>& records)
{
    // An empty list is one empty row: the imported rows take its place.
    const bool wasEmpty = table.rowCount() == 2 && table.isRowEmpty(1);
    // Each insertion at row 1 pushes the earlier ones down: records A, B, C end up as C, B, A.
    for (const Record& record : records) {
        table.insertRow(1);
        table.setRow(1, holidayRow(record));
    }
    // The old empty row has been pushed to the bottom by now, so the last row is the one to
    // remove. With no records it stays, and the table keeps its one data row.
    if (wasEmpty && !records.isEmpty())
        table.removeRow(table.rowCount() - 1);
}

} // namespace HolidayImport
