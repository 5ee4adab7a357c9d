#pragma once

#include "store/ListFile.h"

#include <QDate>
#include <QString>
#include <QStringList>

// The user's holidays: the four-column list of "holiday.grd" in the program folder ("Holiday
// name", "Mo #", "Month", "Day of month"). Rows are kept as the file holds them, understood or
// not.
class HolidayList final : public ListFile
{
public:
    static constexpr int NameWidth = 286;
    static constexpr int MonthNumberWidth = 61;
    static constexpr int MonthWidth = 80;
    static constexpr int RuleWidth = 147;
    static constexpr int MaxNameLength = 30;

    // "holiday.grd".
    static QString fileName();
    // "holiday.grd" in the program folder.
    static QString defaultPath();

    HolidayList();

    // See ListFile::load and save.
    bool load(const QString& path = defaultPath()) { return ListFile::load(path); }
    void save(const QString& path = defaultPath()) const { ListFile::save(path); }

    QString name(int row) const { return rowName(row); }
    QStringList row(int row) const { return table().row(row); }

    // The cells of a holiday row: name, month number "%.2d", the long month name in force and
    // the rule.
    static QStringList oneTimeRow(const QString& name, const QDate& date);
    static QStringList fixedRow(const QString& name, int month, int day);
    // ordinal 1 to 5 ("First" ... "Last"), weekday 1 = Sunday, named in the language in force.
    static QStringList floatingRow(const QString& name, int month, int ordinal, int weekday);
    static QStringList rowWithRule(const QString& name, int month, const QString& monthText,
                                   const QString& rule);
};
