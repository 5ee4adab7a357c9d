#pragma once

#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>

class MonthCalendar;

// What assistive tools see of a MonthCalendar: a table of 42 day cells, each read as its long
// date followed by what the calendar's owner says of the day (its tasks, its holidays), the
// selected day marked as selected and focused. Installed for every MonthCalendar by
// installMonthCalendarAccessibility().
class MonthCalendarAccessible final : public QAccessibleWidget
{
public:
    explicit MonthCalendarAccessible(MonthCalendar* calendar);
    ~MonthCalendarAccessible() override;

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;
    QString text(QAccessible::Text t) const override;

    MonthCalendar* calendar() const;

private:
    mutable QHash<int, QAccessible::Id> m_cells;
};

// Registers the factory that gives MonthCalendar its interface; safe to call more than once.
void installMonthCalendarAccessibility();
