/*
 * Paints item text as fields aligned at tab stops. paint() and sizeHint() both split the text at
 * its TABs and take the start of each field from fieldOffsets(), so the width reported to the view
 * agrees with what is drawn.
 */
#include "widgets/TabStopDelegate.h"

#include <QApplication>
#include <QPainter>

#include <algorithm>

TabStopDelegate::TabStopDelegate(int dialogUnits, QObject* parent)
    : QStyledItemDelegate(parent), m_dialogUnits(dialogUnits)
{}

QList<int> TabStopDelegate::fieldOffsets(const QStringList& fields,
                                         const QFontMetrics& metrics) const
{
    // With 40 dialog units and an average character 6 pixels wide, stops lie 60 pixels apart. The
    // minimum of 1 keeps the division below from dividing by zero.
    const int stop = std::max(1, m_dialogUnits * metrics.averageCharWidth() / 4);
    QList<int> offsets;
    int x = 0;
    for (const QString& field : fields) {
        offsets.append(x);
        x += metrics.horizontalAdvance(field);
        // Moves on to the next stop even from a position exactly on one: with stops every 60
        // pixels, a field ending at 45 leads to 60 and one ending at 60 leads to 120.
        x = (x / stop + 1) * stop;
    }
    return offsets;
}

void TabStopDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const
{
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    const QStringList fields = opt.text.split(QLatin1Char('\t'));
    // With the text emptied, the style draws just the background, selection and icon; the fields
    // are drawn over them afterwards.
    opt.text.clear();
    const QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);

    const QRect area = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, opt.widget);
    const QPalette::ColorGroup group =
        opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    const QPalette::ColorRole role =
        opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text;
    painter->save();
    painter->setFont(opt.font);
    painter->setPen(opt.palette.color(group, role));
    const QList<int> offsets = fieldOffsets(fields, opt.fontMetrics);
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const QRect cell = area.adjusted(offsets.at(i) + 2, 0, 0, 0);
        painter->drawText(cell, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                          fields.at(i));
    }
    painter->restore();
}

QSize TabStopDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    const QStringList fields = opt.text.split(QLatin1Char('\t'));
    const QList<int> offsets = fieldOffsets(fields, opt.fontMetrics);
    // Splitting an empty text still yields one empty field, so last() is valid. Two of the 8 extra
    // pixels cover the inset paint() gives each field.
    const int width = offsets.last() + opt.fontMetrics.horizontalAdvance(fields.last()) + 8;
    return {width, QStyledItemDelegate::sizeHint(option, index).height()};
}
