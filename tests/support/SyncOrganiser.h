/*
 * Gives a sync test a task list it can fill, hand to the sync and read back as plain text. Tests
 * add rows through the add helpers, pass the task store and the state path to an engine, then
 * compare the sorted text or look up a row by its notes. The tables, the filter and the folder
 * belong to one object, so two organisers start with separate files.
 */
#pragma once

#include "platform/DateTimeFormat.h"
#include "store/FilterState.h"
#include "store/StoreTables.h"
#include "store/TaskStore.h"

#include <QStringList>
#include <QTemporaryDir>

// One organiser for the sync tests: its own data folder, task tables and sync state.
class SyncOrganiser final
{
public:
    SyncOrganiser() : m_tasks(m_filter)
    {
        m_tasks.setPaths(m_dir.filePath(QStringLiteral("grid.grd")),
                         m_dir.filePath(QStringLiteral("gridNon.grd")));
    }

    TaskStore& tasks() { return m_tasks; }
    QString statePath() const { return m_dir.filePath(QStringLiteral("caldav-sync.json")); }

    void addDated(int date, const QString& time, const QString& notes, bool alarm = false)
    {
        GridTable& store = m_tasks.store();
        // A last row that is still empty is filled before a new one is appended, so no empty row
        // is left between tasks.
        const int row =
            store.isRowEmpty(store.rowCount() - 1) ? store.rowCount() - 1 : store.appendRow();
        // The key is made from the date and the fraction the store hands out for it; KeyDate takes
        // the date back out in tasksText().
        store.setRow(row, {MakeKey(date, m_tasks.FindNextStoreFraction(date)), time,
                           QStringLiteral("Work"), notes, QStringLiteral("No"),
                           alarm ? QStringLiteral("Yes") : QStringLiteral("No")});
    }
    void addTodo(const QString& notes)
    {
        GridTable& todo = m_tasks.nonday();
        const int row =
            todo.isRowEmpty(todo.rowCount() - 1) ? todo.rowCount() - 1 : todo.appendRow();
        todo.setRow(row, {QStringLiteral("Home"), notes, QStringLiteral("No")});
    }
    // Every task as "D date time notes done" or "T notes done", sorted.
    QStringList tasksText() const
    {
        QStringList out;
        const GridTable& store = m_tasks.store();
        // Row 0 is passed over here and in the lookups, so a found row is above 0.
        for (int r = 1; r < store.rowCount(); ++r)
            if (!store.cell(StoreColumn::Key, r).isEmpty())
                out << QStringLiteral("D %1 %2 %3 %4")
                           .arg(KeyDate(store.cell(StoreColumn::Key, r)))
                           .arg(store.cell(StoreColumn::Time, r), store.cell(StoreColumn::Notes, r),
                                store.cell(StoreColumn::Done, r));
        const GridTable& todo = m_tasks.nonday();
        for (int r = 1; r < todo.rowCount(); ++r)
            if (!todo.isRowEmpty(r))
                out << QStringLiteral("T %1 %2").arg(todo.cell(TodoColumn::Notes, r),
                                                     todo.cell(TodoColumn::Done, r));
        out.sort();
        return out;
    }
    // The first store row from `from` on with these notes.
    int rowOf(const QString& notes, int from = 1) const
    {
        const GridTable& store = m_tasks.store();
        for (int r = from; r < store.rowCount(); ++r)
            if (store.cell(StoreColumn::Notes, r) == notes)
                return r;
        return -1;
    }
    int todoRowOf(const QString& notes) const
    {
        const GridTable& todo = m_tasks.nonday();
        for (int r = 1; r < todo.rowCount(); ++r)
            if (todo.cell(TodoColumn::Notes, r) == notes)
                return r;
        return -1;
    }

private:
    // Declared first and so destroyed last, after the store whose files lie in it; m_filter
    // likewise has to exist before m_tasks is built from it.
    QTemporaryDir m_dir;
    FilterState m_filter;
    TaskStore m_tasks;
};
