/*
 * Keeps a fixed table of alarms, loads and saves it under numbered value names, and tells whether
 * an alarm matches a given minute. Stored names count from 1 and the table from 0, so the load and
 * save loops convert with n - 1. The match rule lives in ringsAt; IsADailyAlarmReady asks it index
 * by index and stops at the first hit.
 */
#include "alarms/DailyAlarms.h"

#include "platform/DateTimeFormat.h"
#include "platform/SettingsStore.h"
#include "settings/Options.h"
#include "store/Utility.h"

namespace {
const QString kSection = QString::fromLatin1(Opt::Section::DailyOptions);
const char* const kDayNames[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

// Joins without a separator: "Time" and 3 give "Time3", "Sun" and 10 give "Sun10". The words are
// part of the stored format, so renaming one orphans saved values.
QString valueName(const char* word, int number)
{
    return QString::fromLatin1(word) + QString::number(number);
}
} // namespace

QString DailyAlarms::dayName(int index)
{
    return QString::fromLatin1(kDayNames[index]);
}

void DailyAlarms::set(int index, const DailyAlarm& alarm)
{
    // A negative index turns into a huge size_t, so at() throws for it just as for one past the
    // end.
    DailyAlarm& slot = m_alarms.at(static_cast<size_t>(index));
    slot = alarm;
    // Hour 24 becomes 23 and minute -5 becomes 0, which keeps QTime(hour, minute) valid when the
    // alarm is saved or shown.
    slot.hour = qBound(0, slot.hour, 23);
    slot.minute = qBound(0, slot.minute, 59);
    slot.description = slot.description.left(DailyAlarm::MaxDescription);
    slot.soundFile = slot.soundFile.left(DailyAlarm::MaxSoundFile);
}

void DailyAlarms::ReadDailyAlarmSettings(const SettingsStore& store)
{
    for (int n = 1; n <= Count; ++n) {
        DailyAlarm& alarm = m_alarms.at(static_cast<size_t>(n - 1));
        alarm.enabled = store.ReadBool(kSection, valueName("Daily", n), false);
        const QString time = store.ReadString(kSection, valueName("Time", n), QString());
        // With no stored time only the enabled flag is taken; the other fields keep what they
        // held.
        if (time.isEmpty())
            continue;
        // TimeOfDayOrNow refuses "25:00": such a time reads as now, as any unreadable one.
        const QTime parsed = TimeOfDayOrNow(time).time();
        alarm.hour = parsed.hour();
        alarm.minute = parsed.minute();
        alarm.description = store.ReadString(kSection, valueName("Edit", n), QString())
                                .left(DailyAlarm::MaxDescription);
        alarm.soundFile = store.ReadString(kSection, valueName("Sound", n), QString())
                              .left(DailyAlarm::MaxSoundFile);
        for (int d = 0; d < 7; ++d)
            alarm.days[static_cast<size_t>(d)] =
                store.ReadBool(kSection, valueName(kDayNames[d], n), true);
    }
}

bool DailyAlarms::SaveDailyAlarmSettings(SettingsStore& store) const
{
    bool ok = true;
    for (int n = 1; n <= Count; ++n) {
        const DailyAlarm& alarm = m_alarms.at(static_cast<size_t>(n - 1));
        // &= does not short-circuit, so after a failed write the remaining values are still
        // attempted.
        ok &= store.WriteBool(kSection, valueName("Daily", n), alarm.enabled);
        ok &= store.WriteString(kSection, valueName("Time", n),
                                FormatTime(QStringLiteral("tt"), QTime(alarm.hour, alarm.minute)));
        ok &= store.WriteString(kSection, valueName("Edit", n), alarm.description);
        ok &= store.WriteString(kSection, valueName("Sound", n), alarm.soundFile);
        for (int d = 0; d < 7; ++d)
            ok &= store.WriteBool(kSection, valueName(kDayNames[d], n),
                                  alarm.days[static_cast<size_t>(d)]);
    }
    return ok;
}

bool DailyAlarms::ringsAt(int index, const QDateTime& at) const
{
    // Seconds are not compared: an alarm at 07:30 matches from 07:30:00 to 07:30:59.
    const DailyAlarm& alarm = m_alarms.at(static_cast<size_t>(index));
    return alarm.enabled && !IsBlank(alarm.description) &&
           alarm.days[static_cast<size_t>(weekdayIndex(at.date()))] &&
           alarm.hour == at.time().hour() && alarm.minute == at.time().minute();
}

bool DailyAlarms::IsADailyAlarmReady(const QDateTime& now, QString& description,
                                     QString& soundFile) const
{
    for (int i = 0; i < Count; ++i) {
        if (ringsAt(i, now)) {
            // The outputs are touched only on a match, and of two alarms due in the same minute
            // the lower index wins.
            description = m_alarms.at(static_cast<size_t>(i)).description;
            soundFile = m_alarms.at(static_cast<size_t>(i)).soundFile;
            return true;
        }
    }
    return false;
}
