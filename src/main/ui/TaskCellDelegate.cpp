/*
 * Paints simple one-line text cells directly and leaves the others to the standard delegate. The
 * direct path draws the style's item background, then the text from a single layout, which is
 * rebuilt only when the text is too wide.
 */
#include "main/ui/TaskCellDelegate.h"

#include <QApplication>
#include <QPainter>
#include <QTextLayout>

namespace {

// One line of the width, as the style lays out the text of an item.
void layOut(QTextLayout& layout, int width)
{
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, 0));
    }
    layout.endLayout();
}

} // namespace

void TaskCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const
{
    // A copy, because initStyleOption() fills in the text, font and state of the index. The
    // standard delegate below gets the untouched option and does this itself.
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    // Icons, check boxes, the focus frame and line breaks are not drawn by the direct path, so one
    // of them is enough to fall back.
    const bool plain =
        !(opt.features &
          (QStyleOptionViewItem::HasDecoration | QStyleOptionViewItem::HasCheckIndicator)) &&
        !(opt.state & QStyle::State_HasFocus) && !opt.text.contains(QChar::LineSeparator) &&
        !opt.text.contains(QLatin1Char('\n'));
    if (!plain) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const QWidget* widget = opt.widget;
    const QStyle* style = widget ? widget->style() : QApplication::style();
    // The view's painter also serves other cells, so the clip and the pen set here must be undone
    // at the end.
    painter->save();
    painter->setClipRect(opt.rect);
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, widget);
    // The style's text margin: the focus frame's, plus one pixel.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    // With a margin of 3, a cell 100 pixels wide leaves 94 for the text.
    const QRect textRect = opt.rect.adjusted(margin, 0, -margin, 0);
    const QPalette::ColorGroup group = !(opt.state & QStyle::State_Enabled) ? QPalette::Disabled
                                       : (opt.state & QStyle::State_Active) ? QPalette::Normal
                                                                            : QPalette::Inactive;
    painter->setPen(opt.palette.color(
        group, (opt.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text));
    // Laid out once: a text that fits is drawn from that layout; a longer one is elided first.
    QTextOption textOption;
    // Keeps the text on one line even when it is wider than the cell, so its full width can be
    // measured below.
    textOption.setWrapMode(QTextOption::ManualWrap);
    textOption.setTextDirection(opt.direction);
    textOption.setAlignment(QStyle::visualAlignment(opt.direction, opt.displayAlignment));
    QTextLayout layout(opt.text, opt.font);
    layout.setTextOption(textOption);
    layOut(layout, textRect.width());
    if (layout.lineAt(0).naturalTextWidth() > textRect.width()) {
        layout.setText(
            QFontMetrics(opt.font).elidedText(opt.text, opt.textElideMode, textRect.width()));
        // New text discards the old lines, so the layout has to be made again before it is
        // measured or drawn.
        layOut(layout, textRect.width());
    }
    const QSize size = layout.boundingRect().size().toSize();
    // Only the vertical place is found here, as the layout has already aligned the text across the
    // width. Centred text 14 high in a cell 20 high starts 3 pixels down.
    const QRect placed =
        QStyle::alignedRect(Qt::LayoutDirectionAuto, opt.displayAlignment & Qt::AlignVertical_Mask,
                            QSize(textRect.width(), size.height()), textRect);
    layout.draw(painter, QPointF(textRect.x(), placed.top()));
    painter->restore();
}
