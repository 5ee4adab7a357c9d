/*
 * Shows one task table as a list and turns clicks, focus changes and mouse drags into sorting,
 * highlighting and row drops. Cells come from the GridTableModel through a proxy that adds the
 * strike-out font; view row 0 stands for table row 1, and drags carry table rows. A left press
 * records the row, a long enough move starts a drag with the list's kind and row number, and the
 * list it is dropped on decodes these and emits rowDropped. The grid moves no task itself; that is
 * left to the receiver of the signal.
 */
#include "main/ui/TaskGrid.h"

#include "main/TaskListSort.h"
#include "main/ui/TaskCellDelegate.h"
#include "store/GridTable.h"
#include "store/StoreTables.h"
#include "widgets/GridTableModel.h"
#include "widgets/MonthCalendar.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QFont>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>
#include <array>

namespace {

constexpr int NoWidth = 0;
// Column widths at 96 pixels per inch; the What column's width is computed.
constexpr std::array<int, DayColumn::Count> DayWidths{62, 78, NoWidth, 46, 46};
constexpr std::array<int, TodoColumn::Count> TodoWidths{84, NoWidth, 54};

QString mimeFormat()
{
    return QString(MonthCalendar::TaskRowMimeType);
}

// Draws the rows of done tasks struck out while the grid asks for it.
class StrikeOutProxy final : public QIdentityProxyModel
{
public:
    StrikeOutProxy(TaskGrid& grid, int doneColumn)
        : QIdentityProxyModel(&grid), m_grid(grid), m_doneColumn(doneColumn)
    {}

    QVariant data(const QModelIndex& index, int role) const override
    {
        // The flag and the table are read whenever a font is asked for, so the proxy holds no copy
        // that could go stale.
        if (role == Qt::FontRole && index.isValid() && m_grid.strikeOutDone() &&
            m_grid.table().cell(m_doneColumn, index.row() + 1) == QLatin1String("Yes")) {
            // Only the strike-out is set: the view's own font gives the rest.
            QFont font;
            font.setStrikeOut(true);
            return font;
        }
        return QIdentityProxyModel::data(index, role);
    }

private:
    const TaskGrid& m_grid;
    int m_doneColumn;
};

} // namespace

TaskGrid::TaskGrid(Kind kind, GridTableModel* model, QWidget* parent)
    : QTableView(parent), m_kind(kind), m_model(model),
      m_sortColumn(kind == Kind::Day ? static_cast<int>(DayColumn::Time) : -1)
{
    setObjectName(kind == Kind::Day ? QStringLiteral("gridDay") : QStringLiteral("gridNonday"));
    m_proxy = new StrikeOutProxy(*this, doneColumn());
    // gridModel hands out the source model, while the view's own indexes belong to the proxy. Both
    // count rows alike, so row numbers may pass between them but indexes may not.
    m_proxy->setSourceModel(model);
    setModel(m_proxy);
    setItemDelegate(new TaskCellDelegate(this));

    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAlternatingRowColors(true);
    setWordWrap(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAcceptDrops(true);
    verticalHeader()->hide();
    // A row is the font's height plus 6 pixels, but at least 20: a font 13 pixels high gives 20,
    // one of 16 gives 22.
    verticalHeader()->setDefaultSectionSize(std::max(fontMetrics().height() + 6, 20));
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(true);
    // The What column takes the spare width, not the last one, so the header must not stretch its
    // last section.
    horizontalHeader()->setStretchLastSection(false);
    // This sets the palette before the first paint; the false in m_highlighted alone would leave
    // the usual selection colours in place.
    setSelectionHighlighted(false);

    connect(horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { sortList(column); });
    // More rows than fit take room for the scroll bar from the What column.
    connect(m_proxy, &QAbstractItemModel::modelReset, this, [this] { updateColumnWidths(); });
    connect(m_proxy, &QAbstractItemModel::rowsInserted, this, [this] { updateColumnWidths(); });
    connect(m_proxy, &QAbstractItemModel::rowsRemoved, this, [this] { updateColumnWidths(); });
    updateColumnWidths();
}

GridTable& TaskGrid::table() const
{
    return m_model->table();
}

int TaskGrid::notesColumn() const
{
    return m_kind == Kind::Day ? static_cast<int>(DayColumn::Notes)
                               : static_cast<int>(TodoColumn::Notes);
}

int TaskGrid::doneColumn() const
{
    return m_kind == Kind::Day ? static_cast<int>(DayColumn::Done)
                               : static_cast<int>(TodoColumn::Done);
}

int TaskGrid::scaled(int width96) const
{
    // Adding 48, half of 96, rounds to the nearest pixel: at 120 pixels per inch a width of 62
    // would be 77.5 and becomes (7440 + 48) / 96 = 78.
    return (width96 * logicalDpiX() + 48) / 96;
}

// The fixed columns get their scaled widths and the notes column the rest. For a day list 500
// pixels wide at 96 pixels per inch with a frame of 1, the others take 62 + 78 + 46 + 46 = 232,
// which leaves 500 - 232 - 1 - 5 = 262.
void TaskGrid::updateColumnWidths()
{
    QHeaderView* header = horizontalHeader();
    const int columns = m_proxy->columnCount();
    int others = 0;
    for (int c = 0; c < columns; ++c) {
        if (c == notesColumn())
            continue;
        // Columns beyond the list of widths get 0, so the arrays are not read past their end.
        const int width96 = m_kind == Kind::Day ? (c < DayColumn::Count ? DayWidths[c] : 0)
                                                : (c < TodoColumn::Count ? TodoWidths[c] : 0);
        const int width = scaled(width96);
        header->resizeSection(c, width);
        others += width;
    }
    int notes = width() - others - frameWidth() - 5;
    const int headerHeight = header->isHidden() ? 0 : header->sizeHint().height();
    const int shown = height() - 2 * frameWidth() - headerHeight;
    // The need for a scroll bar is worked out from the row heights and not from the bar itself, so
    // it does not matter whether the view has laid out its bars yet: 20 rows of 22 pixels are 440
    // and need one in 400.
    if (m_proxy->rowCount() * verticalHeader()->defaultSectionSize() > shown)
        notes -= style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    // In a narrow view the rest can be negative; the header's minimum size is the lower limit.
    if (notesColumn() < columns)
        header->resizeSection(notesColumn(), std::max(notes, header->minimumSectionSize()));
}

void TaskGrid::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    updateColumnWidths();
}

void TaskGrid::setStrikeOutDone(bool on)
{
    if (m_strikeOut == on)
        return;
    m_strikeOut = on;
    // Painting again is enough, because the proxy looks at the flag for each font and no cell has
    // changed.
    viewport()->update();
}

void TaskGrid::sortList(int column)
{
    if (column < 0 || column >= table().columnCount())
        return;
    // The row number is kept through the sort, not the task: if view row 2 was selected, it is
    // selected again and may hold another task. The selection is set after the refresh, once the
    // new row count is known.
    const int current = currentIndex().isValid() ? currentIndex().row() : -1;
    SortTaskList(table(), column, m_kind == Kind::Day && column == DayColumn::Time);
    // Set before sorted is emitted, so a receiver that asks for sortColumn gets the new column.
    m_sortColumn = column;
    m_model->refresh();
    if (current >= 0 && current < m_proxy->rowCount())
        selectRow(current);
    Q_EMIT sorted(column);
}

void TaskGrid::setSelectionHighlighted(bool on)
{
    m_highlighted = on;
    // The colours come from the application's palette, since the grid's own already holds what an
    // earlier call put there. Switched off, the selection gets Base and Text and looks like
    // ordinary cells. Switched on, the inactive group gets the active colours too, so the row
    // keeps its look while another window is active.
    const QPalette system = QApplication::palette(this);
    QPalette colours = palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        colours.setColor(group, QPalette::Highlight,
                         on ? system.color(QPalette::Active, QPalette::Highlight)
                            : system.color(group, QPalette::Base));
        colours.setColor(group, QPalette::HighlightedText,
                         on ? system.color(QPalette::Active, QPalette::HighlightedText)
                            : system.color(group, QPalette::Text));
    }
    setPalette(colours);
}

void TaskGrid::focusInEvent(QFocusEvent* event)
{
    // Only gaining the focus is handled: a list that loses it to some other widget stays
    // highlighted until its partner takes over.
    QTableView::focusInEvent(event);
    setSelectionHighlighted(true);
    Q_EMIT highlightTaken();
}

void TaskGrid::shareHighlight(TaskGrid* first, TaskGrid* second)
{
    const auto switchOff = [](TaskGrid* grid) {
        return [grid] {
            if (grid->selectionHighlighted())
                grid->setSelectionHighlighted(false);
        };
    };
    // setSelectionHighlighted emits no highlightTaken, so these two connections cannot call each
    // other in a loop.
    connect(first, &TaskGrid::highlightTaken, second, switchOff(second));
    connect(second, &TaskGrid::highlightTaken, first, switchOff(first));
}

void TaskGrid::mousePressEvent(QMouseEvent* event)
{
    // An earlier press is forgotten first, so a press with another button or on empty space leaves
    // no drag pending.
    m_pressRow = -1;
    if (event->button() == Qt::LeftButton) {
        const QModelIndex index = indexAt(event->position().toPoint());
        if (index.isValid()) {
            m_pressRow = index.row() + 1;
            m_pressPos = event->position().toPoint();
        }
    }
    QTableView::mousePressEvent(event);
}

void TaskGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press of a double click starts no drag, even if the mouse moves before the
    // release.
    m_pressRow = -1;
    QTableView::mouseDoubleClickEvent(event);
}

void TaskGrid::mouseMoveEvent(QMouseEvent* event)
{
    // The distance is the sum of both directions: with a threshold of 10, 6 pixels across and 4
    // down start the drag. The pending row is cleared before the drag starts, so one press starts
    // at most one drag.
    if (m_pressRow > 0 && (event->buttons() & Qt::LeftButton) &&
        (event->position().toPoint() - m_pressPos).manhattanLength() >=
            QApplication::startDragDistance()) {
        const int row = m_pressRow;
        m_pressRow = -1;
        startRowDrag(row);
        return;
    }
    QTableView::mouseMoveEvent(event);
}

void TaskGrid::mouseReleaseEvent(QMouseEvent* event)
{
    m_pressRow = -1;
    QTableView::mouseReleaseEvent(event);
}

void TaskGrid::startRowDrag(int row)
{
    auto* drag = new QDrag(this);
    drag->setMimeData(createRowMimeData(m_kind, row));
    // The picture runs from the row's first cell to its last, cut to the visible area. The hot
    // spot is the press position within it, so the picture stays where it was grabbed. A row out
    // of sight is dragged without a picture.
    const QRect rect = (visualRect(m_proxy->index(row - 1, 0)) |
                        visualRect(m_proxy->index(row - 1, m_proxy->columnCount() - 1))) &
                       viewport()->rect();
    if (!rect.isEmpty()) {
        drag->setPixmap(viewport()->grab(rect));
        drag->setHotSpot(m_pressPos - rect.topLeft());
    }
    // exec returns when the drag has ended, so isDragging is true for its whole length, also while
    // a grid receives the drop.
    m_dragging = true;
    drag->exec(Qt::MoveAction);
    m_dragging = false;
    // The button was released inside the drag: no selection by mouse is in progress.
    setState(NoState);
}

QMimeData* TaskGrid::createRowMimeData(Kind kind, int row)
{
    auto* data = new QMimeData;
    const QByteArray list =
        kind == Kind::Day ? QByteArrayLiteral("day") : QByteArrayLiteral("todo");
    // Row 3 of the day list is carried as "day 3". decodeRowMimeData reads this form, so the two
    // must change together.
    data->setData(mimeFormat(), list + ' ' + QByteArray::number(row));
    return data;
}

std::optional<TaskGrid::DraggedRow> TaskGrid::decodeRowMimeData(const QMimeData* data)
{
    if (!data || !data->hasFormat(mimeFormat()))
        return std::nullopt;
    const QList<QByteArray> parts = data->data(mimeFormat()).split(' ');
    if (parts.size() != 2)
        return std::nullopt;
    DraggedRow dragged;
    if (parts.at(0) == "day")
        dragged.kind = Kind::Day;
    else if (parts.at(0) == "todo")
        dragged.kind = Kind::Todo;
    else
        return std::nullopt;
    bool ok = false;
    dragged.row = parts.at(1).toInt(&ok);
    if (!ok || dragged.row < 1)
        return std::nullopt;
    return dragged;
}

bool TaskGrid::acceptsDrag(const QDropEvent* event) const
{
    // The source is null for a drag from another program, so only rows from a TaskGrid of this one
    // are taken.
    const auto* source = qobject_cast<const TaskGrid*>(event->source());
    const auto dragged = decodeRowMimeData(event->mimeData());
    return source && dragged && dragged->kind == source->kind();
}

void TaskGrid::dragEnterEvent(QDragEnterEvent* event)
{
    if (!acceptsDrag(event)) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void TaskGrid::dragMoveEvent(QDragMoveEvent* event)
{
    if (!acceptsDrag(event)) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void TaskGrid::dropEvent(QDropEvent* event)
{
    if (!acceptsDrag(event)) {
        event->ignore();
        return;
    }
    auto* source = qobject_cast<TaskGrid*>(event->source());
    // acceptsDrag has just decoded the same data, so there is a value to dereference.
    const DraggedRow dragged = *decodeRowMimeData(event->mimeData());
    const int viewRow = rowAt(event->position().toPoint().y());
    event->setDropAction(Qt::MoveAction);
    event->accept();
    // rowAt gives -1 where there is no row, and this is passed on as -1 instead of becoming table
    // row 0.
    Q_EMIT rowDropped(source, dragged.row, viewRow >= 0 ? viewRow + 1 : -1);
}
