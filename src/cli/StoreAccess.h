#pragma once

#include "importing/ICalendarImportHandOver.h"
#include "store/StoreCommand.h"
#include "sync/SyncHandOver.h"

#include <optional>

class TaskStore;

// Carries a change to the task files so that none is lost, whoever else writes them. While
// the organiser runs it owns the files: the change goes to it over its single-instance socket
// and it applies it as if typed. Otherwise the change is applied here, under the same lock the
// organiser takes at start, and saved atomically. A lock that stays held by a process that
// does not answer within a few seconds ends the attempt with nothing written.
// A sync goes the same ways: the running organiser runs it as its own and answers when it has
// ended; otherwise it runs here, under the lock, for as long as it takes.
class StoreAccess final
{
public:
    // Milliseconds to wait for the lock or for the organiser's answer to a change.
    explicit StoreAccess(int waitMs = 5000) : m_waitMs(waitMs) {}

    StoreCommandResult apply(const StoreCommand& command) const;
    // One sync with the CalDAV server of the "Sync" settings.
    SyncHandOver::Answer sync() const;
    // One iCalendar import (orvenda-cli import), handed over or here, as a change.
    ICalendarImportHandOver::Answer
    importFile(const ICalendarImportHandOver::Request& request) const;

private:
    StoreCommandResult applyHere(const StoreCommand& command) const;
    SyncHandOver::Answer syncHere() const;
    // Sends the request line and waits up to waitMs for the answer line: nothing when no
    // organiser listens, an empty answer when it did not answer.
    std::optional<QByteArray> sendToOrganiser(const QByteArray& request, int waitMs) const;
    // Loads both task files for a change; the reason when they must not be changed.
    static std::optional<QString> loadForChange(TaskStore& tasks);

    int m_waitMs;
};
