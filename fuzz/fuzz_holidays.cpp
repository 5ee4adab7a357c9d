// Holiday rules and the holiday list on any text, and the country import on any table: rules
// give a date inside the month asked or none, the list finds names for any day, every record
// of the import becomes a row of the list.
#include "FuzzSupport.h"

#include "platform/LocaleFormats.h"
#include "store/GridFile.h"
#include "store/GridTable.h"
#include "tasks/HolidayCalendar.h"
#include "tasks/HolidayImport.h"
#include "tasks/HolidayList.h"
#include "tasks/HolidayRules.h"

#include <cstdint>

namespace {
Fuzz::Folders* g_folders = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_folders = new Fuzz::Folders;
    LocaleFormats::setCurrent(LocaleFormats());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));

    // The first line as one rule.
    const QString rule =
        QString::fromUtf8(input.left(input.indexOf('\n') < 0 ? 200 : input.indexOf('\n')));
    const HolidayRule parsed = HolidayRule::parse(rule);
    for (const int year : {1900, 2007, 2024, 9999}) {
        for (int month = 1; month <= 12; ++month) {
            const QDate date = parsed.dateIn(year, month);
            Fuzz::require(!date.isValid() || parsed.kind == HolidayRule::Kind::OneTime ||
                          (date.year() == year && date.month() == month));
        }
    }

    // The whole input as "holiday.grd".
    const QString path = g_folders->homeFile(HolidayList::fileName());
    Fuzz::writeFile(path, input);
    HolidayList list;
    try {
        list.load(path);
    } catch (const FileError&) {
    }
    if (list.dataRowCount() <= 2000) {
        const HolidayCalendar calendar(list.table());
        for (QDate day(2024, 1, 1); day.year() == 2024; day = day.addDays(7))
            calendar.namesOn(day);
    }

    // The whole input as the import's table of countries.
    const QList<HolidayImport::Record> records = HolidayImport::parseTable(input);
    QList<HolidayImport::Record> some = records.mid(0, 200);
    for (const HolidayImport::Record& record : some) {
        HolidayImport::displayText(record.rule);
        HolidayImport::listLine(record);
        Fuzz::require(HolidayImport::holidayRow(record).size() == Holiday::ColumnCount);
    }
    GridTable table(Holiday::ColumnCount, 2);
    HolidayImport::addToGrid(table, some);
    Fuzz::require(some.isEmpty() || table.rowCount() == 1 + some.size());
    HolidayImport::recordsOf(records, 3);
    return 0;
}
