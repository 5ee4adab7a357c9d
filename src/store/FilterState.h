#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Which dated tasks the program shows and processes: by done state and by category. The
// filter dialog edits this state; every part that lists, marks, prints or counts dated tasks
// asks PassesFilter.
class FilterState final
{
public:
    struct Category
    {
        QString text;
        bool ticked = true;
    };

    // The task's done field ("Yes"/"No") and category.
    bool PassesFilter(const QString& done, const QString& category) const;
    bool FiltersActive() const;
    void ResetFilters();

    bool done() const { return m_done; }
    bool notDone() const { return m_notDone; }
    void setDone(bool on);
    void setNotDone(bool on);

    const QList<Category>& categories() const { return m_categories; }
    void setCategories(const QList<Category>& categories);
    void setTicked(int index, bool ticked);
    // Appends a category, ticked (a category the user just created).
    void addCategory(const QString& text);
    // The first category equal to the text without regard to case; -1 when there is none.
    int indexOf(const QString& text) const;
    void removeCategory(int index);
    QStringList tickedCategories() const;

private:
    void update();

    bool m_done = true;
    bool m_notDone = true;
    QList<Category> m_categories;
    QStringList m_lowerTexts;
    int m_tickedCount = 0;
    bool m_active = false;
};
