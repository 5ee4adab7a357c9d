#pragma once

#include <QStyledItemDelegate>

// Draws an item's text with its TABs expanded to tab stops every `dialogUnits` horizontal
// dialog units (a quarter of the font's average character width each).
class TabStopDelegate final : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit TabStopDelegate(int dialogUnits, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    // The x offsets of the text's TAB-separated fields.
    QList<int> fieldOffsets(const QStringList& fields, const QFontMetrics& metrics) const;

    int m_dialogUnits;
};
