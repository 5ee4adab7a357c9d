/*
 * Decides whether a dated task is shown, from two done switches and a list of ticked categories.
 * Every change to these ends in update, which rebuilds the lower-case texts, the ticked count and
 * the active flag that the queries rely on. Positions in the lower-case list match those in the
 * category list.
 */
#include "store/FilterState.h"

bool FilterState::PassesFilter(const QString& done, const QString& category) const
{
    if (!m_active)
        return true;
    // A done text other than "Yes" or "No" passes both switches.
    if (!m_done && done == QLatin1String("Yes"))
        return false;
    if (!m_notDone && done == QLatin1String("No"))
        return false;
    const QString lower = category.toLower();
    for (int i = 0; i < m_lowerTexts.size(); ++i)
        if (m_lowerTexts.at(i) == lower)
            return m_categories.at(i).ticked;
    // Not a listed category: hidden only while some, but not all, categories are ticked.
    return m_tickedCount == 0 || m_tickedCount == m_categories.size();
}

bool FilterState::FiltersActive() const
{
    return m_active;
}

void FilterState::ResetFilters()
{
    m_done = true;
    m_notDone = true;
    for (Category& c : m_categories)
        c.ticked = true;
    update();
}

void FilterState::setDone(bool on)
{
    m_done = on;
    update();
}

void FilterState::setNotDone(bool on)
{
    m_notDone = on;
    update();
}

void FilterState::setCategories(const QList<Category>& categories)
{
    m_categories = categories;
    update();
}

void FilterState::setTicked(int index, bool ticked)
{
    if (index < 0 || index >= m_categories.size())
        return;
    m_categories[index].ticked = ticked;
    update();
}

void FilterState::addCategory(const QString& text)
{
    // Duplicates are not checked here. PassesFilter and indexOf stop at the first match, so the
    // tick of a second equal entry would have no say for its tasks.
    m_categories.append({text, true});
    update();
}

int FilterState::indexOf(const QString& text) const
{
    return m_lowerTexts.indexOf(text.toLower());
}

void FilterState::removeCategory(int index)
{
    if (index < 0 || index >= m_categories.size())
        return;
    m_categories.removeAt(index);
    update();
}

QStringList FilterState::tickedCategories() const
{
    QStringList out;
    for (const Category& c : m_categories)
        if (c.ticked)
            out.append(c.text);
    return out;
}

void FilterState::update()
{
    m_lowerTexts.clear();
    m_tickedCount = 0;
    for (const Category& c : std::as_const(m_categories)) {
        m_lowerTexts.append(c.text.toLower());
        if (c.ticked)
            ++m_tickedCount;
    }
    // An empty category list does not switch the filter on, since 0 < 0 is false; one unticked
    // category does.
    m_active = !m_done || !m_notDone || m_tickedCount < m_categories.size();
}
