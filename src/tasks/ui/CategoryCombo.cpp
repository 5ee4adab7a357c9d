/*
 * Applies the list functions of CategoryLists to a combo box: the items are copied out, changed
 * there and put back through setItems.
 */
#include "tasks/ui/CategoryCombo.h"

#include "store/CategoryLists.h"

#include <QComboBox>

namespace CategoryCombo {

QStringList items(const QComboBox* combo)
{
    QStringList out;
    out.reserve(combo->count());
    for (int i = 0; i < combo->count(); ++i)
        out.append(combo->itemText(i));
    return out;
}

void setItems(QComboBox* combo, const QStringList& items)
{
    // The text is taken first because clear() also empties the edit field. Filling an empty box
    // selects its first item, so the index is reset before the text returns.
    const QString text = combo->currentText();
    combo->clear();
    combo->addItems(items);
    combo->setCurrentIndex(-1);
    combo->setEditText(text);
}

void FillCombo(QComboBox* combo, const QString& path)
{
    QStringList list = items(combo);
    CategoryLists::FillCombo(list, path);
    setItems(combo, list);
}

bool UpdateComboBox(QComboBox* combo, const QString& path)
{
    QStringList list = items(combo);
    // On false the box is not rebuilt.
    if (!CategoryLists::UpdateComboBox(list, combo->currentText(), path))
        return false;
    setItems(combo, list);
    return true;
}

void SaveCombo(const QComboBox* combo, const QString& path)
{
    CategoryLists::SaveCombo(items(combo), path);
}

} // namespace CategoryCombo
