#pragma once

#include <QDialog>
#include <QStringList>

class FilterState;
class QComboBox;
class QListWidget;
class QPushButton;
class TaskStore;

// "Edit Combo Box": edits the category pick list. Add and Rebuild put categories in, Delete
// takes out those no dated task uses. OK merges the list into the filter's category list
// (which writes "category.xxx" and "category.yyy"); Cancel after an Add still closes with
// OK so that the caller keeps the new item.
class CategoryListDialog final : public QDialog
{
    Q_OBJECT
public:
    CategoryListDialog(const TaskStore& store, FilterState& filter, QWidget* parent = nullptr);

    // The main window's "Categories" command: edits "category.xxx" and saves it on OK. True
    // when the dialog closed with OK.
    static bool EditCategories(const TaskStore& store, FilterState& filter,
                               QWidget* parent = nullptr);
    // The task editor's "..." button over the category box's list and text: on OK the items
    // become the dialog's list and, when exactly one item is selected, the text becomes it.
    // The items are saved to "category.xxx" whatever the result. True on OK.
    static bool EditCategoryChoices(const TaskStore& store, FilterState& filter, QStringList& items,
                                    QString& text, QWidget* parent = nullptr);
    // The same over the category combo box itself.
    static bool EditCategoryChoices(const TaskStore& store, FilterState& filter, QComboBox* combo,
                                    QWidget* parent = nullptr);

    // Replaces the list; it is kept sorted without regard to case.
    void setItems(const QStringList& items);
    QStringList items() const;
    // The texts deleted while the dialog is shown.
    QStringList deletedItems() const;
    QStringList selectedItems() const;
    // Selects the item equal to the text without regard to case, when there is one.
    void selectText(const QString& text);
    // An item was added since the dialog was shown.
    bool changed() const { return m_changed; }

    void reject() override;

public Q_SLOTS:
    void addCategory();
    void deleteCategories();
    void rebuildFromTasks();
    void acceptChanges();
    void cancelChanges();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QListWidget* m_categoryList = nullptr;
    QListWidget* m_deletedList = nullptr;
    QPushButton* m_addButton = nullptr;
    QPushButton* m_deleteButton = nullptr;
    QPushButton* m_rebuildButton = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    // Inserts the text at its sorted place; the row it took.
    static int insertSorted(QListWidget* list, const QString& text);

    const TaskStore& m_store;
    FilterState& m_filter;
    bool m_changed = false;
};
