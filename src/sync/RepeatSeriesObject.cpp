#include "sync/RepeatSeriesObject.h"

#include "platform/DateSerial.h"
#include "tasks/SeriesDefinition.h"
#include "tasks/SeriesRule.h"

#include <QHash>
#include <QStringList>

namespace {

const QString kDateForm = QStringLiteral("yyyyMMdd");

struct RuleLines
{
    QDate start;
    SeriesRule rule;
};

// DTSTART of a whole day and one RRULE (the EXDATEs follow from the copies that are left);
// nothing for a rule of any other lines.
std::optional<RuleLines> readRule(const QString& text)
{
    RuleLines out;
    int rules = 0;
    for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (line.startsWith(QLatin1String("DTSTART;VALUE=DATE:"))) {
            out.start = QDate::fromString(line.section(QLatin1Char(':'), 1), kDateForm);
        } else if (line.startsWith(QLatin1String("RRULE:"))) {
            const std::optional<SeriesRule> rule = SeriesRule::parse(line);
            if (!rule)
                return std::nullopt;
            out.rule = *rule;
            ++rules;
        } else if (!line.startsWith(QLatin1String("EXDATE;VALUE=DATE:"))) {
            return std::nullopt;
        }
    }
    if (!out.start.isValid() || rules != 1)
        return std::nullopt;
    return out;
}

// The task most copies are, but for their dates.
SyncTask masterOf(const QMap<QString, SyncTask>& copies)
{
    QHash<QByteArray, int> votes;
    SyncTask best;
    int bestVotes = 0;
    for (SyncTask task : copies) {
        task.date = 0;
        const int n = ++votes[task.contentHash()];
        if (n > bestVotes) {
            bestVotes = n;
            best = task;
        }
    }
    return best;
}

} // namespace

std::optional<RepeatSeriesObject::Made>
RepeatSeriesObject::make(const SyncTaskMapping& mapping, const QString& uid, const QString& rule,
                         const QMap<QString, SyncTask>& copies)
{
    std::optional<RuleLines> lines = readRule(rule);
    if (!lines || copies.size() < 2)
        return std::nullopt;
    for (const SyncTask& task : copies)
        if (task.kind != SyncTask::Kind::Dated)
            return std::nullopt;

    // The rule's dates from its start within the dialog's range, all of them counted (those
    // without a copy too, as COUNT counts them), so that the end no longer depends on a zone.
    SeriesRule counted = lines->rule;
    SeriesRule::Limits limits;
    limits.from = SeriesRule::Moment{lines->start, 0};
    limits.to = SeriesRule::Moment{lines->start.addDays(SeriesDefinition::MaxRangeDays), 86399};
    limits.maxOccurrences = SeriesDefinition::MaxOccurrences;
    const SeriesRule::Expansion dates =
        counted.occurrences(SeriesRule::Moment{lines->start, 0}, true, limits);
    if (!dates.shortened.isEmpty() || dates.starts.isEmpty())
        return std::nullopt;
    counted.until.reset();
    counted.untilIsDate = false;
    counted.untilIsUtc = false;
    counted.count = dates.starts.size();

    SyncTask master = masterOf(copies);
    master.date = DateSerial::fromDate(lines->start);
    QByteArray object = mapping.toCalendarObject(master, uid, {});
    const qsizetype end = object.indexOf("END:VEVENT");
    if (end < 0)
        return std::nullopt;
    object.insert(end, "RRULE:" + counted.toText().toUtf8() + "\r\n");

    // Each date of the rule: its copy (an override where it is not the master), else an
    // EXDATE. A copy on a date the rule does not make cannot be said.
    const SyncTaskMapping::Parsed plain = mapping.fromCalendarObject(object, lines->start);
    if (!plain.ok || !plain.series || plain.occurrences.size() != dates.starts.size())
        return std::nullopt;
    QList<SyncTaskMapping::OccurrenceChange> changes;
    QHash<QString, QString> dateOf; // RECURRENCE-ID -> the link's occurrence
    for (const SyncTaskMapping::Occurrence& o : plain.occurrences) {
        const QString date = DateSerial::toDate(o.task.date).toString(kDateForm);
        dateOf.insert(o.recurrenceId, date);
        const auto copy = copies.constFind(date);
        if (copy == copies.cend())
            changes.append(SyncTaskMapping::OccurrenceChange{o.recurrenceId, std::nullopt});
        else if (mapping.canonical(o.task) != *copy)
            changes.append(SyncTaskMapping::OccurrenceChange{o.recurrenceId, *copy});
    }
    if (!changes.isEmpty())
        object = mapping.withOccurrences(object, uid, changes);
    if (object.isEmpty())
        return std::nullopt;

    // What it reads back as must be the copies, each once, as they are.
    Made made;
    made.parsed = mapping.fromCalendarObject(object, lines->start);
    if (!made.parsed.ok || !made.parsed.series || made.parsed.occurrences.size() != copies.size())
        return std::nullopt;
    for (SyncTaskMapping::Occurrence& o : made.parsed.occurrences) {
        o.task = mapping.canonical(o.task);
        const QString date = dateOf.value(o.recurrenceId);
        const auto copy = copies.constFind(date);
        if (copy == copies.cend() || *copy != o.task)
            return std::nullopt;
        made.occurrenceIds.append({date, o.recurrenceId});
    }
    made.parsed.task = mapping.canonical(made.parsed.task);
    made.object = object;
    return made;
}
