/*
 * Builds the two dialogs on demand, keeps them for later calls, and runs on each the set-ups
 * registered before it existed.
 */
#include "main/ui/MainDialogs.h"

#include "settings/ui/OptionsDialog.h"
#include "tasks/ui/FilterDialog.h"

#include <QWidget>

MainDialogs::MainDialogs(FilterState& filter, OptionValues& options, QWidget* window)
    : QObject(window), m_filterState(filter), m_values(options), m_window(window)
{}

MainDialogs::~MainDialogs() = default;

OptionsDialog& MainDialogs::options()
{
    if (!m_options) {
        m_options = new OptionsDialog(m_values, m_window);
        // m_options is already set here, so a set-up that calls options() gets this dialog and
        // does not build a second one.
        for (const OptionsSetUp& setUp : m_optionsSetUps)
            setUp(*m_options);
    }
    return *m_options;
}

FilterDialog& MainDialogs::filters()
{
    if (!m_filters) {
        // The filter state was read at start; the dialog shows it as it is now.
        m_filters = new FilterDialog(m_filterState, FilterDialog::StateSource::Filter, m_window);
        for (const FiltersSetUp& setUp : m_filtersSetUps)
            setUp(*m_filters);
    }
    return *m_filters;
}

void MainDialogs::whenOptionsBuilt(OptionsSetUp setUp)
{
    // The set-up runs before it is stored, because setUp may no longer be called after std::move.
    if (m_options)
        setUp(*m_options);
    m_optionsSetUps.push_back(std::move(setUp));
}

void MainDialogs::whenFiltersBuilt(FiltersSetUp setUp)
{
    if (m_filters)
        setUp(*m_filters);
    m_filtersSetUps.push_back(std::move(setUp));
}
