/*
 * Builds the cells of a holiday row for each rule form and gives ListFile, which does the loading
 * and saving, the headings and widths. The row builders differ only in the rule text and meet in
 * rowWithRule.
 */
#include "tasks/HolidayList.h"

#include "platform/LocaleFormats.h"
#include "platform/ProgramFolder.h"
#include "tasks/HolidayRules.h"

#include <algorithm>

QString HolidayList::fileName()
{
    return QStringLiteral("holiday.grd");
}

QString HolidayList::defaultPath()
{
    return ProgramFolder::filePath(fileName());
}

HolidayList::HolidayList()
    : ListFile({{QStringLiteral("Holiday name"), NameWidth},
                {QStringLiteral("Mo #"), MonthNumberWidth},
                {QStringLiteral("Month"), MonthWidth},
                {QStringLiteral("Day of month"), RuleWidth}})
{}

QStringList HolidayList::rowWithRule(const QString& name, int month, const QString& monthText,
                                     const QString& rule)
{
    return {name, QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0')), monthText, rule};
}

namespace {

// Months count from 1 and the name list from 0; a month outside the list gives an empty name.
QString longMonthName(int month)
{
    return LocaleFormats::current().longMonthNames.value(month - 1);
}

} // namespace

QStringList HolidayList::oneTimeRow(const QString& name, const QDate& date)
{
    return rowWithRule(name, date.month(), longMonthName(date.month()),
                       date.toString(QStringLiteral("yyyyMMdd")));
}

QStringList HolidayList::fixedRow(const QString& name, int month, int day)
{
    return rowWithRule(name, month, longMonthName(month), QString::number(day));
}

QStringList HolidayList::floatingRow(const QString& name, int month, int ordinal, int weekday)
{
    // The ordinal word is English in every language, only the weekday is localized. Ordinals are
    // clamped, so 0 gives "First" and 9 gives "Last".
    const QString rule = QStringLiteral("%1 : %2").arg(
        QLatin1String(Holiday::OrdinalWords[std::clamp(ordinal, 1, 5) - 1]),
        LocaleFormats::current().longDayNames.value(weekday - 1));
    return rowWithRule(name, month, longMonthName(month), rule);
}
