#pragma once

#include "settings/OptionValues.h"

#include <QDialog>
#include <QFont>
#include <QList>

#include <functional>
#include <optional>

class ColorPanel;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class ShadowLabel;

// "Program Options": shows and edits the option values of the run. Every control writes its
// value at once, and the controls whose effect must be seen at once tell the main window
// through the signals below; OK also saves the values to the store, Cancel keeps them for the
// rest of the run without saving. The dialog is built when first opened and lives until exit.
class OptionsDialog final : public QDialog
{
    Q_OBJECT
public:
    static constexpr int HelpTopic = 400;

    // Picks a sound file for the alarm: (the current file, the note shown above the list) ->
    // the chosen file, or nothing on Cancel.
    using SoundChooser =
        std::function<std::optional<QString>(const QString& current, const QString& note)>;

    explicit OptionsDialog(OptionValues& values, QWidget* parent = nullptr);

    OptionValues& values() { return m_values; }

    // The options' fonts as the screen shows them.
    static QFont toQFont(const OptionValues::FontSpec& font);
    static OptionValues::FontSpec fromQFont(const QFont& font);
    // The same with the size a font gets when its stored size (0 or less) means nothing.
    static QFont toQFont(const OptionValues::FontSpec& font, int fallbackPoints);
    static OptionValues::FontSpec fromQFont(const QFont& font, int fallbackPoints);
    QFont calendarFont() const;
    QFont gridFont() const;
    QFont titleFont() const;

    // Loads every control from the option values (at creation, and after the values changed
    // elsewhere).
    void ReadSettings();
    // Writes the option values to the store (OK).
    void SaveSettings();
    // Adds a page of another feature (e.g. "Sync") after the dialog's own pages.
    void addPage(QWidget* page, const QString& title);

    // The sound file chooser; without one a plain file dialog is used.
    void setSoundChooser(SoundChooser chooser) { m_soundChooser = std::move(chooser); }
    // What "Test" plays the alarm sound with: the file, play or stop, and repeat.
    using AlarmSoundPlayer = std::function<void(const QString& fileName, bool play, bool repeat)>;
    void setAlarmSoundPlayer(AlarmSoundPlayer player) { m_alarmSoundPlayer = std::move(player); }

    // The controls switched by "Enable alarms?" (tag 99) and also by the sound choice (tag 199).
    const QList<QWidget*>& alarmControls() const { return m_tag99; }
    const QList<QWidget*>& soundFileControls() const { return m_tag199; }

Q_SIGNALS:
    // ChangeCalFonts: the four month calendars take the calendar font.
    void calendarFontChanged(const QFont& font);
    // ChangeGridFonts: the day list, the to-do list (screen and print) and the notes memo take
    // the list font, and both lists the default row height.
    void gridFontChanged(const QFont& font);
    // The default row height of the day list and the to-do list.
    void rowHeightChanged(int pixels);
    // Recolour all month calendars; with currentMonthChanged the current-month colouring is
    // to be redone, and while "MonthColor" is off the calendars and their weekday headings take
    // the button-face colour again.
    void calendarsRecolourRequested(bool currentMonthChanged);
    // Refill the day list (done tasks struck out or not).
    void dayListRefillRequested();
    // ApplySettings on the main window (the shadow box changed).
    void applySettingsRequested();
    // The main window's balloon hints take these colours.
    void hintColorsChanged(const QColor& background, const QColor& text);
    void hourChimeTestRequested();
    void halfChimeTestRequested();
    void helpRequested(int topic);

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The buttons and colour panels.
    void saveAndClose();
    void testAlarmSound();
    void browseAlarmSound();
    void chooseCalendarFont();
    void chooseGridFont();
    void chooseTitleFont();
    void chooseDoneColors();
    void chooseNotDoneColors();
    void chooseHolidayColors();
    void chooseMonthColors();
    void chooseHintColors();

    // The page "Screen Appearance" and the other pages, in order.
    QTabWidget* m_pages = nullptr;
    ShadowLabel* m_titleLabel = nullptr;
    QLabel* m_productLabel = nullptr;

    // Screen Appearance
    QCheckBox* m_shadowBox = nullptr;
    QCheckBox* m_strikeoutBox = nullptr;
    QCheckBox* m_flyByHintsBox = nullptr;
    QPushButton* m_calendarFontButton = nullptr;
    QPushButton* m_gridFontButton = nullptr;
    QPushButton* m_headerFontButton = nullptr;
    QSpinBox* m_rowHeightBox = nullptr;
    QRadioButton* m_sundayOption = nullptr;
    QRadioButton* m_mondayOption = nullptr;

    // Calendar Colors
    QCheckBox* m_colorDoneBox = nullptr;
    QCheckBox* m_colorNotDoneBox = nullptr;
    QCheckBox* m_colorHolidaysBox = nullptr;
    QCheckBox* m_colorCurrentMonthBox = nullptr;
    ColorPanel* m_doneColorPanel = nullptr;
    ColorPanel* m_notDoneColorPanel = nullptr;
    ColorPanel* m_holidayColorPanel = nullptr;
    ColorPanel* m_monthColorPanel = nullptr;
    ColorPanel* m_hintColorPanel = nullptr;

    // Alarms and Chimes
    QCheckBox* m_alarmsBox = nullptr;
    QLabel* m_soundAlarmLabel = nullptr;
    QSpinBox* m_minutesAheadBox = nullptr;
    QLabel* m_minutesAheadLabel = nullptr;
    QCheckBox* m_newTaskAlarmBox = nullptr;
    QRadioButton* m_soundFileOption = nullptr;
    QLabel* m_soundFileLabel = nullptr;
    QLineEdit* m_soundFileEdit = nullptr;
    QPushButton* m_browseSoundButton = nullptr;
    QCheckBox* m_repeatAlarmBox = nullptr;
    QRadioButton* m_systemSoundOption = nullptr;
    QPushButton* m_testSoundButton = nullptr;
    QCheckBox* m_hourChimeBox = nullptr;
    QCheckBox* m_halfChimeBox = nullptr;
    QPushButton* m_testHourChimeButton = nullptr;
    QPushButton* m_testHalfChimeButton = nullptr;

    // Tasks
    QComboBox* m_defaultCategoryBox = nullptr;
    QCheckBox* m_confirmDeleteBox = nullptr;
    QCheckBox* m_confirmDragBox = nullptr;

    // Start-up and Tray
    QCheckBox* m_startupBox = nullptr;
    QCheckBox* m_startInTrayBox = nullptr;
    QRadioButton* m_exitOnCloseOption = nullptr;
    QRadioButton* m_minimizeOnCloseOption = nullptr;
    QCheckBox* m_popupSummaryBox = nullptr;
    QCheckBox* m_dayIconBox = nullptr;

    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QPushButton* m_helpButton = nullptr;

    QWidget* buildAppearancePage();
    QWidget* buildColorsPage();
    QWidget* buildAlarmsPage();
    QWidget* buildTasksPage();
    QWidget* buildStartupPage();
    QCheckBox* boundCheckBox(const QString& caption, const QString& name,
                             const Setting<bool>& setting);
    void connectActions();

    void applyTitleShadow();
    // Tag 99 and 199 enabled exactly when alarms are on.
    void applyAlarmRule();
    // Tag 199 enabled exactly when a sound file is chosen.
    void applySoundRule();
    void refillCategories();
    void mirrorHeaderButton();
    // The colour dialog over a pair of colour values; true on OK.
    bool chooseColors(const QString& caption, const Setting<TColor>* text,
                      const Setting<TColor>& background, bool outlineMode, bool noPreview);
    std::optional<QFont> chooseFont(const QFont& initial, const QString& title);
    void playAlarmSound(const QString& fileName, bool play, bool repeat);
    void showPanelColors();

    OptionValues& m_values;
    SoundChooser m_soundChooser;
    AlarmSoundPlayer m_alarmSoundPlayer;
    QList<QWidget*> m_tag99;
    QList<QWidget*> m_tag199;
    QList<std::pair<QCheckBox*, const Setting<bool>*>> m_boundBoxes;
    QButtonGroup* m_soundGroup = nullptr;
    // Set while the controls are being loaded: they then change nothing and tell nobody.
    bool m_loading = false;
    // Set while a control writes its value, so that the change does not reload the controls.
    bool m_pushing = false;
};
