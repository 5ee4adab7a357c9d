#pragma once

#include "alarms/DailyAlarms.h"

#include <QDialog>
#include <QTime>

#include <array>
#include <functional>
#include <optional>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTimeEdit;
class ShadowLabel;

// "Daily alarms": the ten weekday alarms, one row each. OK checks every enabled row, then
// writes the rows into the table and the settings store; Cancel leaves both as they were.
class DailyAlarmsDialog final : public QDialog
{
    Q_OBJECT
public:
    using TimePicker = std::function<std::optional<QTime>(const QTime&)>;
    using Player = std::function<void(const QString& file, bool play, bool repeat)>;

    DailyAlarmsDialog(DailyAlarms& table, QWidget* parent = nullptr);

    // The title's shadow: 4 pixels blue with shadows on, else 1 pixel navy.
    void setShadows(bool on);
    // With the system sound chosen the "Mp3" buttons are hidden (the names stay and are saved).
    void setSystemSound(bool on);
    // The time entry popup of the time boxes' buttons.
    void setTimePicker(TimePicker picker) { m_timePicker = std::move(picker); }
    // Plays the sound chooser's test sounds.
    void setPlayer(Player player) { m_player = std::move(player); }
    // The sound name of row n (1 to 10) as the dialog holds it.
    QString soundName(int n) const { return m_sounds.at(static_cast<size_t>(n - 1)); }

    void accept() override;

private:
    struct Row
    {
        QCheckBox* enabled = nullptr;
        QTimeEdit* time = nullptr;
        QPushButton* timeButton = nullptr;
        QLineEdit* description = nullptr;
        QPushButton* mp3 = nullptr;
        std::array<QCheckBox*, 7> days{};
    };

    void TransferSettingsToForm();
    DailyAlarms TransferFormToSettings() const;
    // The first failing row's message, its box focused; empty when every row passes.
    bool checkSettings();
    void TurnOnMP3Bitmaps();
    void chooseSound(int n);
    void pickTime(int n);

    DailyAlarms& m_table;
    ShadowLabel* m_titleLabel = nullptr;
    std::array<Row, DailyAlarms::Count> m_rows;
    std::array<QString, DailyAlarms::Count> m_sounds;
    TimePicker m_timePicker;
    Player m_player;
    bool m_shadows = true;
};
