/*
 * Sorts the rows of a holiday table into twelve month lists, then answers which names fall on a
 * date by testing one of those lists. The constructor reduces a row to a parsed rule and a month
 * mask from monthsOf, and files the rule's index under each month of the mask. namesOn works out
 * the date of each listed rule for the year asked and keeps the names whose date is equal.
 */
#include "tasks/HolidayCalendar.h"

#include "platform/LocaleFormats.h"

namespace {

// Text that names two months sets two bits: "March, April" gives bits 2 and 3, which is 12. Empty
// names are skipped because contains() finds an empty string in any text.
unsigned containedMonths(const QString& text, const QStringList& names)
{
    unsigned months = 0;
    for (int i = 0; i < std::min<int>(12, names.size()); ++i) {
        const QString& name = names.at(i);
        if (!name.isEmpty() && text.contains(name, Qt::CaseInsensitive))
            months |= 1u << i;
    }
    return months;
}

// Compares the whole text, since a short name such as "Mar" also occurs inside longer words.
unsigned equalMonths(const QString& text, const QStringList& names)
{
    unsigned months = 0;
    for (int i = 0; i < std::min<int>(12, names.size()); ++i)
        if (names.at(i).compare(text, Qt::CaseInsensitive) == 0)
            months |= 1u << i;
    return months;
}

} // namespace

unsigned HolidayCalendar::monthsOf(const QString& monthText, const QString& monthNumber)
{
    if (const unsigned months = containedMonths(monthText, LocaleFormats::current().longMonthNames))
        return months;
    // A month name of another language: the month number, then the English names.
    bool ok = false;
    const int number = monthNumber.trimmed().toInt(&ok);
    if (ok && number >= 1 && number <= 12)
        return 1u << (number - 1);
    static const LocaleFormats english;
    if (const unsigned months = containedMonths(monthText, english.longMonthNames))
        return months;
    return equalMonths(monthText.trimmed(), english.shortMonthNames);
}

HolidayCalendar::HolidayCalendar(const GridTable& table)
{
    for (int row = 1; row < table.rowCount(); ++row) {
        const QString& name = table.cell(Holiday::NameColumn, row);
        if (name.isEmpty())
            continue;
        const unsigned months = monthsOf(table.cell(Holiday::MonthColumn, row),
                                         table.cell(Holiday::MonthNumberColumn, row));
        if (!months)
            continue;
        HolidayRule rule = HolidayRule::parse(table.cell(Holiday::RuleColumn, row));
        if (rule.kind == HolidayRule::Kind::Invalid)
            continue;
        // Skipped rows take no index, so this is a position in m_rules and not a table row.
        const int index = static_cast<int>(m_rules.size());
        m_rules.push_back({name, rule});
        for (int month = 0; month < 12; ++month)
            if (months & (1u << month))
                m_byMonth[month].push_back(index);
    }
}

QString HolidayCalendar::namesOn(const QDate& date) const
{
    QString names;
    // An invalid QDate has month 0, which would index the array at -1.
    if (!date.isValid())
        return names;
    for (const int index : m_byMonth[date.month() - 1]) {
        const Rule& rule = m_rules[index];
        // The year counts too: a one-time rule returns its own full date, so "20010415" listed
        // under April matches in 2001 only.
        if (rule.rule.dateIn(date.year(), date.month()) != date)
            continue;
        if (!names.isEmpty())
            names += QStringLiteral("; ");
        names += rule.name;
    }
    return names;
}
