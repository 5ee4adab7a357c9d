#pragma once

#include <QPoint>
#include <QTableView>

#include <optional>

class GridTable;
class GridTableModel;
class QIdentityProxyModel;
class QMimeData;

// The view of the day list or the to-do list: whole-row single selection without editing,
// column widths that follow the view's width, done rows struck out on request, the selection
// in highlight colours only while the list has the focus, sorting by a click on a column
// heading, and rows dragged to either list or to a calendar day. The view shows the model
// through a proxy with the same rows and columns.
class TaskGrid final : public QTableView
{
    Q_OBJECT

public:
    enum class Kind
    {
        Day,
        Todo
    };

    // A row carried by a drag: the list it comes from and its table row (data rows from 1).
    struct DraggedRow
    {
        Kind kind = Kind::Day;
        int row = -1;
    };

    // Named "gridDay" or "gridNonday" after its kind.
    TaskGrid(Kind kind, GridTableModel* model, QWidget* parent = nullptr);

    Kind kind() const { return m_kind; }
    GridTableModel* gridModel() const { return m_model; }
    GridTable& table() const;

    // Column widths at 96 pixels per inch, scaled to the screen; the What column takes what
    // the others leave. Runs on every resize and whenever the rows change.
    void updateColumnWidths();

    void setStrikeOutDone(bool on);
    bool strikeOutDone() const { return m_strikeOut; }

    // Sorts the list by the column (Time of the day list as times of day), remembers the
    // column, keeps the selected row index and emits sorted.
    void sortList(int column);
    // The column the list was last sorted by: Time for the day list until a heading is
    // clicked, -1 for the to-do list.
    int sortColumn() const { return m_sortColumn; }

    // Whether the selection is drawn in the highlight colours (the list has the focus) or in
    // the normal window colours. A list that receives the focus switches itself on and the
    // list it shares the highlight with off.
    void setSelectionHighlighted(bool on);
    bool selectionHighlighted() const { return m_highlighted; }
    // The two lists of a window show one highlighted selection between them.
    static void shareHighlight(TaskGrid* first, TaskGrid* second);

    // While a row of this list is being dragged (the drop acts on its row number).
    bool isDragging() const { return m_dragging; }

    // The drag data of a row, in the format MonthCalendar::TaskRowMimeType.
    static QMimeData* createRowMimeData(Kind kind, int row);
    // The row a drag carries; nothing for data of another format or a malformed one.
    static std::optional<DraggedRow> decodeRowMimeData(const QMimeData* data);

Q_SIGNALS:
    // The list received the focus and with it the highlighted selection.
    void highlightTaken();
    // The list was sorted by a heading click: the window writes the day list back.
    void sorted(int column);
    // A row of a task list (source) was dropped on this list: sourceRow is the dragged table
    // row, targetRow the table row under the mouse, -1 when that is not a data row.
    void rowDropped(TaskGrid* source, int sourceRow, int targetRow);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    int scaled(int width96) const;
    int notesColumn() const;
    int doneColumn() const;
    bool acceptsDrag(const QDropEvent* event) const;
    void startRowDrag(int row);

    Kind m_kind;
    GridTableModel* m_model;
    QIdentityProxyModel* m_proxy;
    bool m_strikeOut = false;
    bool m_highlighted = false;
    int m_sortColumn = -1;
    // The table row a left-button press landed on (-1: no drag pending) and where.
    int m_pressRow = -1;
    QPoint m_pressPos;
    bool m_dragging = false;
};
