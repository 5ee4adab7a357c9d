#pragma once

#include <QDate>
#include <QString>

class FilterState;
class GridTable;

// Find in the notes of the dated tasks: one hit per step, forward or backward through the
// store, from a search position that survives between steps and between search texts. A row
// is a hit when it passes the task filter and its notes match the text. To-do tasks are not
// searched.
class TaskFinder final
{
public:
    struct Result
    {
        // The store row of the hit; -1 when nothing was found.
        int storeRow = -1;
        // Date serial of the hit (whole part of its key).
        int date = 0;
        // The hit's texts: the day-list row with these Time, Category and What is the hit.
        QString time;
        QString category;
        QString notes;
        // A backward hit selects the last matching day-list row, a forward hit the first.
        bool selectLast = false;
        // When nothing was found: the text of the error box (ShowNotFound).
        QString message;

        bool found() const { return storeRow >= 0; }
        QDate qdate() const;
    };

    TaskFinder(const GridTable& store, const FilterState& filter);

    // Find is opened: the search starts again at the top of the store.
    void Open();
    // One Find Next step.
    Result FindNext(const QString& text, bool wholeWord, bool matchCase, bool down);

    int position() const { return m_position; }
    bool restartForward() const { return m_restartForward; }
    bool restartBackward() const { return m_restartBackward; }

    // The store row of the last hit, or -1; cleared whenever the find dialog is shown or
    // closed.
    int pendingHit() const { return m_pending.storeRow; }
    void clearPendingHit();
    // The day-list row that shows the pending hit (the first matching row after a forward
    // hit, the last after a backward one); -1 when no hit is pending or none matches.
    int pendingDayRow(const GridTable& day) const;

    // The first (or last) day-list row that passes the filter and whose Time, Category and
    // What equal the texts; -1 when there is none.
    static int FindDayRow(const GridTable& day, const FilterState& filter, const QString& time,
                          const QString& category, const QString& notes, bool last);
    // The text of the box shown when a search finds nothing.
    static QString NotFoundText(const QString& text, bool down);
    // Shows that text in the error box, without a sound.
    static void ShowNotFound(const QString& message);

private:
    bool isHit(int row, const QString& text, bool wholeWord, bool matchCase) const;
    Result hitAt(int row, bool backward);

    const GridTable& m_store;
    const FilterState& m_filter;
    int m_position = 0;
    bool m_restartForward = false;
    bool m_restartBackward = false;
    Result m_pending;
};
