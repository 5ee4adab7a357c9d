#pragma once

#include "sync/SyncTask.h"

#include <QString>

// How a task edited here is told from another: whether task b may be task a edited, and how
// alike they are (a higher score is more alike).
namespace TaskLikeness {

// The first line of notes (CR LF line breaks).
QString firstLine(const QString& notes);
// False when b cannot be a edited; else *score tells how alike they are: the first line
// counts before the other fields they share, and those before how much of the notes.
bool alike(const SyncTask& a, const SyncTask& b, int* score);

} // namespace TaskLikeness
