#pragma once

#include <QDateTime>
#include <QString>

#include <array>

class SettingsStore;

// One of the ten weekday alarms.
struct DailyAlarm
{
    static constexpr int MaxDescription = 80;
    static constexpr int MaxSoundFile = 120;

    bool enabled = false;
    int hour = 0;
    int minute = 0;
    QString description;
    QString soundFile;
    // Sunday first.
    std::array<bool, 7> days{};

    bool operator==(const DailyAlarm&) const = default;
};

// The ten daily alarms of the run, numbered 1 to 10, kept in section "DailyOptions" of the
// settings store.
class DailyAlarms final
{
public:
    static constexpr int Count = 10;

    // Fills the table from the store. A value out of range (hour 25, a weekday flag that is
    // not a number) reads as its default; a time that does not parse reads as now.
    void ReadDailyAlarmSettings(const SettingsStore& store);
    // Writes the whole table; false when the store could not be written.
    bool SaveDailyAlarmSettings(SettingsStore& store) const;

    // The first enabled alarm with a description, ticked for the weekday of `now`, whose hour
    // and minute are now's.
    bool IsADailyAlarmReady(const QDateTime& now, QString& description, QString& soundFile) const;
    // Whether alarm `index` (0-based) would ring at that moment.
    bool ringsAt(int index, const QDateTime& at) const;

    // 0-based.
    const DailyAlarm& at(int index) const { return m_alarms.at(static_cast<size_t>(index)); }
    void set(int index, const DailyAlarm& alarm);

    // 0 for Sunday ... 6 for Saturday.
    static int weekdayIndex(const QDate& date) { return date.dayOfWeek() % 7; }
    static QString dayName(int index);

private:
    std::array<DailyAlarm, Count> m_alarms{};
};
