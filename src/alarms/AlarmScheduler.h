#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

class DailyAlarms;
class FilterState;
class GridTable;

// The alarm tests of the minute scan, free of windows: given the store, the filter, the daily
// alarms and the clock, it tells what is due. The caller shows it.
class AlarmScheduler final
{
public:
    enum class Kind
    {
        None,
        // 00:00, 00:01, 01:00 and 01:01: the day-change work runs instead of the tests.
        DayChange,
        Repeated,
        Daily,
        Task
    };

    // An alarm whose minute fell into a gap between two scans (sleep, clock jump forward).
    struct MissedAlarm
    {
        QDateTime at;
        QString description;
        bool daily = false;

        bool operator==(const MissedAlarm&) const = default;
    };

    struct ScanResult
    {
        Kind kind = Kind::None;
        QString description;
        // The sound file of a repeated or daily alarm; the task's time text of a task alarm.
        QString detail;
        // The date is not the one of the previous scan (midnight passed, sleep, clock change):
        // the day-change work is due even outside the day-change minutes.
        bool dateChanged = false;
        QList<MissedAlarm> missed;
        // What names the alarm found (alarmKey), empty when none was.
        QString key;
    };

    // How far back a gap is searched for missed alarms, and how many are listed at most.
    static constexpr int MissedDaysLimit = 7;
    static constexpr int MissedListLimit = 20;
    // A gap between scans longer than this means minutes were skipped.
    static constexpr int GapSeconds = 90;
    // The longest description an alarm shows.
    static constexpr int TextLength = 40;

    AlarmScheduler(const GridTable& store, const FilterState& filter, const DailyAlarms& daily);

    // "Enable alarms?" and the advance of task alarms (0 to 120 minutes).
    void setTaskAlarmsEnabled(bool on) { m_enabled = on; }
    void setAdvanceMinutes(int minutes) { m_advance = qBound(0, minutes, 120); }

    // The minute scan at `now`: the day-change minutes, else the repeated, daily and task tests
    // in that order, the first ready one winning; with the alarms whose minutes were skipped
    // since the previous scan.
    ScanResult scan(const QDateTime& now);
    // A scan that is skipped (an alarm is on screen) still counts as seen, so that minutes
    // passed while the alarm was up are not reported as missed; the alarms of such a minute
    // count as dealt with.
    void markScanned(const QDateTime& now);

    // An alarm is dealt with once on its day: announced, answered (also in an earlier run of
    // the program, see restoreAnswered), or passed while another alarm was on screen. It is
    // not announced again, neither at a clock time that comes round again after the clock was
    // put back nor by the start-up catch-up.
    // The name of a task alarm (daily false) or a daily alarm at a time with its text.
    static QString alarmKey(bool daily, const QTime& time, const QString& description);
    static QString alarmKey(const MissedAlarm& alarm);
    void markHandled(const QDate& day, const QString& key);
    bool isHandled(const QDate& day, const QString& key) const;
    // The alarms of the day the user answered in an earlier run of the program.
    void restoreAnswered(const QDate& day, const QStringList& keys);

    static bool isDayChangeMinute(const QTime& time);

    // The tests skip alarms already dealt with; key, when given, names the one found.
    bool isThereAnAlarmReady(const QDateTime& now, QString& description, QString& timeText,
                             QString* key = nullptr);
    bool IsASnoozeAlarmReady(const QDateTime& now, QString& description, QString& soundFile,
                             QString* key = nullptr) const;

    // Appends the repeat record of the alarm on screen, due `delayMinutes` after now, and
    // returns it.
    QString addRepeat(const QDateTime& now, bool daily, int delayMinutes, const QString& alarmText);
    const QStringList& repeatRecords() const { return m_repeatRecords; }
    // The delay in minutes of a cbSnooze index; 0 for no selection or an unknown index.
    static int snoozeMinutes(int index);
    static QStringList snoozeItems();

    bool startupCatchUp() const { return m_startupCatchUp; }

    // The missed alarms of the minutes strictly between the minutes of `from` and `to`.
    QList<MissedAlarm> missedBetween(const QDateTime& from, const QDateTime& to) const;

private:
    // Today's rows the task tests walk (first, count); count 0 when there are none.
    std::pair<int, int> todaysRows(const QDate& today) const;
    bool dailyAlarmReady(const QDateTime& now, QString& description, QString& soundFile,
                         QString& key) const;
    // The names of the alarms whose minute `now` is (those a skipped scan passes over).
    QStringList dueAt(const QDateTime& now) const;

    const GridTable& m_store;
    const FilterState& m_filter;
    const DailyAlarms& m_daily;
    bool m_enabled = true;
    int m_advance = 0;
    bool m_startupCatchUp = true;
    QStringList m_repeatRecords;
    QDateTime m_lastScan;
    // The alarms dealt with, by day (a few days: the clock may be put back over midnight).
    QHash<QDate, QSet<QString>> m_handled;
};
