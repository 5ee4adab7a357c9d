#pragma once

#include <QStyledItemDelegate>

// Paints a cell of the task lists that holds one line of plain text with the style's own item
// background and the text elided into the cell, laid out once; a cell with more (the focus
// frame, an icon, a check box, several lines) is painted by the style as usual. A date change
// repaints the whole day list, so this is most of its time.
class TaskCellDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};
