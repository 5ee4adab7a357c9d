/*
 * Reads the dates and order of stored rows out of their keys and builds the by-date look-ups on
 * them. One strict parser turns plain keys into a KeyValue, from file bytes or from text, and
 * other number forms fall back to a floating-point conversion. LowerBoundOfDate searches by halves
 * over the row dates, and the first-row, counting and done-state functions walk on from there
 * until the date changes. Those look-ups therefore need the store in key order.
 */
#include "store/StoreTables.h"

#include "store/FilterState.h"
#include "store/Utility.h"

#include <array>
#include <cmath>
#include <string_view>
#include <type_traits>

namespace {
bool passes(const GridTable& store, int row, const FilterState& filter)
{
    // Without a filter every task passes: its cells need not be read.
    return !filter.FiltersActive() || filter.PassesFilter(store.cell(StoreColumn::Done, row),
                                                          store.cell(StoreColumn::Category, row));
}

int rowDate(const GridTable& store, int row)
{
    return RowDate(store, row);
}

// Whether a cell holds "Yes", read from the file's bytes when the row still holds them.
bool cellIsYes(const GridTable& store, int column, int row)
{
    // The comparison is exact in both branches, so "yes" or "Yes " counts as not done.
    std::string_view bytes;
    if (store.loadedCellBytes(column, row, bytes))
        return bytes == "Yes";
    return store.cell(column, row) == QLatin1String("Yes");
}
} // namespace

namespace {
// Eighteen decimal digits stay below 10^18, which fits both the signed whole part and the unsigned
// fraction of a KeyValue.
constexpr int kFractionDigits = 18;

// The plain form of a key: digits with at most one "." and at least one digit. Ch is QChar
// (a cell's text) or char (a cell's file bytes).
// Inlined: a load checks the order of every key with it.
template <class Ch>
[[gnu::always_inline]] inline bool parsePlainKey(const Ch* p, qsizetype n, KeyValue& out)
{
    auto unit = [](Ch c) -> char16_t {
        if constexpr (std::is_same_v<Ch, QChar>)
            return c.unicode();
        else
            return static_cast<unsigned char>(c);
    };
    if (n == 0 || n > 40)
        return false;
    qsizetype i = 0;
    qint64 whole = 0;
    bool digits = false;
    for (; i < n && unit(p[i]) != u'.'; ++i) {
        const char16_t c = unit(p[i]);
        // A nineteenth whole digit is refused, so the multiplication below cannot overflow.
        if (c < u'0' || c > u'9' || i >= 18)
            return false;
        whole = whole * 10 + (c - u'0');
        digits = true;
    }
    quint64 fraction = 0;
    int taken = 0;
    // The increment steps over the point; for a key without one it passes the end, the loop is
    // skipped and the fraction stays 0.
    for (++i; i < n; ++i) {
        const char16_t c = unit(p[i]);
        if (c < u'0' || c > u'9')
            return false;
        digits = true;
        // Digits past the eighteenth are still checked but add nothing, so keys that differ only
        // there compare equal.
        if (taken < kFractionDigits) {
            fraction = fraction * 10 + (c - u'0');
            ++taken;
        }
    }
    if (!digits)
        return false;
    // Entry t holds 10^(18 - t), the factor that brings a fraction of t digits to eighteen.
    static constexpr auto scale = [] {
        std::array<quint64, kFractionDigits + 1> powers{};
        quint64 p = 1;
        for (int i = kFractionDigits; i >= 0; --i, p *= 10)
            powers[i] = p;
        return powers;
    }();
    // Scaling makes fractions of different lengths comparable: "7.25" gives whole 7 and 25 *
    // 10^16, the same as "7.250", and sorts after "7.101".
    out = {whole, fraction * scale[taken]};
    return true;
}

bool parsePlainKey(const QString& key, KeyValue& out)
{
    return parsePlainKey(key.constData(), key.size(), out);
}

int dateOfPlainKey(const KeyValue& plain)
{
    // The bound keeps the cast within int; a larger whole part gives date 0.
    return plain.whole <= 1000000000 ? static_cast<int>(plain.whole) : 0;
}
} // namespace

bool StoreKeyOrderWatch::follows(std::string_view firstCell)
{
    KeyValue key;
    // An equal key fails as well as a smaller one. The first key has no predecessor and needs only
    // to be plain.
    if (!parsePlainKey(firstCell.data(), static_cast<qsizetype>(firstCell.size()), key) ||
        (m_any && !(m_last < key)))
        return false;
    m_last = key;
    m_any = true;
    return true;
}

KeyValue ParseKey(const QString& key)
{
    KeyValue out;
    if (parsePlainKey(key, out))
        return out;
    const double value = DotDecimalOrZero(key);
    // The limit keeps the cast to qint64 defined; anything beyond it, or not finite, becomes the
    // zero key.
    if (!std::isfinite(value) || std::abs(value) > 1e17)
        return {};
    // Rounding down keeps the fraction non-negative, so negative keys also order correctly: -1.5
    // becomes whole -2 and fraction 0.5 * 10^18.
    const double whole = std::floor(value);
    out.whole = static_cast<qint64>(whole);
    out.fraction = static_cast<quint64>((value - whole) * 1e18);
    return out;
}

int KeyDate(const QString& key)
{
    KeyValue plain;
    if (parsePlainKey(key, plain))
        return dateOfPlainKey(plain);
    const double value = DotDecimalOrZero(key);
    if (!std::isfinite(value) || value < -1e9 || value > 1e9)
        return 0;
    return static_cast<int>(std::trunc(value));
}

KeyValue RowKey(const GridTable& store, int row)
{
    std::string_view bytes;
    KeyValue plain;
    // Bytes that are not a plain key fall through to the decoded text, so the general number
    // conversion still gets its turn.
    if (store.loadedCellBytes(StoreColumn::Key, row, bytes) &&
        parsePlainKey(bytes.data(), static_cast<qsizetype>(bytes.size()), plain))
        return plain;
    return ParseKey(store.cell(StoreColumn::Key, row));
}

int RowDate(const GridTable& store, int row)
{
    std::string_view bytes;
    KeyValue plain;
    if (store.loadedCellBytes(StoreColumn::Key, row, bytes) &&
        parsePlainKey(bytes.data(), static_cast<qsizetype>(bytes.size()), plain))
        return dateOfPlainKey(plain);
    return KeyDate(store.cell(StoreColumn::Key, row));
}

bool PlainKeyDate(std::string_view key, int& date)
{
    KeyValue plain;
    if (!parsePlainKey(key.data(), static_cast<qsizetype>(key.size()), plain))
        return false;
    date = dateOfPlainKey(plain);
    return true;
}

int CompareStoreTail(const GridTable& store, int a, int b)
{
    // The key column is skipped because callers compare only rows whose keys are equal.
    for (int c = StoreColumn::Time; c < StoreColumn::Count; ++c) {
        const QString x = store.cell(c, a);
        const QString y = store.cell(c, b);
        if (x == y)
            continue;
        const auto nx = NumberOf(x);
        const auto ny = NumberOf(y);
        // As numbers 9 comes before 10, which text order would reverse. Equal numbers written
        // differently go on to the text comparison.
        if (nx && ny && *nx != *ny)
            return *nx < *ny ? -1 : 1;
        const int cmp = x.compare(y);
        if (cmp != 0)
            return cmp;
    }
    return 0;
}

QString MakeKey(int date, int sequence)
{
    return QString::asprintf("%d.%d", date, sequence);
}

int LowerBoundOfDate(const GridTable& store, int date)
{
    int lo = 1;
    int hi = store.rowCount();
    // Rows before lo are earlier than the date, and rows from hi on are not. With dates 10, 20,
    // 20, 30 in rows 1 to 4 and date 20, hi drops from 5 to 3 to 2, then lo rises to 2, the first
    // match.
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (rowDate(store, mid) < date)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

void ClearGridRows(GridTable& table)
{
    // Row 0 holds the headings and is left alone.
    for (int r = 1; r < table.rowCount(); ++r)
        for (int c = 0; c < table.columnCount(); ++c)
            table.setCell(c, r, QString());
}

int FindOrAddEmptyRow(GridTable& table)
{
    for (int r = 1; r < table.rowCount(); ++r)
        if (table.cell(0, r).isEmpty() && table.cell(1, r).isEmpty())
            return r;
    return table.appendRow();
}

bool DayRowHoldsTask(const GridTable& day, int row)
{
    // The done and alarm cells do not count: a row with only those filled is free for reuse.
    return !day.isCellEmpty(DayColumn::Time, row) || !day.isCellEmpty(DayColumn::Category, row) ||
           !day.isCellEmpty(DayColumn::Notes, row);
}

int FindOrAddEmptyDayRow(GridTable& day)
{
    for (int r = 1; r < day.rowCount(); ++r)
        if (!DayRowHoldsTask(day, r))
            return r;
    return day.appendRow();
}

int FindFirstRowOfDate(const GridTable& store, int date, const FilterState& filter)
{
    // The date's rows lie together: the first of them that passes is the lowest such row. (A
    // search that lands inside the block and walks back costs a row read for every task of the
    // date before it, for every calendar day drawn.)
    for (int r = LowerBoundOfDate(store, date); r < store.rowCount() && rowDate(store, r) == date;
         ++r)
        if (passes(store, r, filter))
            return r;
    return -1;
}

int CountRowsOfDate(const GridTable& store, int first, const FilterState& filter)
{
    // This also takes the -1 that FindFirstRowOfDate returns when no row passes.
    if (first < 1 || first >= store.rowCount())
        return 0;
    const int date = rowDate(store, first);
    // Row first is counted without a filter test, so the caller must pass a row that already
    // passes.
    int count = 1;
    for (int r = first + 1; r < store.rowCount() && rowDate(store, r) == date; ++r)
        if (passes(store, r, filter))
            ++count;
    return count;
}

int FindDayDoneState(const GridTable& store, int date, bool doneFlag, bool notDoneFlag,
                     const FilterState& filter, int* firstRow)
{
    if (firstRow)
        *firstRow = -1;
    // With neither flag set no search is made, and firstRow stays -1 even if the date has tasks.
    if (!doneFlag && !notDoneFlag)
        return -1;
    const int first = FindFirstRowOfDate(store, date, filter);
    if (firstRow)
        *firstRow = first;
    if (first < 0)
        return -1;
    // With both flags set the first passing row decides; with one flag the walk goes on past rows
    // of the other state.
    for (int r = first; r < store.rowCount() && rowDate(store, r) == date; ++r) {
        if (!passes(store, r, filter))
            continue;
        const bool isDone = cellIsYes(store, StoreColumn::Done, r);
        if (isDone && doneFlag)
            return 1;
        if (!isDone && notDoneFlag)
            return 2;
    }
    return -1;
}
