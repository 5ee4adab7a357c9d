/*
 * Decides which alarm is due at a clock time, from the repeat records, the daily alarms and the
 * day's task rows, and remembers by day which were dealt with. A scan first looks back over a gap
 * since the previous one, then runs its tests until one succeeds, and last marks all that was due
 * in that minute. An alarm is known only by a text key, so the tests, the marking and the missed
 * list must build it in the same way. The store, filter and daily alarms are held by reference and
 * must outlive the scheduler.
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
// Runs parallel to snoozeItems, which shares its index: 8 is 60 here and "1 hour" there. A change
// to one needs the same change in the other.
constexpr int kSnoozeMinutes[] = {1, 2, 3, 5, 10, 15, 20, 30, 60, 120};

QDateTime toMinute(const QDateTime& at)
{
    return QDateTime(at.date(), QTime(at.time().hour(), at.time().minute()));
}

// How many days of dealt-with alarms are kept.
constexpr int kHandledDays = 3;

// The record's tabs become single spaces. Its day and time are part of the key, so repeating the
// same alarm for a later minute gives a new name that is not yet handled.
QString repeatKey(const QString& record)
{
    return QStringLiteral("r ") + record.simplified();
}
} // namespace

AlarmScheduler::AlarmScheduler(const GridTable& store, const FilterState& filter,
                               const DailyAlarms& daily)
    : m_store(store), m_filter(filter), m_daily(daily)
{}

bool AlarmScheduler::isDayChangeMinute(const QTime& time)
{
    return time.hour() <= 1 && time.minute() <= 1;
}

int AlarmScheduler::snoozeMinutes(int index)
{
    // An index of -1, a list without a selection, ends here too.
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

// The day need not be today: missedBetween asks for each day of a gap. A first row of 0 or less
// means no rows, which is why callers test first > 0 before they walk.
std::pair<int, int> AlarmScheduler::todaysRows(const QDate& today) const
{
    const int first = FindFirstRowOfDate(m_store, DateSerial::fromDate(today), m_filter);
    if (first <= 0)
        return {first, 0};
    return {first, CountRowsOfDate(m_store, first, m_filter)};
}

void AlarmScheduler::markScanned(const QDateTime& now)
{
    // Set before the early return, so that a skipped day-change minute also moves the start of the
    // next gap.
    m_lastScan = now;
    if (isDayChangeMinute(now.time()))
        return;
    for (const QString& key : dueAt(now))
        markHandled(now.date(), key);
}

// The first letter keeps a daily alarm apart from a task with the same time and text. A task at
// 09:05 with the text " Call  Bob" gives "a 09:05 Call Bob". The text is cut as in the missed
// list, so both lead to the same key.
QString AlarmScheduler::alarmKey(bool daily, const QTime& time, const QString& description)
{
    return (daily ? QStringLiteral("d ") : QStringLiteral("a ")) +
           time.toString(QStringLiteral("HH:mm")) + u' ' +
           description.trimmed().left(daily ? DailyAlarm::MaxDescription : TextLength).simplified();
}

QString AlarmScheduler::alarmKey(const MissedAlarm& alarm)
{
    return alarmKey(alarm.daily, alarm.at.time(), alarm.description);
}

void AlarmScheduler::markHandled(const QDate& day, const QString& key)
{
    // scan passes an empty key when no test found anything.
    if (key.isEmpty())
        return;
    m_handled[day].insert(key);
    // With the 10th, 11th and 12th kept, adding the 13th drops the 10th. A day older than the
    // three already kept is itself the oldest and goes at once.
    while (m_handled.size() > kHandledDays) {
        QDate oldest = day;
        for (auto it = m_handled.cbegin(); it != m_handled.cend(); ++it)
            oldest = std::min(oldest, it.key());
        m_handled.remove(oldest);
    }
}

bool AlarmScheduler::isHandled(const QDate& day, const QString& key) const
{
    const auto it = m_handled.constFind(day);
    return it != m_handled.cend() && it->contains(key);
}

void AlarmScheduler::restoreAnswered(const QDate& day, const QStringList& keys)
{
    for (const QString& key : keys)
        markHandled(day, key);
}

// Lists keys whether or not they are handled already, since marking one twice changes nothing.
// Unlike the tests it leaves the start-up catch-up alone, and it names a repeated task alarm
// without looking for its task.
QStringList AlarmScheduler::dueAt(const QDateTime& now) const
{
    QStringList keys;
    for (const QString& record : m_repeatRecords) {
        const QString day = TabSeparatedField(record, 2);
        bool ok = false;
        const QTime time = StrToTime(TabSeparatedField(record, 3), &ok);
        if (ok && day == now.toString(QStringLiteral("yyyyMMdd")) &&
            time.hour() == now.time().hour() && time.minute() == now.time().minute())
            keys << repeatKey(record);
    }
    for (int i = 0; i < DailyAlarms::Count; ++i)
        if (m_daily.ringsAt(i, now))
            keys << alarmKey(true, now.time(), m_daily.at(i).description);
    if (m_enabled) {
        // An advance of 15 minutes at 09:00 looks for tasks at 09:15.
        const QTime target = now.time().addSecs(m_advance * 60);
        const auto [first, count] = todaysRows(now.date());
        for (int row = first; first > 0 && row < first + count && row < m_store.rowCount(); ++row) {
            const QString time = m_store.cell(kTimeCol, row);
            if (time.isEmpty() || m_store.cell(kAlarmCol, row) != QLatin1String("Yes"))
                continue;
            const QTime rowTime = TimeOfDayOrNow(time).time();
            if (rowTime.hour() == target.hour() && rowTime.minute() == target.minute())
                keys << alarmKey(false, rowTime, m_store.cell(kNotesCol, row));
        }
    }
    return keys;
}

// The gap is measured before m_lastScan is overwritten. The first scan has no previous time, so it
// reports neither a date change nor missed alarms.
AlarmScheduler::ScanResult AlarmScheduler::scan(const QDateTime& now)
{
    ScanResult result;
    if (m_lastScan.isValid()) {
        result.dateChanged = m_lastScan.date() != now.date();
        // Scans at 10:00:00 and 10:02:00 are 120 seconds apart, so 10:01 is searched. A clock put
        // back gives a negative number and no search.
        if (m_lastScan.secsTo(now) > GapSeconds)
            result.missed = missedBetween(m_lastScan, now);
    }
    m_lastScan = now;
    if (isDayChangeMinute(now.time())) {
        result.kind = Kind::DayChange;
        return result;
    }
    // Once one test succeeds the later ones do not run. As isThereAnAlarmReady is the only place
    // that ends the start-up catch-up, a repeated or daily alarm found first leaves it pending for
    // a later scan.
    if (IsASnoozeAlarmReady(now, result.description, result.detail, &result.key))
        result.kind = Kind::Repeated;
    else if (dailyAlarmReady(now, result.description, result.detail, result.key))
        result.kind = Kind::Daily;
    else if (isThereAnAlarmReady(now, result.description, result.detail, &result.key))
        result.kind = Kind::Task;
    markHandled(now.date(), result.key);
    // Whatever else was due this minute is passed over with it.
    for (const QString& key : dueAt(now))
        markHandled(now.date(), key);
    // Marked under the alarm's own day, which may be before today. Should the clock be put back
    // into the gap, these alarms are not announced a second time.
    for (const MissedAlarm& alarm : std::as_const(result.missed))
        markHandled(alarm.at.date(), alarmKey(alarm));
    return result;
}

bool AlarmScheduler::dailyAlarmReady(const QDateTime& now, QString& description, QString& soundFile,
                                     QString& key) const
{
    for (int i = 0; i < DailyAlarms::Count; ++i) {
        if (!m_daily.ringsAt(i, now))
            continue;
        const DailyAlarm& alarm = m_daily.at(i);
        const QString name = alarmKey(true, now.time(), alarm.description);
        // Goes on to the next alarm instead of stopping, so another daily alarm of the same minute
        // can still be found.
        if (isHandled(now.date(), name))
            continue;
        description = alarm.description;
        soundFile = alarm.soundFile;
        key = name;
        return true;
    }
    return false;
}

// Not const, because it ends the start-up catch-up. The two early returns leave the catch-up on,
// so it waits until alarms are enabled and the day has rows.
bool AlarmScheduler::isThereAnAlarmReady(const QDateTime& now, QString& description,
                                         QString& timeText, QString* key)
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
        const QTime rowTime = TimeOfDayOrNow(time).time();
        const int rowMinutes = rowTime.hour() * 60 + rowTime.minute();
        const bool alarmOn = m_store.cell(kAlarmCol, row) == QLatin1String("Yes");
        if (!alarmOn)
            continue;
        // With a target of 09:15 (555 minutes) a task at 08:30 (510) is due only during the
        // catch-up; afterwards the minutes must be equal.
        if ((m_startupCatchUp && targetMinutes >= rowMinutes) || targetMinutes == rowMinutes) {
            const QString name = alarmKey(false, rowTime, m_store.cell(kNotesCol, row));
            // Answered already (in this run or an earlier one), or passed over.
            if (isHandled(now.date(), name))
                continue;
            description = m_store.cell(kNotesCol, row).trimmed();
            timeText = time;
            if (key)
                *key = name;
            ready = true;
            break;
        }
    }
    // Reached with or without a find, so the catch-up covers a single walk over the rows and gives
    // one alarm at most.
    m_startupCatchUp = false;
    return ready;
}

// Reads the records addRepeat writes, with fields counted from 1: kind, day, time, text, sound
// file. The first record that fits wins, and records stay in the list after they sound; only the
// handled key stops a repeat within the minute.
bool AlarmScheduler::IsASnoozeAlarmReady(const QDateTime& now, QString& description,
                                         QString& soundFile, QString* key) const
{
    for (const QString& record : m_repeatRecords) {
        const QString day = TabSeparatedField(record, 2);
        // "20240305" is taken apart as 2024, 03 and 05; a day that does not form a real date makes
        // the record be skipped.
        const QDate date(day.left(4).toInt(), day.mid(4, 2).toInt(), day.mid(6, 2).toInt());
        bool ok = false;
        const QTime time = StrToTime(TabSeparatedField(record, 3), &ok);
        if (!date.isValid() || !ok)
            continue;
        if (date != now.date() || time.hour() != now.time().hour() ||
            time.minute() != now.time().minute())
            continue;
        const QString text = TabSeparatedField(record, 4);
        if (TabSeparatedField(record, 1) == QLatin1String("a")) {
            // A repeated task alarm sounds only while its task is still there with its alarm on.
            const auto [first, count] = todaysRows(now.date());
            bool found = false;
            for (int row = first; first > 0 && row < first + count && row < m_store.rowCount();
                 ++row) {
                // addRepeat cut the text to TextLength, so the note needs the same cut or a longer
                // one would not match. The time is not compared: a task moved to another hour
                // today still counts.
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
        if (isHandled(now.date(), repeatKey(record)))
            continue;
        description = text;
        soundFile = TabSeparatedField(record, 5);
        if (key)
            *key = repeatKey(record);
        return true;
    }
    return false;
}

// The record's day comes from the due time, not from now: ten minutes after 23:55 belongs to the
// next day. The field order is the one IsASnoozeAlarmReady and dueAt read.
QString AlarmScheduler::addRepeat(const QDateTime& now, bool daily, int delayMinutes,
                                  const QString& alarmText)
{
    const QDateTime due = now.addSecs(qint64(delayMinutes) * 60);
    const QChar tab(u'\t');
    const QString record = (daily ? QStringLiteral("d") : QStringLiteral("a")) + tab +
                           due.toString(QStringLiteral("yyyyMMdd")) + tab +
                           FormatDateTime(QStringLiteral("tt"), due) + tab +
                           alarmText.left(TextLength) + tab;
    m_repeatRecords.append(record);
    return record;
}

QList<AlarmScheduler::MissedAlarm> AlarmScheduler::missedBetween(const QDateTime& from,
                                                                 const QDateTime& to) const
{
    QList<MissedAlarm> missed;
    // The gap's minutes: after from's minute, before to's minute (which the scan itself tests).
    QDateTime start = toMinute(from).addSecs(60);
    const QDateTime end = toMinute(to);
    // From 10:00:40 to 10:05:10 the search runs from 10:01 up to, but not including, 10:05.
    // Neighbouring minutes, or a clock put back, leave nothing to search.
    if (start >= end)
        return missed;
    const QDateTime earliest = end.addDays(-MissedDaysLimit);
    if (start < earliest)
        start = earliest;
    // A scan in a day-change minute runs no alarm tests, so an alarm there is not reported as
    // missed either.
    auto counts = [](const QDateTime& at) { return !isDayChangeMinute(at.time()); };

    for (QDate day = start.date(); day <= end.date(); day = day.addDays(1)) {
        for (int i = 0; i < DailyAlarms::Count; ++i) {
            const DailyAlarm& alarm = m_daily.at(i);
            const QDateTime at(day, QTime(alarm.hour, alarm.minute));
            if (at >= start && at < end && counts(at) && m_daily.ringsAt(i, at))
                missed.append({at, alarm.description, true});
        }
    }
    // Adding the advance to both ends can bring in the next day's tasks. With 30 minutes, a gap up
    // to 23:50 reaches 00:20, and a task at 00:10 would have rung at 23:40.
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
                // The ring time decides whether the alarm was missed, but the task's own time is
                // stored, because alarmKey names a task alarm by that.
                if (ringsAt >= start && ringsAt < end && counts(ringsAt))
                    missed.append({QDateTime(day, QTime(rowTime.hour(), rowTime.minute())),
                                   m_store.cell(kNotesCol, row).trimmed().left(TextLength), false});
            }
        }
    }
    // Sorting comes before the cut, so the earliest alarms are the ones kept. Being stable, it
    // leaves daily alarms ahead of tasks with the same time.
    std::stable_sort(missed.begin(), missed.end(),
                     [](const MissedAlarm& a, const MissedAlarm& b) { return a.at < b.at; });
    if (missed.size() > MissedListLimit)
        missed.resize(MissedListLimit);
    return missed;
}
