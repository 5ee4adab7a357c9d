#include "main/TaskListSort.h"

#include "platform/DateSerial.h"
#include "store/GridTable.h"
#include "store/Utility.h"

#include <functional>
#include <numeric>
#include <optional>
#include <vector>

namespace {

// A stable merge sort of the indices. The orders of the lists are not always strict weak
// orders (an empty time equals every time; mixed numbers and texts need not be transitive),
// so the standard sorts, which rely on one, are not used: merging only ever looks at the
// elements in range, whatever the order says.
void mergeSort(std::vector<int>& items, const std::function<bool(int, int)>& less)
{
    std::vector<int> buffer(items.size());
    for (size_t width = 1; width < items.size(); width *= 2) {
        for (size_t lo = 0; lo < items.size(); lo += 2 * width) {
            const size_t mid = std::min(lo + width, items.size());
            const size_t hi = std::min(lo + 2 * width, items.size());
            size_t a = lo;
            size_t b = mid;
            size_t out = lo;
            while (a < mid && b < hi)
                buffer[out++] = less(items[b], items[a]) ? items[b++] : items[a++];
            while (a < mid)
                buffer[out++] = items[a++];
            while (b < hi)
                buffer[out++] = items[b++];
        }
        items.swap(buffer);
    }
}

} // namespace

int CompareCellTexts(const QString& a, const QString& b)
{
    const auto na = NumberOf(a);
    const auto nb = NumberOf(b);
    if (na && nb)
        return *na < *nb ? -1 : (*nb < *na ? 1 : 0);
    return a.compare(b);
}

void SortTaskList(GridTable& list, int column, bool timeColumn)
{
    const int first = 1;
    const int last = list.rowCount() - 1;
    if (column < 0 || column >= list.columnCount() || last <= first)
        return;

    std::vector<int> order(last - first + 1);
    std::iota(order.begin(), order.end(), first);
    if (timeColumn) {
        // Each text is read once: an unreadable time reads as the current time, which must
        // not change in the middle of the sort.
        std::vector<std::optional<double>> times(list.rowCount());
        for (int r = first; r <= last; ++r) {
            const QString& text = list.cell(column, r);
            if (!text.isEmpty())
                times[r] = DateSerial::fromDateTime(TimeOfDayOrNow(text));
        }
        mergeSort(order,
                  [&times](int a, int b) { return times[a] && times[b] && *times[a] < *times[b]; });
    } else {
        mergeSort(order, [&list, column](int a, int b) {
            return CompareCellTexts(list.cell(column, a), list.cell(column, b)) < 0;
        });
    }
    list.permuteRows(first, order);
}
