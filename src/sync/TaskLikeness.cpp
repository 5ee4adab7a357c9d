#include "sync/TaskLikeness.h"

#include <algorithm>

namespace {

// How many characters two notes share at their start and end (at most 255 each).
int notesLikeness(const QString& a, const QString& b)
{
    const qsizetype most = std::min<qsizetype>({a.size(), b.size(), 255});
    int prefix = 0;
    while (prefix < most && a.at(prefix) == b.at(prefix))
        ++prefix;
    int suffix = 0;
    while (suffix < most - prefix && a.at(a.size() - 1 - suffix) == b.at(b.size() - 1 - suffix))
        ++suffix;
    return prefix + suffix;
}

} // namespace

namespace TaskLikeness {

QString firstLine(const QString& notes)
{
    return notes.section(QLatin1Char('\n'), 0, 0).remove(QLatin1Char('\r'));
}

bool alike(const SyncTask& a, const SyncTask& b, int* score)
{
    if (a.kind != b.kind)
        return false;
    // Notes with the same first line count as the same notes edited (completing a task adds
    // lines to its notes).
    const bool sameNotes =
        a.notes == b.notes || firstLine(a.notes).trimmed() == firstLine(b.notes).trimmed();
    // Another first line must still share most of the text: else a new task that has only its
    // day, category and done in common with one deleted here would be taken for it edited (and
    // written over its object, or into its series).
    const int shared = notesLikeness(a.notes, b.notes);
    if (!sameNotes && shared * 2 < std::min(a.notes.size(), b.notes.size()))
        return false;
    int same = (a.category == b.category) + sameNotes + (a.done == b.done);
    bool enough = same >= 2;
    if (a.kind == SyncTask::Kind::Dated) {
        same += (a.date == b.date) + (a.time == b.time) + (a.alarm == b.alarm);
        enough = same >= 4 || (same >= 3 && (sameNotes || a.date == b.date));
    }
    *score = (sameNotes ? 1'000'000 : 0) + same * 1000 + shared;
    return enough;
}

} // namespace TaskLikeness
