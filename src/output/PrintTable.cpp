/*
 * Picks the store rows that belong in a print or an export and turns each into six text cells. A
 * row's key gives its day, the day and the filter decide whether the row passes, and PrintRows
 * keeps the passing row numbers and their days side by side. The cells are made only when asked
 * for, by TransfertoGridPrint() or by a caller that needs no table. To-do rows have no day; they
 * pass by the filter alone and are appended below the dated ones.
 */
#include "output/PrintTable.h"

#include "platform/DateSerial.h"
#include "platform/DateTimeFormat.h"
#include "store/FilterState.h"
#include "store/GridTable.h"
#include "store/StoreTables.h"
#include "store/Utility.h"

#include <algorithm>
#include <cmath>

namespace PrintTable {

namespace {

// "-" for a flag "No", "Yes" for any other.
const QString& flagOrDash(const QString& flag, const QString& dash, const QString& yes)
{
    // Only the exact text "No" gives the dash, so an empty flag also prints "Yes".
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
    // An eighth digit is read only to rule the key out; 8 digits still fit an int. "39083.101"
    // stops with whole 39083 and at 5, then the point and the fraction are tested.
    bool plain = at >= 1 && at <= 7;
    if (plain && at < size) {
        const qsizetype dot = at;
        plain = text[at] == u'.';
        // The fraction needs 1 to 9 digits and must reach the end of the key, so "39083." and
        // "39083.1x" both go to the general rule.
        for (++at; plain && at < size && isDigit(text[at]);)
            ++at;
        plain = plain && at == size && at - dot - 1 >= 1 && at - dot - 1 <= 9;
    }
    // Both ways give day 0 for a number above 3000000, so a huge key cannot overflow the int.
    if (plain) {
        *day = whole > 3000000 ? 0 : whole;
        return true;
    }
    // Keys with a sign or in some other form land here. The fraction is cut toward zero: -1.5
    // gives day -1.
    const double value = std::trunc(DotDecimalOrZero(key));
    *day = (value > 3e6 || value < -3e6) ? 0 : int(value);
    return true;
}

bool okToPrintDateTask(const GridTable& store, int row, int day, const PrintRange& range,
                       const FilterState& filter)
{
    // Without a chosen range the day plays no part and the filter alone decides.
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

PrintRows::PrintRows(const GridTable& store, const PrintRange& range, const FilterState& filter,
                     int first, int end)
    : m_store(store)
{
    // A negative or too large end means all rows, and a first row below 1 is raised to 1 so that
    // the heading row is not taken for a task.
    if (end < 0 || end > store.rowCount())
        end = store.rowCount();
    for (int row = store.nextStoredRow(std::max(first, 1)); row < end;
         row = store.nextStoredRow(row + 1)) {
        int day = 0;
        if (!dayOfRow(store, row, &day) || !okToPrintDateTask(store, row, day, range, filter))
            continue;
        // The two lists grow together: the same index names the same task in both, and cell()
        // relies on it.
        m_rows.push_back(row);
        m_days.push_back(day);
    }
}

QStringList PrintRows::headings()
{
    return {QStringLiteral("Date"), QStringLiteral("Time"), QStringLiteral("Category"),
            QStringLiteral("What"), QStringLiteral("Done"), QStringLiteral("Alarm")};
}

QString PrintRows::cell(int column, int index) const
{
    // The index counts passing rows from 0 and is not checked; it must be below count().
    const int row = m_rows[size_t(index)];
    switch (column) {
    case 0:
        // An empty text means no date was made yet, which m_lastDay cannot tell because 0 may be a
        // real day. This const method writes the cache, so two threads must not read one object at
        // the same time.
        if (m_lastDate.isEmpty() || m_days[size_t(index)] != m_lastDay) {
            m_lastDay = m_days[size_t(index)];
            m_lastDate = shortDate(m_lastDay);
        }
        return m_lastDate;
    case 1:
        return m_store.cell(StoreColumn::Time, row);
    case 2:
        return m_store.cell(StoreColumn::Category, row);
    case 3:
        return m_store.cell(StoreColumn::Notes, row);
    case 4:
    case 5: {
        static const QString dash = QStringLiteral("-");
        static const QString yes = QStringLiteral("Yes");
        return flagOrDash(m_store.cell(column == 4 ? StoreColumn::Done : StoreColumn::Alarm, row),
                          dash, yes);
    }
    }
    return QString();
}

void TransfertoGridPrint(GridTable& print, const GridTable& store, const PrintRange& range,
                         const FilterState& filter)
{
    // Every row kept is written whole, so the old cells need no clearing first.
    const PrintRows rows(store, range, filter);
    // One row more than the tasks, for the headings. The row count is set anew here, so to-do rows
    // must be appended afterwards.
    print.setDimensions(ColumnCount, rows.count() + 1);
    print.setRow(0, PrintRows::headings());
    for (int i = 0; i < rows.count(); ++i)
        for (int column = 0; column < ColumnCount; ++column)
            print.setCell(column, i + 1, rows.cell(column, i));
}

void appendTodoRows(GridTable& print, const GridTable& nonday, const PrintRange& range,
                    const FilterState& filter)
{
    for (int row = 1; row < nonday.rowCount(); ++row) {
        if (!okToPrintNonDateTask(nonday, row, range, filter))
            continue;
        const int at = print.appendRow();
        // The empty cells are Time and Alarm. Done is copied as stored, not turned into "-" or
        // "Yes".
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
