/*
 * Lets the user add, delete and rebuild category names in a sorted list and hands the result back
 * to the caller. The list widget itself is the working copy: nothing reaches the category file
 * until the dialog has ended, when the entry functions write it. Deleted names move to a second,
 * hidden list, so that OK can tell the filter both what remains and what went. All insertions go
 * through insertSorted(), which relies on setItems() having sorted the list. File errors are shown
 * to the user and do not stop the dialog from closing.
 */
#include "tasks/ui/CategoryListDialog.h"

#include "widgets/DialogButton.h"

#include "platform/MessageBoxes.h"
#include "store/CategoryFile.h"
#include "store/CategoryLists.h"
#include "store/FileError.h"
#include "store/TaskStore.h"
#include "tasks/ui/CategoryCombo.h"
#include "widgets/ModalFocus.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

QListWidget* makeList(const QString& name)
{
    auto* list = new QListWidget;
    list->setObjectName(name);
    // Several rows can be selected at once, which deleteCategories() handles in one go.
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setUniformItemSizes(true);
    return list;
}

QStringList textsOf(const QListWidget* list)
{
    QStringList out;
    out.reserve(list->count());
    for (int row = 0; row < list->count(); ++row)
        out.append(list->item(row)->text());
    return out;
}

QString editCaption()
{
    return QStringLiteral("Edit Category Choices");
}

// The category files are written inside a command; a failure is shown and the command ends.
template <typename Action> void reportFileErrors(Action action)
{
    // Only FileError is caught; any other exception passes through to the caller. What the action
    // did before it failed stays done.
    try {
        action();
    } catch (const FileError& error) {
        ErrorBox(error.message());
    }
}

} // namespace

// The store and the filter are held by reference, so both must outlive the dialog. The store is
// only read; the filter is changed on OK.
CategoryListDialog::CategoryListDialog(const TaskStore& store, FilterState& filter, QWidget* parent)
    : QDialog(parent), m_store(store), m_filter(filter)
{
    setObjectName(QStringLiteral("frmListBox"));
    setWindowTitle(QStringLiteral("Edit Combo Box"));

    m_categoryList = makeList(QStringLiteral("ListBox1"));
    m_categoryList->installEventFilter(this);
    m_deletedList = makeList(QStringLiteral("lbDelete"));
    // Never shown to the user: it only collects the deleted names for deletedItems(), and a hidden
    // widget takes no room in the layout.
    m_deletedList->hide();
    connect(m_categoryList, &QListWidget::itemDoubleClicked, this,
            &CategoryListDialog::acceptChanges);
    connect(m_deletedList, &QListWidget::itemDoubleClicked, this,
            &CategoryListDialog::acceptChanges);

    m_addButton = makeDialogButton(QStringLiteral("&Add"), QStringLiteral("btAdd"),
                                   QStringLiteral("Press INS to add a new one'"));
    m_deleteButton = makeDialogButton(QStringLiteral("&Delete"), QStringLiteral("btDelete"),
                                      QStringLiteral("Press DEL to delete"));
    m_rebuildButton =
        makeDialogButton(QStringLiteral("&Rebuild"), QStringLiteral("btRebuild"),
                         QStringLiteral("Rebuild category list from existing categories"));
    m_okButton = makeDialogButton(QStringLiteral("OK"), QStringLiteral("btOK"));
    m_okButton->setDefault(true);
    m_cancelButton = makeDialogButton(QStringLiteral("Cancel"), QStringLiteral("btCancel"));
    connect(m_addButton, &QPushButton::clicked, this, &CategoryListDialog::addCategory);
    connect(m_deleteButton, &QPushButton::clicked, this, &CategoryListDialog::deleteCategories);
    connect(m_rebuildButton, &QPushButton::clicked, this, &CategoryListDialog::rebuildFromTasks);
    connect(m_okButton, &QPushButton::clicked, this, &CategoryListDialog::acceptChanges);
    connect(m_cancelButton, &QPushButton::clicked, this, &CategoryListDialog::cancelChanges);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_addButton);
    buttons->addWidget(m_deleteButton);
    buttons->addWidget(m_rebuildButton);
    buttons->addStretch();
    buttons->addWidget(m_okButton);
    buttons->addWidget(m_cancelButton);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_categoryList, 1);
    layout->addWidget(m_deletedList);
    layout->addLayout(buttons);

    m_categoryList->setFocus();
    resize(340, 320);
}

bool CategoryListDialog::EditCategories(const TaskStore& store, FilterState& filter,
                                        QWidget* parent)
{
    CategoryListDialog dialog(store, filter, parent);
    dialog.setWindowTitle(editCaption());
    const QString path = CategoryFile::listPath();
    if (QFileInfo::exists(path))
        dialog.setItems(CategoryFile::readOrEmpty(path));
    // Accepted also comes back from Cancel after a category was added, see cancelChanges(). In the
    // other case the file is left untouched.
    if (execModal(dialog) != QDialog::Accepted)
        return false;
    reportFileErrors([&] { CategoryFile::write(path, dialog.items()); });
    // The result tells that the dialog was accepted, not that the file was written; a failed write
    // has already been shown.
    return true;
}

bool CategoryListDialog::EditCategoryChoices(const TaskStore& store, FilterState& filter,
                                             QStringList& items, QString& text, QWidget* parent)
{
    bool ok = false;
    {
        CategoryListDialog dialog(store, filter, parent);
        dialog.setWindowTitle(editCaption());
        dialog.setItems(items);
        dialog.selectText(text);
        ok = execModal(dialog) == QDialog::Accepted;
        if (ok) {
            items = dialog.items();
            // The text changes only when exactly one row is selected. With none or several there
            // is no single choice, and the caller's text stays as it was.
            const QStringList selected = dialog.selectedItems();
            if (selected.size() == 1)
                text = selected.constFirst();
        }
    }
    // Runs after a cancelled dialog too, and then saves the items the caller passed in. The dialog
    // is already destroyed here, so an error box does not appear over it.
    reportFileErrors([&] { CategoryLists::SaveCombo(items, CategoryFile::listPath()); });
    return ok;
}

bool CategoryListDialog::EditCategoryChoices(const TaskStore& store, FilterState& filter,
                                             QComboBox* combo, QWidget* parent)
{
    QStringList items = CategoryCombo::items(combo);
    QString text = combo->currentText();
    const bool ok = EditCategoryChoices(store, filter, items, text, parent);
    if (ok) {
        // setItems() keeps the text that was in the box, so the chosen text has to be set after
        // it.
        CategoryCombo::setItems(combo, items);
        combo->setEditText(text);
    }
    return ok;
}

void CategoryListDialog::setItems(const QStringList& items)
{
    // The callers' lists may come in any order, but insertSorted() needs a sorted one, so a copy
    // is sorted here.
    QStringList sorted = items;
    CategoryLists::sortCategories(sorted);
    m_categoryList->clear();
    m_categoryList->addItems(sorted);
}

QStringList CategoryListDialog::items() const
{
    return textsOf(m_categoryList);
}

QStringList CategoryListDialog::deletedItems() const
{
    return textsOf(m_deletedList);
}

QStringList CategoryListDialog::selectedItems() const
{
    QStringList out;
    for (int row = 0; row < m_categoryList->count(); ++row)
        if (m_categoryList->item(row)->isSelected())
            out.append(m_categoryList->item(row)->text());
    return out;
}

void CategoryListDialog::selectText(const QString& text)
{
    // items() lists the rows from top to bottom, so an index in it is also the row number. A
    // negative index means no match, and the selection is then left alone.
    const int row = CategoryLists::indexOfText(items(), text);
    if (row >= 0)
        m_categoryList->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
}

int CategoryListDialog::insertSorted(QListWidget* list, const QString& text)
{
    // The position is worked out from the texts before the insertion and is right only if the list
    // is already sorted.
    const int row = CategoryLists::sortedInsertPosition(textsOf(list), text);
    list->insertItem(row, text);
    return row;
}

void CategoryListDialog::addCategory()
{
    const std::optional<QString> text = MessageBoxes::instance().input(
        QStringLiteral("Quick Pick"), QStringLiteral("New Quick Pick"), QString(), false);
    // A cancelled input, an empty name and a name already in the list all end the command without
    // a message. The test for a cancelled input must come first, as the other two read the value.
    if (!text || text->isEmpty() || CategoryLists::containsText(items(), *text))
        return;
    const int row = insertSorted(m_categoryList, *text);
    // Selecting the new row alone makes it the single selection, so pressing OK straight after
    // adding gives this name back as the chosen text.
    m_categoryList->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
    m_categoryList->scrollToItem(m_categoryList->item(row));
    m_categoryList->setFocus();
    m_changed = true;
}

void CategoryListDialog::deleteCategories()
{
    const QStringList selected = selectedItems();
    if (selected.isEmpty()) {
        ErrorBox(QStringLiteral("Select one or more items"));
        return;
    }
    const QString message = CategoryLists::CategoriesInUseMessage(
        selected, [this](const QString& category) { return m_store.IsCategoryInUse(category); });
    // One category in use is enough to stop the whole command; the check covers the full selection
    // before the first row is removed.
    if (!message.isEmpty()) {
        MessageBoxes::instance().show(MessageBoxes::Kind::Error, QStringLiteral("Error"), message);
        return;
    }
    // Goes from the bottom up because removing a row shifts those below it. With rows 1 and 2
    // selected, going down would remove row 1, find the old row 2 in its place and step past it.
    for (int row = m_categoryList->count() - 1; row >= 0; --row) {
        if (!m_categoryList->item(row)->isSelected())
            continue;
        insertSorted(m_deletedList, m_categoryList->item(row)->text());
        // takeItem() gives up the list's ownership, so the item must be deleted here, after its
        // text has been copied.
        delete m_categoryList->takeItem(row);
    }
    m_categoryList->setFocus();
}

void CategoryListDialog::rebuildFromTasks()
{
    if (!YesNoBox(QStringLiteral("Confirm"), CategoryLists::RebuildQuestion(),
                  MessageBoxes::Icon::Question, true))
        return;
    // The current items are passed along so that the additions are worked out against what the
    // list holds now, unsaved changes included. Existing rows are not removed.
    const QStringList added = CategoryLists::RebuildAdditions(m_store.store(), items());
    for (const QString& category : added)
        insertSorted(m_categoryList, category);
    InfoBox(CategoryLists::RebuildMessage(added));
}

void CategoryListDialog::acceptChanges()
{
    // The filter is updated while both lists are still filled. A file error is shown inside the
    // call, and accept() then closes the dialog all the same.
    reportFileErrors(
        [this] { CategoryLists::UpdateFilterList(m_filter, items(), deletedItems()); });
    accept();
}

void CategoryListDialog::cancelChanges()
{
    // Once addCategory() has added a name, Cancel ends as Accepted, so the caller still takes over
    // the list. It must call done() and not reject(), which is overridden to come back here and
    // would recurse without end.
    done(m_changed ? QDialog::Accepted : QDialog::Rejected);
}

void CategoryListDialog::reject()
{
    // Esc and the window's close button count as Cancel.
    cancelChanges();
}

void CategoryListDialog::showEvent(QShowEvent* event)
{
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored, and must not wipe the session's state. The category list is not cleared, as the
    // callers fill it before showing the dialog.
    if (!event->spontaneous()) {
        m_changed = false;
        m_deletedList->clear();
    }
    QDialog::showEvent(event);
}

bool CategoryListDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_categoryList && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Insert) {
            addCategory();
            // Returning true keeps the key from the list widget, which would otherwise handle it
            // as well.
            return true;
        }
        if (key == Qt::Key_Delete) {
            deleteCategories();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
