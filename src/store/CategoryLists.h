#pragma once

#include "store/FileError.h"

#include <QString>
#include <QStringList>

#include <functional>

class FilterState;
class GridTable;

// The rules of the category list: the list editor's texts, the task editor's category list
// helpers and the filter's category files. Every list look-up ignores case. The file
// functions use "category.xxx" and "category.yyy" in the program folder and throw FileError
// when a file cannot be written.
namespace CategoryLists {

// The first entry equal to the text without regard to case; -1 when there is none.
int indexOfText(const QStringList& list, const QString& text);
bool containsText(const QStringList& list, const QString& text);
// Sorts without regard to case; equal texts keep their order.
void sortCategories(QStringList& list);
// Where the text goes in a list sorted by sortCategories: after its equals.
int sortedInsertPosition(const QStringList& sorted, const QString& text);

// The error text shown when some of the categories to delete are still used by dated tasks;
// an empty text when none is. `selected` is in list order.
QString CategoriesInUseMessage(const QStringList& selected,
                               const std::function<bool(const QString&)>& inUse);

QString RebuildQuestion();
// The categories of the store's data rows, in row order, that are not blank and not in the
// list yet, each once.
QStringList RebuildAdditions(const GridTable& store, const QStringList& list);
QString RebuildMessage(const QStringList& added);

// Task editor. FillCombo replaces the items by the file's lines, sorted, when the file
// exists and is not empty; otherwise the items stay as they are.
void FillCombo(QStringList& items, const QString& path);
// Adds a non-empty text the items lack and saves all items to the file; true when added.
bool UpdateComboBox(QStringList& items, const QString& text, const QString& path);
void SaveCombo(const QStringList& items, const QString& path);
// Appends a category that is not blank and not yet in the filter's list, ticked, without
// writing a file; true when added.
bool AddNewCategoryToSelectedFile(FilterState& filter, const QString& category);

// Filter. The category list from "category.xxx", ticked as "category.yyy" says; when
// "category.yyy" is missing every category is ticked. The done states are left alone.
void LoadUpFilterLists(FilterState& filter);
// "category.yyy" := the ticked categories, in list order.
void SaveCategories(const FilterState& filter);
// Merges an edited category list: the deleted texts leave the filter's list, the texts it
// lacks are appended ticked; then "category.yyy" := the ticked categories and "category.xxx"
// := all of them.
void UpdateFilterList(FilterState& filter, const QStringList& list, const QStringList& deleted);

} // namespace CategoryLists
