#pragma once

#include "sync/MassDeletion.h"

#include <QByteArray>
#include <QString>

#include <optional>

// A sync asked for by orvenda-cli and handed over the single-instance socket to the running
// organiser, and its answer: one JSON line each.
namespace SyncHandOver {

struct Answer
{
    bool ok = false;
    QString text;         // the status bar's line
    QString detail;       // what the details tell
    bool stopped = false; // stopped before a mass deletion; the choice decides next time
    bool anyHere = false; // (then) the deletions were to be made here
};

QByteArray request(MassDeletion choice = MassDeletion::Ask);
bool isRequest(const QByteArray& json);
// The request's choice for a mass deletion.
MassDeletion choiceOf(const QByteArray& json);
QByteArray toJson(const Answer& answer);
std::optional<Answer> fromJson(const QByteArray& json);

} // namespace SyncHandOver
