#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// A sync asked for by orvenda-cli and handed over the single-instance socket to the running
// organiser, and its answer: one JSON line each.
namespace SyncHandOver {

struct Answer
{
    bool ok = false;
    QString text;   // the status bar's line
    QString detail; // what the details tell
};

QByteArray request();
bool isRequest(const QByteArray& json);
QByteArray toJson(const Answer& answer);
std::optional<Answer> fromJson(const QByteArray& json);

} // namespace SyncHandOver
