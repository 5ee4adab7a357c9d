#pragma once

#include "store/GridTable.h"
#include "tasks/HolidayRules.h"

#include <QDate>
#include <QString>

#include <array>
#include <vector>

// The holiday table read once for fast look-ups: every row's months and rule are worked out
// when the calendar is built, so the names of a date cost only the rows of its month.
//
// A row belongs to each month whose long name (in the language in force, lower case) its
// month column contains. When the month column names no month of that language (a file written
// under another language), the row's month number ("Mo #") decides, and failing that an English
// month name; so no holiday is lost when the language changes. Rows without a name, and rows
// whose rule cannot be understood, give nothing; the table itself is never changed.
class HolidayCalendar final
{
public:
    HolidayCalendar() = default;
    explicit HolidayCalendar(const GridTable& table);

    // The holiday names on the date, in row order, joined by "; "; empty when there is none.
    QString namesOn(const QDate& date) const;
    bool isHoliday(const QDate& date) const { return !namesOn(date).isEmpty(); }
    // The number of rows that can give a holiday.
    int ruleCount() const { return static_cast<int>(m_rules.size()); }

    // The months (bit 0 = January) a row with this month column and month number belongs to.
    static unsigned monthsOf(const QString& monthText, const QString& monthNumber);

private:
    struct Rule
    {
        QString name;
        HolidayRule rule;
    };

    std::vector<Rule> m_rules;
    // The rules of each month, as indexes into m_rules in row order.
    std::array<std::vector<int>, 12> m_byMonth;
};
