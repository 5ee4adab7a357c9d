/*
 * Fills a grid with numbered holidays from one seeded generator, which picks the month, then the
 * kind of rule, then its day, weekday or year.
 */
#include "HolidayGenerator.h"

#include "platform/LocaleFormats.h"
#include "tasks/HolidayList.h"

#include <random>

GridTable generateHolidays(int count, unsigned seed)
{
    std::mt19937 random(seed);
    HolidayList list;
    GridTable& table = list.table();
    table.setRowCount(count + 1);
    for (int row = 1; row <= count; ++row) {
        const int month = int(random() % 12) + 1;
        const QString name = QStringLiteral("Holiday %1").arg(row);
        const int kind = int(random() % 10);
        QStringList cells;
        // Of the ten kinds, 0 to 5 give a fixed day, 6 and 7 a floating weekday; days stop at 28
        // so that they exist in February too.
        if (kind < 6)
            cells = HolidayList::fixedRow(name, month, int(random() % 28) + 1);
        else if (kind < 8)
            cells =
                HolidayList::floatingRow(name, month, int(random() % 5) + 1, int(random() % 7) + 1);
        else
            cells = HolidayList::oneTimeRow(
                name, QDate(2020 + int(random() % 10), month, int(random() % 28) + 1));
        table.setRow(row, cells);
    }
    return table;
}
