#include "platform/MessageBoxes.h"
#include "store/CategoryFile.h"
#include "store/CategoryLists.h"
#include "store/FilterState.h"
#include "store/StoreTables.h"
#include "store/TaskStore.h"
#include "support/FindControl.h"
#include "support/TestEnvironment.h"
#include "tasks/ui/CategoryListDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace {

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened gives a marker, which keeps it apart from an empty file.
    // Comparing raw bytes also checks line ends and order.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void selectTexts(QListWidget* list, const QStringList& texts)
{
    // A selection made by the dialog itself has to go first, such as the item just added;
    // otherwise it would be deleted along with the given ones.
    list->clearSelection();
    for (int row = 0; row < list->count(); ++row)
        if (texts.contains(list->item(row)->text()))
            list->item(row)->setSelected(true);
}

// Runs the action on the modal dialog as soon as its event loop runs; a dialog that a failed
// check left open is closed so that the test ends.
void onModalDialog(const std::function<void(CategoryListDialog*)>& action)
{
    // The timer fires inside the dialog's event loop, after this function has returned, so the
    // action is copied. Whatever the action captures by reference must live until the blocking
    // command returns.
    QTimer::singleShot(0, [action] {
        auto* dialog = qobject_cast<CategoryListDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        action(dialog);
        // A failed QVERIFY in the action leaves only the action, so the dialog may still be open
        // here. Naming QDialog::done skips any override, and -1 is neither Accepted nor Rejected.
        if (dialog->isVisible())
            dialog->QDialog::done(-1);
    });
}

} // namespace

class tst_CategoryListDialog final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void controls();
    void add();
    void deleteFreeCategories();
    void deleteWithoutSelection();
    void deleteInUseKeepsItems();
    void rebuild();
    void result_data();
    void result();
    void categoriesCommand();
    void categoriesCommandAddThenCancel();
    void editorButton_data();
    void editorButton();

private:
    std::unique_ptr<CategoryListDialog> makeDialog(const QStringList& items);
    RecordingMessageBoxes& boxes() { return m_env->boxes(); }

    std::optional<TestEnvironment> m_env;
    FilterState m_filter;
    std::unique_ptr<TaskStore> m_store;
};

void tst_CategoryListDialog::init()
{
    m_env.emplace();
    QVERIFY(m_env->isValid());

    // Reset before the store is built on it, so that no category or tick of the test before
    // remains.
    m_filter = FilterState();
    m_store = std::make_unique<TaskStore>(m_filter);
    // "Work" is used by a completed dated task, "Todo" only by a to-do task.
    GridTable& store = m_store->store();
    store.setRowCount(3);
    store.setRow(1, {"39083.101", "9:00", "Work", "Report", "Yes", "No"});
    store.setRow(2, {"39084.101", "10:00", "", "No category", "No", "No"});
    m_store->nonday().setRow(1, {"Todo", "Buy milk", "No"});
}

void tst_CategoryListDialog::cleanup()
{
    // Undoes init() in reverse order, so the store goes while its environment still exists.
    m_store.reset();
    m_env.reset();
}

std::unique_ptr<CategoryListDialog> tst_CategoryListDialog::makeDialog(const QStringList& items)
{
    // The dialog is given the test's own store and filter, so it should be gone before cleanup()
    // runs; the tests see to that by holding it in a local unique_ptr.
    auto dialog = std::make_unique<CategoryListDialog>(*m_store, m_filter);
    dialog->setItems(items);
    dialog->show();
    return dialog;
}

void tst_CategoryListDialog::controls()
{
    CategoryListDialog dialog(*m_store, m_filter);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Edit Combo Box"));
    for (const char* name :
         {"ListBox1", "lbDelete", "btAdd", "btDelete", "btRebuild", "btOK", "btCancel"})
        QVERIFY2(dialog.findChild<QWidget*>(QLatin1String(name)), name);
    QCOMPARE(findControl<QPushButton>(dialog, "btAdd")->text(), QStringLiteral("&Add"));
    QCOMPARE(findControl<QPushButton>(dialog, "btAdd")->toolTip(),
             QStringLiteral("Press INS to add a new one'"));
    QCOMPARE(findControl<QPushButton>(dialog, "btDelete")->toolTip(),
             QStringLiteral("Press DEL to delete"));
    QCOMPARE(findControl<QPushButton>(dialog, "btRebuild")->toolTip(),
             QStringLiteral("Rebuild category list from existing categories"));
    QVERIFY(findControl<QPushButton>(dialog, "btOK")->isDefault());
    QCOMPARE(findControl<QListWidget>(dialog, "ListBox1")->selectionMode(),
             QAbstractItemView::ExtendedSelection);
    // A child of a hidden window is never visible, so without show() the next check would pass for
    // any state of lbDelete.
    dialog.show();
    QVERIFY(!findControl<QListWidget>(dialog, "lbDelete")->isVisible());
}

void tst_CategoryListDialog::add()
{
    auto dialog = makeDialog({"work", "Home"});
    // The list is sorted without regard to case: "work" comes after "Home" here, and "art" comes
    // before "Garden" further down.
    QCOMPARE(dialog->items(), (QStringList{"Home", "work"}));

    boxes().setNextInput(QStringLiteral("Garden"));
    findControl<QPushButton>(*dialog, "btAdd")->click();
    QCOMPARE(boxes().log(), QStringList{"Input: Quick Pick | New Quick Pick"});
    QCOMPARE(dialog->items(), (QStringList{"Garden", "Home", "work"}));
    QCOMPARE(dialog->selectedItems(), QStringList{"Garden"});
    QVERIFY(dialog->changed());

    // Existing (other case), empty and cancelled inputs are ignored; Ins also adds.
    boxes().setNextInput(QStringLiteral("WORK"));
    boxes().setNextInput(QString());
    boxes().setNextInput(std::nullopt);
    boxes().setNextInput(QStringLiteral("art"));
    // The three clicks use up the first three queued inputs, which leaves "art" for the Insert
    // key.
    for (int i = 0; i < 3; ++i)
        findControl<QPushButton>(*dialog, "btAdd")->click();
    QCOMPARE(dialog->items(), (QStringList{"Garden", "Home", "work"}));
    QTest::keyClick(findControl<QListWidget>(*dialog, "ListBox1"), Qt::Key_Insert);
    QCOMPARE(dialog->items(), (QStringList{"art", "Garden", "Home", "work"}));
    QCOMPARE(dialog->selectedItems(), QStringList{"art"});
    // Five prompts in all: one for "Garden", three whose input was ignored and one for "art". An
    // ignored input raises no message of its own.
    QCOMPARE(boxes().log().size(), 5);
}

void tst_CategoryListDialog::deleteFreeCategories()
{
    auto dialog = makeDialog({"Home", "Todo", "Work"});
    selectTexts(findControl<QListWidget>(*dialog, "ListBox1"), {"Home", "Todo"});
    QTest::keyClick(findControl<QListWidget>(*dialog, "ListBox1"), Qt::Key_Delete);
    QVERIFY(boxes().log().isEmpty());
    QCOMPARE(dialog->items(), QStringList{"Work"});
    QCOMPARE(dialog->deletedItems(), (QStringList{"Home", "Todo"}));
    // Add sets changed(), but a deletion does not, nor does a rebuild, as rebuild() shows. The
    // Cancel rows in result_data() follow the same split between adding and deleting.
    QVERIFY(!dialog->changed());
}

void tst_CategoryListDialog::deleteWithoutSelection()
{
    auto dialog = makeDialog({"Home", "Work"});
    findControl<QListWidget>(*dialog, "ListBox1")->clearSelection();
    findControl<QPushButton>(*dialog, "btDelete")->click();
    QCOMPARE(boxes().log(), QStringList{"Error: Select one or more items"});
    QCOMPARE(m_env->sound().log().size(), 1);
    QCOMPARE(dialog->items(), (QStringList{"Home", "Work"}));
}

void tst_CategoryListDialog::deleteInUseKeepsItems()
{
    auto dialog = makeDialog({"Home", "Todo", "work"});
    selectTexts(findControl<QListWidget>(*dialog, "ListBox1"), {"Home", "work"});
    findControl<QPushButton>(*dialog, "btDelete")->click();
    // "work" matches the stored "Work" regardless of case, and a completed task counts as use. One
    // blocked name stops the whole deletion, so "Home" stays too and is merely named as free.
    QCOMPARE(boxes().log(),
             QStringList{"Error: The following category: \"work\" is in use and cannot be "
                         "deleted. \r\rThe following category may be deleted: \"Home\". Try "
                         "reselecting."});
    QVERIFY(m_env->sound().log().isEmpty());
    QCOMPARE(dialog->items(), (QStringList{"Home", "Todo", "work"}));
    QVERIFY(dialog->deletedItems().isEmpty());
}

void tst_CategoryListDialog::rebuild()
{
    auto dialog = makeDialog({"Home"});
    boxes().setNextAnswer(MessageBoxes::Answer::No);
    findControl<QPushButton>(*dialog, "btRebuild")->click();
    QCOMPARE(dialog->items(), QStringList{"Home"});

    // The category enters the store while the dialog is open, so finding it shows that a rebuild
    // reads the current rows.
    m_store->store().setRow(2, {"39084.101", "10:00", "Art", "Drawing", "No", "No"});
    boxes().setNextAnswer(MessageBoxes::Answer::Yes);
    findControl<QPushButton>(*dialog, "btRebuild")->click();
    QCOMPARE(dialog->items(), (QStringList{"Art", "Home", "Work"}));
    QVERIFY(!dialog->changed());
    QCOMPARE(boxes().texts().constLast(),
             QStringLiteral("The following categories were added: \" Work, Art\"."));

    boxes().setNextAnswer(MessageBoxes::Answer::Yes);
    findControl<QPushButton>(*dialog, "btRebuild")->click();
    QCOMPARE(boxes().texts().constLast(), QStringLiteral("No existing categories were added."));
    // One question for the No, then a question and a report for each Yes: 1 + 2 + 2.
    QCOMPARE(boxes().log().size(), 5);
    QVERIFY(boxes().log().constFirst().startsWith(
        QStringLiteral("Question: Confirm | This will rebuild the list")));
}

void tst_CategoryListDialog::result_data()
{
    QTest::addColumn<QString>("actions");
    QTest::addColumn<int>("result");
    QTest::addColumn<QByteArray>("listFile");

    const QByteArray none("<missing>");
    QTest::newRow("cancel") << "cancel" << int(QDialog::Rejected) << none;
    QTest::newRow("escape") << "escape" << int(QDialog::Rejected) << none;
    // After an addition even Cancel gives Accepted, though the dialog writes no file; after a
    // deletion alone it gives Rejected.
    QTest::newRow("add, cancel") << "add cancel" << int(QDialog::Accepted) << none;
    QTest::newRow("delete, cancel") << "delete cancel" << int(QDialog::Rejected) << none;
    QTest::newRow("ok") << "ok" << int(QDialog::Accepted) << QByteArray("Home\r\nTodo\r\n");
    QTest::newRow("add, delete, ok")
        << "add delete ok" << int(QDialog::Accepted) << QByteArray("Todo\r\nGarden\r\n");
    QTest::newRow("double-click") << "double" << int(QDialog::Accepted)
                                  << QByteArray("Home\r\nTodo\r\n");
}

void tst_CategoryListDialog::result()
{
    QFETCH(QString, actions);
    QFETCH(int, result);
    QFETCH(QByteArray, listFile);
    // Both categories start ticked and a new one joins ticked, which is why the ticked file can be
    // compared with the same bytes as the list file below.
    m_filter.setCategories({{QStringLiteral("Home"), true}, {QStringLiteral("Todo"), true}});

    auto dialog = makeDialog({"Home", "Todo"});
    // -1 matches neither expected result, so a dialog that never finished fails the comparison.
    int finished = -1;
    connect(dialog.get(), &QDialog::finished, this, [&](int r) { finished = r; });
    for (const QString& action : actions.split(QLatin1Char(' '))) {
        if (action == QLatin1String("add")) {
            boxes().setNextInput(QStringLiteral("Garden"));
            findControl<QPushButton>(*dialog, "btAdd")->click();
        } else if (action == QLatin1String("delete")) {
            selectTexts(findControl<QListWidget>(*dialog, "ListBox1"), {"Home"});
            findControl<QPushButton>(*dialog, "btDelete")->click();
        } else if (action == QLatin1String("cancel")) {
            findControl<QPushButton>(*dialog, "btCancel")->click();
        } else if (action == QLatin1String("escape")) {
            QTest::keyClick(findControl<QListWidget>(*dialog, "ListBox1"), Qt::Key_Escape);
        } else if (action == QLatin1String("ok")) {
            findControl<QPushButton>(*dialog, "btOK")->click();
        } else if (action == QLatin1String("double")) {
            QListWidgetItem* item = findControl<QListWidget>(*dialog, "ListBox1")->item(0);
            Q_EMIT findControl<QListWidget>(*dialog, "ListBox1")->itemDoubleClicked(item);
        }
    }
    QCOMPARE(finished, result);
    QCOMPARE(fileBytes(CategoryFile::listPath()), listFile);
    // Only OK merges into the filter and writes the ticked list.
    QCOMPARE(QFile::exists(CategoryFile::tickedPath()), listFile != "<missing>");
    if (listFile != "<missing>")
        QCOMPARE(fileBytes(CategoryFile::tickedPath()), listFile);
}

void tst_CategoryListDialog::categoriesCommand()
{
    QFile file(CategoryFile::listPath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("Work\r\nHome\r\nTodo\r\n");
    file.close();
    QFile ticked(CategoryFile::tickedPath());
    QVERIFY(ticked.open(QIODevice::WriteOnly));
    ticked.write("Work\r\n");
    ticked.close();
    // Both files must be closed by now, or buffered bytes might not be on disk when the filter
    // loads them.
    CategoryLists::LoadUpFilterLists(m_filter);

    onModalDialog([this](CategoryListDialog* dialog) {
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Edit Category Choices"));
        QCOMPARE(dialog->items(), (QStringList{"Home", "Todo", "Work"}));
        boxes().setNextInput(QStringLiteral("Garden"));
        findControl<QPushButton>(*dialog, "btAdd")->click();
        selectTexts(findControl<QListWidget>(*dialog, "ListBox1"), {"Todo"});
        findControl<QPushButton>(*dialog, "btDelete")->click();
        findControl<QPushButton>(*dialog, "btOK")->click();
    });
    QVERIFY(CategoryListDialog::EditCategories(*m_store, m_filter));

    // The list file has the dialog's sorted order, while the ticked file keeps the filter's:
    // "Work" was there and "Garden" was appended. "Home" was not ticked before and remains so.
    QCOMPARE(fileBytes(CategoryFile::listPath()), QByteArray("Garden\r\nHome\r\nWork\r\n"));
    QCOMPARE(fileBytes(CategoryFile::tickedPath()), QByteArray("Work\r\nGarden\r\n"));
    QVERIFY(m_filter.indexOf(QStringLiteral("Todo")) < 0);
    QVERIFY(boxes().texts().filter(QStringLiteral("Error")).isEmpty());
}

void tst_CategoryListDialog::categoriesCommandAddThenCancel()
{
    onModalDialog([this](CategoryListDialog* dialog) {
        QVERIFY(dialog->items().isEmpty());
        boxes().setNextInput(QStringLiteral("Garden"));
        findControl<QPushButton>(*dialog, "btAdd")->click();
        findControl<QPushButton>(*dialog, "btCancel")->click();
    });
    // The addition turns Cancel into a true result, and the list is saved with "Garden" in it. The
    // filter does not learn of the new category until a later load or OK.
    QVERIFY(CategoryListDialog::EditCategories(*m_store, m_filter));
    QCOMPARE(fileBytes(CategoryFile::listPath()), QByteArray("Garden\r\n"));
    QVERIFY(!QFile::exists(CategoryFile::tickedPath()));
    QVERIFY(m_filter.categories().isEmpty());
}

void tst_CategoryListDialog::editorButton_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("added");
    QTest::addColumn<bool>("pressOk");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("items");

    // On OK the box takes the selected item: typed "work" selects "Work", and an added item
    // becomes the selection in its place. With nothing selected, the typed text stays.
    QTest::newRow("typed category selected, OK")
        << "work" << QString() << true << true << "Work" << QStringList{"Home", "Work"};
    QTest::newRow("new item, OK") << "work"
                                  << "Garden" << true << true << "Garden"
                                  << QStringList{"Garden", "Home", "Work"};
    // Cancel leaves the box's items in their own order; after OK they are sorted.
    QTest::newRow("cancel keeps the box")
        << "work" << QString() << false << false << "work" << QStringList{"Work", "Home"};
    QTest::newRow("unlisted text, OK")
        << "Misc" << QString() << true << true << "Misc" << QStringList{"Home", "Work"};
}

void tst_CategoryListDialog::editorButton()
{
    QFETCH(QString, typed);
    QFETCH(QString, added);
    QFETCH(bool, pressOk);
    QFETCH(bool, accepted);
    QFETCH(QString, text);
    QFETCH(QStringList, items);

    QComboBox combo;
    // The box must be editable to hold text that is not among its items, as the "Misc" row needs.
    combo.setEditable(true);
    combo.addItems({"Work", "Home"});
    combo.setEditText(typed);

    onModalDialog([&](CategoryListDialog* dialog) {
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Edit Category Choices"));
        // The dialog opens with the item selected that matches the typed text regardless of case,
        // or with none.
        QCOMPARE(dialog->selectedItems(),
                 typed == QLatin1String("work") ? QStringList{"Work"} : QStringList{});
        if (!added.isEmpty()) {
            boxes().setNextInput(added);
            findControl<QPushButton>(*dialog, "btAdd")->click();
        }
        (pressOk ? findControl<QPushButton>(*dialog, "btOK")
                 : findControl<QPushButton>(*dialog, "btCancel"))
            ->click();
    });
    QCOMPARE(CategoryListDialog::EditCategoryChoices(*m_store, m_filter, &combo), accepted);

    QCOMPARE(combo.currentText(), text);
    QStringList comboItems;
    for (int i = 0; i < combo.count(); ++i)
        comboItems.append(combo.itemText(i));
    QCOMPARE(comboItems, items);
    // The box's list is saved whatever the dialog returned.
    QCOMPARE(CategoryFile::readOrEmpty(CategoryFile::listPath()), items);
}

QTEST_MAIN(tst_CategoryListDialog)
#include "tst_CategoryListDialog.moc"
