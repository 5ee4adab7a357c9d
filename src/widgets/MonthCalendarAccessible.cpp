/*
 * Presents the painted day grid to assistive tools as a table of cells created on demand. The
 * factory answers Qt's request for a calendar's interface with the table; child() then makes a
 * cell for a grid index, registers it with QAccessible and keeps its id in m_cells, which the
 * destructor releases. A cell stores its position and works out the date at each call, so the same
 * cell stands for another day once the month or week start changes.
 */
#include "widgets/MonthCalendarAccessible.h"

#include "platform/DateTimeFormat.h"
#include "store/CalendarMath.h"
#include "widgets/MonthCalendar.h"

namespace {

constexpr int CellCount = CalendarMath::GridRows * CalendarMath::GridColumns;

// One day cell of the calendar's grid, by its index row * 7 + column.
class DayCellAccessible final : public QAccessibleInterface
{
public:
    DayCellAccessible(MonthCalendar* calendar, int index) : m_calendar(calendar), m_index(index) {}

    bool isValid() const override { return !m_calendar.isNull(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::Cell; }
    QAccessible::State state() const override;

private:
    QDate date() const;

    // Clears itself when the widget is destroyed, as Qt may still hold the cell then; isValid()
    // turns false and the other methods return empty values.
    QPointer<MonthCalendar> m_calendar;
    int m_index;
};

QDate DayCellAccessible::date() const
{
    if (!m_calendar)
        return {};
    const QDate shown = m_calendar->date();
    // The index splits into row and column: with seven columns, index 9 is row 1, column 2.
    return CalendarMath::cellDate(shown.year(), shown.month(), m_index / CalendarMath::GridColumns,
                                  m_index % CalendarMath::GridColumns,
                                  m_calendar->firstDayOfWeek());
}

QWindow* DayCellAccessible::window() const
{
    QAccessibleInterface* table = parent();
    return table ? table->window() : nullptr;
}

QAccessibleInterface* DayCellAccessible::parent() const
{
    return m_calendar ? QAccessible::queryAccessibleInterface(m_calendar.data()) : nullptr;
}

QString DayCellAccessible::text(QAccessible::Text t) const
{
    if (t != QAccessible::Name || !m_calendar)
        return {};
    return m_calendar->accessibleDayText(date());
}

QRect DayCellAccessible::rect() const
{
    if (!m_calendar)
        return {};
    const QRect cell = m_calendar->cellRect(date());
    // Accessible rectangles are in screen coordinates. A date without a cell gives a null
    // rectangle rather than an empty one placed at some screen position.
    return cell.isEmpty() ? QRect() : QRect(m_calendar->mapToGlobal(cell.topLeft()), cell.size());
}

QAccessible::State DayCellAccessible::state() const
{
    QAccessible::State state;
    if (!m_calendar)
        return state;
    const QDate day = date();
    state.selectable = true;
    state.focusable = true;
    // Hit-tests the centre of the cell: for a hidden neighbouring day dateAt() returns an invalid
    // date, which differs from the day, so the cell counts as invisible.
    state.invisible = m_calendar->dateAt(m_calendar->cellRect(day).center()) != day;
    state.selected = day == m_calendar->date();
    // Keyboard focus belongs to the calendar widget as a whole; the selected day stands for it
    // while the widget has it.
    state.focused = state.selected && m_calendar->hasFocus();
    return state;
}

QAccessibleInterface* calendarFactory(const QString& className, QObject* object)
{
    // The class name check is what makes the static_cast below valid. A null result lets Qt try
    // its other factories.
    if (className != QLatin1String("MonthCalendar") || !object || !object->isWidgetType())
        return nullptr;
    return new MonthCalendarAccessible(static_cast<MonthCalendar*>(object));
}

} // namespace

MonthCalendarAccessible::MonthCalendarAccessible(MonthCalendar* calendar)
    : QAccessibleWidget(calendar, QAccessible::Table)
{}

MonthCalendarAccessible::~MonthCalendarAccessible()
{
    // Registered interfaces belong to Qt's registry, so they are released through it by id and not
    // with delete.
    for (const QAccessible::Id id : std::as_const(m_cells))
        QAccessible::deleteAccessibleInterface(id);
}

MonthCalendar* MonthCalendarAccessible::calendar() const
{
    return static_cast<MonthCalendar*>(widget());
}

int MonthCalendarAccessible::childCount() const
{
    return CellCount;
}

QAccessibleInterface* MonthCalendarAccessible::child(int index) const
{
    if (index < 0 || index >= CellCount)
        return nullptr;
    // Reusing the registered cell keeps its id stable, so a tool that remembers a cell finds the
    // same one again.
    auto found = m_cells.constFind(index);
    if (found != m_cells.constEnd())
        return QAccessible::accessibleInterface(*found);
    auto* cell = new DayCellAccessible(calendar(), index);
    // Registration hands the cell to Qt; only the id stays here.
    m_cells.insert(index, QAccessible::registerAccessibleInterface(cell));
    return cell;
}

int MonthCalendarAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    // Compares ids, since m_cells holds no pointers. A cell that child() has not made yet is not
    // found and gives -1.
    const QAccessible::Id id = QAccessible::uniqueId(const_cast<QAccessibleInterface*>(child));
    for (auto it = m_cells.constBegin(); it != m_cells.constEnd(); ++it)
        if (it.value() == id)
            return it.key();
    return -1;
}

QAccessibleInterface* MonthCalendarAccessible::childAt(int x, int y) const
{
    MonthCalendar* cal = calendar();
    // The point arrives in screen coordinates, while dateAt() expects widget coordinates.
    const QDate day = cal->dateAt(cal->mapFromGlobal(QPoint(x, y)));
    const QDate shown = cal->date();
    const int index =
        CalendarMath::cellIndexOf(day, shown.year(), shown.month(), cal->firstDayOfWeek());
    return index < 0 ? nullptr : child(index);
}

QAccessibleInterface* MonthCalendarAccessible::focusChild() const
{
    const QDate shown = calendar()->date();
    // The shown month is the selected day's own, so that day has a place in the grid.
    return child(CalendarMath::cellIndexOf(shown, shown.year(), shown.month(),
                                           calendar()->firstDayOfWeek()));
}

QString MonthCalendarAccessible::text(QAccessible::Text t) const
{
    QString own = QAccessibleWidget::text(t);
    // An accessible name set on the widget wins; the month and year only fill in for an empty one.
    if (t == QAccessible::Name && own.isEmpty())
        own = FormatDate(QStringLiteral("mmmm yyyy"), calendar()->date());
    return own;
}

void installMonthCalendarAccessibility()
{
    // The static's initialiser runs once, so repeated calls add no second factory.
    static const bool installed = [] {
        QAccessible::installFactory(calendarFactory);
        return true;
    }();
    Q_UNUSED(installed);
}
