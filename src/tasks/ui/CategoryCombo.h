#pragma once

#include <QString>
#include <QStringList>

class QComboBox;

// The task editor's category box over the list rules of CategoryLists. The file functions
// throw FileError when the file cannot be written.
namespace CategoryCombo {

QStringList items(const QComboBox* combo);
// Replaces the box's list and keeps the text typed in it.
void setItems(QComboBox* combo, const QStringList& items);

void FillCombo(QComboBox* combo, const QString& path);
bool UpdateComboBox(QComboBox* combo, const QString& path);
void SaveCombo(const QComboBox* combo, const QString& path);

} // namespace CategoryCombo
