/*
 * Decides from the clock it is given which alarm is due now and which ones were skipped since the
 * previous call. scan compares now with m_lastScan, gathers missed alarms over a long gap, then
 * tries repeated, daily and task alarms until one is ready. Task alarms come from the store's rows
 * of a date under the filter, daily ones from DailyAlarms, and repeated ones from the
 * tab-separated records that addRepeat appends. A scan that is skipped needs markScanned in its
 * place, or its minutes later look like a gap.
 */
#include "alarms/AlarmScheduler.h"

#include "alarms/DailyAlarms.h"
#include "platform/DateSerial.h"
#include "platform/DateTimeFormat.h"
#include "store/FilterState.h"
#include "store/GridTable.h"
#include "store/StoreTables.h"
#include "store/Utility.h"

#include <algorithm>

namespace {
constexpr int kTimeCol = 1;
constexpr int kNotesCol = 3;
constexpr int kAlarmCol = 5;
// snoozeItems gives the same delays as texts in the same order, so both lists must change
// together; index 5 is 15 minutes in each.
constexpr int kSnoozeMinutes[] = {1, 2, 3, 5, 10, 15, 20, 30, 60, 120};

// Dropping the seconds lets the gap tests compare whole minutes: 10:04:50 becomes 10:04:00.
QDateTime toMinute(const QDateTime& at)
{
    return QDateTime(at.date(), QTime(at.time().hour(), at.time().minute()));
}
} // namespace

// Only references are kept, so the store, the filter and the daily alarms must outlive the
// scheduler.
AlarmScheduler::AlarmScheduler(const GridTable& store, const FilterState& filter,
                               const DailyAlarms& daily)
    : m_store(store), m_filter(filter), m_daily(daily)
{}

bool AlarmScheduler::isDayChangeMinute(const QTime& time)
{
    // Hour and minute are tested apart, so 01:01 matches while 00:02 and 01:30 do not.
    return time.hour() <= 1 && time.minute() <= 1;
}

int AlarmScheduler::snoozeMinutes(int index)
{
    if (index < 0 || index >= static_cast<int>(std::size(kSnoozeMinutes)))
        return 0;
    return kSnoozeMinutes[index];
}

QStringList AlarmScheduler::snoozeItems()
{
    return {QStringLiteral("1 minute"),   QStringLiteral("2 minutes"),
            QStringLiteral("3 minutes"),  QStringLiteral("5 minutes"),
            QStringLiteral("10 minutes"), QStringLiteral("15 minutes"),
            QStringLiteral("20 minutes"), QStringLiteral("30 minutes"),
            QStringLiteral("1 hour"),     QStringLiteral("2 hours")};
}

std::pair<int, int> AlarmScheduler::todaysRows(const QDate& today) const
{
    // A first row of 0 or less means the date has no rows, so callers test first > 0 before
    // walking.
    const int first = FindFirstRowOfDate(m_store, DateSerial::fromDate(today), m_filter);
    if (first <= 0)
        return {first, 0};
    return {first, CountRowsOfDate(m_store, first, m_filter)};
}

void AlarmScheduler::markScanned(const QDateTime& now)
{
    m_lastScan = now;
}

AlarmScheduler::ScanResult AlarmScheduler::scan(const QDateTime& now)
{
    ScanResult result;
    if (m_lastScan.isValid()) {
        result.dateChanged = m_lastScan.date() != now.date();
        // After the clock is set back the difference is negative, so only a jump forward counts as
        // a gap.
        if (m_lastScan.secsTo(now) > GapSeconds)
            result.missed = missedBetween(m_lastScan, now);
    }
    // Stored before the day-change return, so that such a minute counts as scanned too and the
    // next scan sees no gap.
    m_lastScan = now;
    if (isDayChangeMinute(now.time())) {
        result.kind = Kind::DayChange;
        return result;
    }
    // The chain stops at the first ready test, so the task test, which changes m_startupCatchUp,
    // runs only when the other two find nothing. A test that fails leaves both texts untouched.
    if (IsASnoozeAlarmReady(now, result.description, result.detail))
        result.kind = Kind::Repeated;
    else if (m_daily.IsADailyAlarmReady(now, result.description, result.detail))
        result.kind = Kind::Daily;
    else if (isThereAnAlarmReady(now, result.description, result.detail))
        result.kind = Kind::Task;
    return result;
}

bool AlarmScheduler::isThereAnAlarmReady(const QDateTime& now, QString& description,
                                         QString& timeText)
{
    if (!m_enabled)
        return false;
    const auto [first, count] = todaysRows(now.date());
    if (first <= 0)
        return false;
    // The target clock time wraps past midnight; the tasks compared stay today's.
    const QTime target = now.time().addSecs(m_advance * 60);
    const int targetMinutes = target.hour() * 60 + target.minute();
    bool ready = false;
    for (int row = first; row < first + count && row < m_store.rowCount(); ++row) {
        const QString time = m_store.cell(kTimeCol, row);
        if (time.isEmpty())
            continue;
        const QTime rowTime = StrToTimeOrNow(time).time();
        const int rowMinutes = rowTime.hour() * 60 + rowTime.minute();
        const bool alarmOn = m_store.cell(kAlarmCol, row) == QLatin1String("Yes");
        if (!alarmOn)
            continue;
        // The first walk also accepts times already passed: at 09:00 with an advance of 15 the
        // target is 555, so a task at 08:30 (510) rings. Later walks need equal minutes, here a
        // task at 09:15. The first matching row wins.
        if ((m_startupCatchUp && targetMinutes >= rowMinutes) || targetMinutes == rowMinutes) {
            description = m_store.cell(kNotesCol, row).trimmed();
            timeText = time;
            ready = true;
            break;
        }
    }
    // The early returns above leave the flag set, so the catch-up waits until alarms are enabled
    // and the day has rows.
    m_startupCatchUp = false;
    return ready;
}

bool AlarmScheduler::IsASnoozeAlarmReady(const QDateTime& now, QString& description,
                                         QString& soundFile) const
{
    // Fields count from 1: kind, day as yyyyMMdd, time, text, sound file. A record matches only
    // within its own minute, so older ones are passed over, as are those whose date or time cannot
    // be read.
    for (const QString& record : m_lbSnooze) {
        const QString day = TabField(record, 2);
        const QDate date(day.left(4).toInt(), day.mid(4, 2).toInt(), day.mid(6, 2).toInt());
        bool ok = false;
        const QTime time = StrToTime(TabField(record, 3), &ok);
        if (!date.isValid() || !ok)
            continue;
        if (date != now.date() || time.hour() != now.time().hour() ||
            time.minute() != now.time().minute())
            continue;
        const QString text = TabField(record, 4);
        if (TabField(record, 1) == QLatin1String("a")) {
            // A repeated task alarm sounds only while its task is still there with its alarm on.
            const auto [first, count] = todaysRows(now.date());
            bool found = false;
            for (int row = first; first > 0 && row < first + count && row < m_store.rowCount();
                 ++row) {
                // The record holds its text cut to TextLength, so the notes are cut the same way
                // before comparing.
                if (!m_store.cell(kTimeCol, row).isEmpty() &&
                    m_store.cell(kNotesCol, row).left(TextLength) == text &&
                    m_store.cell(kAlarmCol, row) == QLatin1String("Yes")) {
                    found = true;
                    break;
                }
            }
            if (!found)
                continue;
        }
        description = text;
        soundFile = TabField(record, 5);
        return true;
    }
    return false;
}

QString AlarmScheduler::addRepeat(const QDateTime& now, bool daily, int delayMinutes,
                                  const QString& alarmText)
{
    // Adding to the full date and time carries past midnight: 23:55 plus 10 minutes is stored
    // under the next day at 00:05.
    const QDateTime due = now.addSecs(qint64(delayMinutes) * 60);
    const QChar tab(u'\t');
    // The last tab leaves the sound field empty; playAlarmSound takes "AlarmPath" for a blank
    // name.
    const QString record = (daily ? QStringLiteral("d") : QStringLiteral("a")) + tab +
                           due.toString(QStringLiteral("yyyyMMdd")) + tab +
                           FormatDateTime(QStringLiteral("tt"), due) + tab +
                           alarmText.left(TextLength) + tab;
    m_lbSnooze.append(record);
    return record;
}

QList<AlarmScheduler::MissedAlarm> AlarmScheduler::missedBetween(const QDateTime& from,
                                                                 const QDateTime& to) const
{
    QList<MissedAlarm> missed;
    // The gap's minutes: after from's minute, before to's minute (which the scan itself tests).
    QDateTime start = toMinute(from).addSecs(60);
    // From 10:00:30 to 10:05:10 the range is 10:01 up to, but without, 10:05. Scans in
    // neighbouring minutes leave it empty.
    const QDateTime end = toMinute(to);
    if (start >= end)
        return missed;
    // Bounds the day loops below after a very long gap; the older part is dropped.
    const QDateTime earliest = end.addDays(-MissedDaysLimit);
    if (start < earliest)
        start = earliest;
    // The scan tests no alarms in the day-change minutes, so none counts as missed there either.
    auto counts = [](const QDateTime& at) { return !isDayChangeMinute(at.time()); };

    for (QDate day = start.date(); day <= end.date(); day = day.addDays(1)) {
        for (int i = 0; i < DailyAlarms::Count; ++i) {
            const DailyAlarm& alarm = m_daily.at(i);
            const QDateTime at(day, QTime(alarm.hour, alarm.minute));
            if (at >= start && at < end && counts(at) && m_daily.ringsAt(i, at))
                missed.append({at, alarm.description, true});
        }
    }
    // The days walked are shifted by the advance: with 30 minutes, a gap from 23:40 to 23:50 must
    // look at the next day's rows, where a task at 00:15 rings at 23:45.
    if (m_enabled) {
        // A task at time T of day D rings when the clock shows T minus the advance.
        for (QDate day = start.addSecs(qint64(m_advance) * 60).date();
             day <= end.addSecs(qint64(m_advance) * 60).date(); day = day.addDays(1)) {
            const auto [first, count] = todaysRows(day);
            for (int row = first; first > 0 && row < first + count && row < m_store.rowCount();
                 ++row) {
                const QString time = m_store.cell(kTimeCol, row);
                if (time.isEmpty() || m_store.cell(kAlarmCol, row) != QLatin1String("Yes"))
                    continue;
                bool ok = false;
                const QTime rowTime = StrToTime(time, &ok);
                if (!ok)
                    continue;
                const QDateTime ringsAt = QDateTime(day, QTime(rowTime.hour(), rowTime.minute()))
                                              .addSecs(-qint64(m_advance) * 60);
                // The gap is tested with the ringing minute, but the entry carries the task's own
                // time, which the sort below uses.
                if (ringsAt >= start && ringsAt < end && counts(ringsAt))
                    missed.append({QDateTime(day, QTime(rowTime.hour(), rowTime.minute())),
                                   m_store.cell(kNotesCol, row).trimmed().left(TextLength), false});
            }
        }
    }
    // Daily alarms were added first, and the stable sort keeps them ahead of tasks of the same
    // time. Cutting after the sort drops the latest entries.
    std::stable_sort(missed.begin(), missed.end(),
                     [](const MissedAlarm& a, const MissedAlarm& b) { return a.at < b.at; });
    if (missed.size() > MissedListLimit)
        missed.resize(MissedListLimit);
    return missed;
}
