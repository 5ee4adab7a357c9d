#pragma once

#include <QObject>

#include <functional>
#include <vector>

class FilterDialog;
class FilterState;
class OptionValues;
class OptionsDialog;
class QWidget;

// The options and filter dialogs of the main window, each built the first time it is asked
// for: the start shows neither. What other parts of the program add to a dialog (a page of
// their own, connections to its signals) is registered here and done when it is built.
class MainDialogs final : public QObject
{
    Q_OBJECT
public:
    using OptionsSetUp = std::function<void(OptionsDialog&)>;
    using FiltersSetUp = std::function<void(FilterDialog&)>;

    MainDialogs(FilterState& filter, OptionValues& options, QWidget* window);
    ~MainDialogs() override;

    // The dialogs, built on first use.
    OptionsDialog& options();
    FilterDialog& filters();
    // The dialogs if they have been built, null before.
    OptionsDialog* builtOptions() const { return m_options; }
    FilterDialog* builtFilters() const { return m_filters; }

    // Runs setUp on the dialog when it is built, or at once when it already is; set-ups run
    // in the order they were registered.
    void whenOptionsBuilt(OptionsSetUp setUp);
    void whenFiltersBuilt(FiltersSetUp setUp);

private:
    FilterState& m_filterState;
    OptionValues& m_values;
    QWidget* m_window;
    OptionsDialog* m_options = nullptr;
    FilterDialog* m_filters = nullptr;
    std::vector<OptionsSetUp> m_optionsSetUps;
    std::vector<FiltersSetUp> m_filtersSetUps;
};
