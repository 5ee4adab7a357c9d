#include "output/PrintTable.h"

#include "platform/DateSerial.h"
#include "platform/DateTimeFormat.h"
#include "store/FilterState.h"
#include "store/GridTable.h"
#include "store/StoreTables.h"
#include "store/Utility.h"

#include <QHash>

#include <cmath>

namespace PrintTable {

namespace {

// "-" for a flag "No", "Yes" for any other.
const QString& flagOrDash(const QString& flag, const QString& dash, const QString& yes)
{
    return flag == QLatin1String("No") ? dash : yes;
}

QString shortDate(int day)
{
    return FormatDate(QStringLiteral("ddddd"), DateSerial::toDate(day));
}

} // namespace

bool dayOfRow(const GridTable& store, int row, int* day)
{
    const QString& key = store.cell(StoreColumn::Key, row);
    if (key.isEmpty())
        return false;
    // Keys as the store writes them, "39083.101": the whole part is read straight from the
    // digits. With at most 7 whole and 9 fraction digits the number read as a double never
    // rounds up to the next whole day, so this is the day the general rule below gives.
    const QChar* const text = key.constData();
    const qsizetype size = key.size();
    const auto isDigit = [](QChar ch) { return ch >= u'0' && ch <= u'9'; };
    int whole = 0;
    qsizetype at = 0;
    for (; at < size && at < 8 && isDigit(text[at]); ++at)
        whole = whole * 10 + (text[at].unicode() - u'0');
    bool plain = at >= 1 && at <= 7;
    if (plain && at < size) {
        const qsizetype dot = at;
        plain = text[at] == u'.';
        for (++at; plain && at < size && isDigit(text[at]);)
            ++at;
        plain = plain && at == size && at - dot - 1 >= 1 && at - dot - 1 <= 9;
    }
    if (plain) {
        *day = whole > 3000000 ? 0 : whole;
        return true;
    }
    const double value = std::trunc(StrToFloatDot(key));
    *day = (value > 3e6 || value < -3e6) ? 0 : int(value);
    return true;
}

bool okToPrintDateTask(const GridTable& store, int row, int day, const PrintRange& range,
                       const FilterState& filter)
{
    if (range.byDate && (range.fromDay > day || day > range.toDay))
        return false;
    return filter.PassesFilter(store.cell(StoreColumn::Done, row),
                               store.cell(StoreColumn::Category, row));
}

bool okToPrintNonDateTask(const GridTable& nonday, int row, const PrintRange& range,
                          const FilterState& filter)
{
    if (!range.includeTodo)
        return false;
    return filter.PassesFilter(nonday.cell(TodoColumn::Done, row),
                               nonday.cell(TodoColumn::Category, row));
}

void TransfertoGridPrint(GridTable& print, const GridTable& store, const PrintRange& range,
                         const FilterState& filter)
{
    // Room for every store row at once; cut back to the rows written at the end. Every row
    // kept is written whole, so the old cells need no clearing first.
    print.setDimensions(ColumnCount, std::max(store.rowCount(), 2));
    print.setRow(0, {QStringLiteral("Date"), QStringLiteral("Time"), QStringLiteral("Category"),
                     QStringLiteral("What"), QStringLiteral("Done"), QStringLiteral("Alarm")});
    const QString dash = QStringLiteral("-");
    const QString yes = QStringLiteral("Yes");
    // Each day is formatted once and its text shared by the rows of that day; the store is
    // kept in day order, so the day of the row before serves most rows.
    QHash<int, QString> dates;
    int lastDay = 0;
    QString lastDate;
    int written = 0;
    for (int row = 1; row < store.rowCount(); row = store.nextStoredRow(row + 1)) {
        int day = 0;
        if (!dayOfRow(store, row, &day) || !okToPrintDateTask(store, row, day, range, filter))
            continue;
        if (lastDate.isEmpty() || day != lastDay) {
            auto found = dates.find(day);
            if (found == dates.end())
                found = dates.insert(day, shortDate(day));
            lastDay = day;
            lastDate = *found;
        }
        ++written;
        print.setCell(0, written, lastDate);
        print.setCell(1, written, store.cell(StoreColumn::Time, row));
        print.setCell(2, written, store.cell(StoreColumn::Category, row));
        print.setCell(3, written, store.cell(StoreColumn::Notes, row));
        print.setCell(4, written, flagOrDash(store.cell(StoreColumn::Done, row), dash, yes));
        print.setCell(5, written, flagOrDash(store.cell(StoreColumn::Alarm, row), dash, yes));
    }
    print.setRowCount(written + 1);
}

void appendTodoRows(GridTable& print, const GridTable& nonday, const PrintRange& range,
                    const FilterState& filter)
{
    for (int row = 1; row < nonday.rowCount(); ++row) {
        if (!okToPrintNonDateTask(nonday, row, range, filter))
            continue;
        const int at = print.appendRow();
        print.setRow(at,
                     {QStringLiteral("To-do"), QString(), nonday.cell(TodoColumn::Category, row),
                      nonday.cell(TodoColumn::Notes, row), nonday.cell(TodoColumn::Done, row),
                      QString()});
    }
}

QString printTitle(const PrintRange& range, bool filtered)
{
    const QString note = filtered ? QStringLiteral(" (filtered) ") : QString();
    QString title;
    if (!range.byDate)
        title = QStringLiteral("All tasks") + note;
    else
        title = QStringLiteral("Tasks") + note + QStringLiteral(" from ") +
                shortDate(range.fromDay) + QStringLiteral(" through ") + shortDate(range.toDay);
    if (range.includeTodo)
        title += QStringLiteral(" including the To-do list");
    return title;
}

} // namespace PrintTable
