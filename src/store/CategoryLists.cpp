/*
 * Keeps the category texts of the pick lists, the task filter and their two files in step.
 * Look-ups go through indexOfText or the filter's own indexOf, so spellings that differ only in
 * case count as one category. LoadUpFilterLists builds the filter's list from the files and
 * UpdateFilterList writes both back after an edit. The message functions only build texts, and
 * write failures pass through to the caller as FileError.
 */
#include "store/CategoryLists.h"

#include "store/CategoryFile.h"
#include "store/FilterState.h"
#include "store/GridTable.h"
#include "store/StoreTables.h"
#include "store/Utility.h"

#include <algorithm>

namespace CategoryLists {

namespace {

bool lessText(const QString& a, const QString& b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) < 0;
}

QString quoted(const QStringList& items)
{
    return QLatin1Char('"') + items.join(QStringLiteral(", ")) + QLatin1Char('"');
}

} // namespace

int indexOfText(const QStringList& list, const QString& text)
{
    for (int i = 0; i < list.size(); ++i)
        if (QString::compare(list.at(i), text, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool containsText(const QStringList& list, const QString& text)
{
    return indexOfText(list, text) >= 0;
}

void sortCategories(QStringList& list)
{
    std::stable_sort(list.begin(), list.end(), lessText);
}

int sortedInsertPosition(const QStringList& sorted, const QString& text)
{
    // The list must already be in lessText order, as the search is binary. In "Home", "Work" the
    // text "home" gets position 1.
    return static_cast<int>(std::upper_bound(sorted.begin(), sorted.end(), text, lessText) -
                            sorted.begin());
}

QString CategoriesInUseMessage(const QStringList& selected,
                               const std::function<bool(const QString&)>& inUse)
{
    QStringList used;
    QStringList free;
    for (const QString& category : selected)
        (inUse(category) ? used : free).append(category);
    if (used.isEmpty())
        return QString();

    const bool several = used.size() > 1;
    QString text = QStringLiteral("The following categor") +
                   (several ? QStringLiteral("ies:") : QStringLiteral("y:")) + QLatin1Char(' ') +
                   quoted(used) + QLatin1Char(' ') +
                   (several ? QStringLiteral("are") : QStringLiteral("is")) +
                   QStringLiteral(" in use and cannot be deleted. ");
    // With "Home" and "Work" selected and only "Work" in use, the text names "Work" as blocked and
    // then offers "Home" for deletion.
    if (!free.isEmpty()) {
        text += QStringLiteral("\r\rThe following categor") +
                (free.size() > 1 ? QStringLiteral("ies") : QStringLiteral("y")) +
                QStringLiteral(" may be deleted: ") + quoted(free) +
                QStringLiteral(". Try reselecting.");
    }
    return text;
}

QString RebuildQuestion()
{
    return QStringLiteral("This will rebuild the list of categories from the existing tasks, "
                          "both pending and completed.  Continue?");
}

QStringList RebuildAdditions(const GridTable& store, const QStringList& list)
{
    // This copy grows with each find, so a category used by many rows is added once, in the
    // spelling of its first row.
    QStringList known = list;
    QStringList added;
    // Row 0 is not a data row and is skipped.
    for (int r = 1; r < store.rowCount(); ++r) {
        const QString& category = store.cell(StoreColumn::Category, r);
        if (IsBlank(category) || containsText(known, category))
            continue;
        known.append(category);
        added.append(category);
    }
    return added;
}

QString RebuildMessage(const QStringList& added)
{
    if (added.isEmpty())
        return QStringLiteral("No existing categories were added.");
    return QStringLiteral("The following categories were added: \" ") +
           added.join(QStringLiteral(", ")) + QStringLiteral("\".");
}

void FillCombo(QStringList& items, const QString& path)
{
    QStringList lines = CategoryFile::readOrEmpty(path);
    // A missing, unreadable or empty file must not wipe the items the caller already has.
    if (lines.isEmpty())
        return;
    sortCategories(lines);
    items = lines;
}

bool UpdateComboBox(QStringList& items, const QString& text, const QString& path)
{
    if (text.isEmpty() || containsText(items, text))
        return false;
    // The new text goes to the end, in the items and in the file; the order is restored when
    // FillCombo next sorts. If the save throws, the text is already in the items.
    items.append(text);
    SaveCombo(items, path);
    return true;
}

void SaveCombo(const QStringList& items, const QString& path)
{
    CategoryFile::write(path, items);
}

bool AddNewCategoryToSelectedFile(FilterState& filter, const QString& category)
{
    if (IsBlank(category) || filter.indexOf(category) >= 0)
        return false;
    filter.addCategory(category);
    return true;
}

void LoadUpFilterLists(FilterState& filter)
{
    const QStringList categories = CategoryFile::readOrEmpty(CategoryFile::listPath());
    // read tells a missing file from an empty one: without the file the fallback ticks every
    // category, while an empty file ticks none.
    const QStringList ticked = CategoryFile::read(CategoryFile::tickedPath()).value_or(categories);
    QList<FilterState::Category> items;
    items.reserve(categories.size());
    for (const QString& text : categories)
        items.append({text, containsText(ticked, text)});
    filter.setCategories(items);
}

void SaveCategories(const FilterState& filter)
{
    CategoryFile::write(CategoryFile::tickedPath(), filter.tickedCategories());
}

void UpdateFilterList(FilterState& filter, const QStringList& list, const QStringList& deleted)
{
    // A text the filter lacks gives index -1, which removeCategory ignores. The index is looked up
    // anew for each text because a removal shifts the later ones.
    for (const QString& text : deleted)
        filter.removeCategory(filter.indexOf(text));
    for (const QString& text : list)
        if (filter.indexOf(text) < 0)
            filter.addCategory(text);
    // The ticks are written before the full list, so a failure here throws with "category.xxx"
    // still unchanged, though the filter in memory already holds the merged list.
    SaveCategories(filter);
    QStringList all;
    for (const FilterState::Category& c : filter.categories())
        all.append(c.text);
    CategoryFile::write(CategoryFile::listPath(), all);
}

} // namespace CategoryLists
