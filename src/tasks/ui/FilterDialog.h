#pragma once

#include <QDialog>

class ColorPanel;
class FilterState;
class OptionValues;
class QCheckBox;
class QListWidget;
class QPushButton;
class ShadowLabel;

// "Task Filters": which dated tasks are shown, by done state and by category. Works on the
// program's filter state; every tick takes effect at once. OK and "Filters
// off" write the ticked categories to "category.yyy"; every close writes the done states to the
// "Filter" settings. Its place and client size are kept in "FilterTop11", "FilterLeft11",
// "FilterWidth11" and "FilterHeight11".
class FilterDialog final : public QDialog
{
    Q_OBJECT
public:
    static constexpr int HelpTopic = 200;
    static constexpr int MinClientWidth = 283;
    static constexpr int MinClientHeight = 244;

    // Where the dialog's first state comes from: the files and settings (read into the filter
    // by loadState), or the filter as it is (read earlier).
    enum class StateSource
    {
        Files,
        Filter
    };

    explicit FilterDialog(FilterState& filter, StateSource source = StateSource::Files,
                          QWidget* parent = nullptr);
    ~FilterDialog() override;

    // Loads the category lists and the done states of the settings into the filter; the
    // program's start does it without building the dialog.
    static void loadState(FilterState& filter);

    // The two colour panels show the options' done and not-done colours, now and after every
    // change of them.
    void followOptionColours(const OptionValues& options);
    // The main window's title font and shadow setting.
    void setTitleStyle(const QFont& font, bool shadows);

    // Fills the list from "category.xxx" and ticks it from "category.yyy".
    void LoadUpFilterLists();
    // "category.yyy" := the ticked categories, then filterChanged(); false (after an error box)
    // when the file could not be written.
    bool SaveCategories();

    void done(int result) override;

public Q_SLOTS:
    void tickAll();
    void tickNone();
    void turnFiltersOff();
    void acceptFilters();

Q_SIGNALS:
    // The filter in force changed: repaint the month calendars and refill the selected day.
    void filterChanged();
    // The dialog closed: the main window's filter indicator follows FiltersActive.
    void filterIndicatorChanged(bool active);
    void helpRequested(int topic);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ShadowLabel* m_titleLabel = nullptr;
    QListWidget* m_categoryList = nullptr;
    QCheckBox* m_doneBox = nullptr;
    QCheckBox* m_notDoneBox = nullptr;
    ColorPanel* m_doneColorPanel = nullptr;
    ColorPanel* m_notDoneColorPanel = nullptr;
    QPushButton* m_allButton = nullptr;
    QPushButton* m_noneButton = nullptr;
    QPushButton* m_filtersOffButton = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QPushButton* m_helpButton = nullptr;
    // The controls take the filter's state.
    void showState();
    void updateHeading();
    // Two columns across the list's width.
    void updateColumns();
    void setAllTicks(bool ticked);
    void retickFromFile();
    void restorePosition();
    void savePosition();
    void saveDoneStates();

    FilterState& m_filter;
    bool m_showing = false;
    // Ticks changed since "category.yyy" was last written or the dialog was shown.
    bool m_changed = false;
};
