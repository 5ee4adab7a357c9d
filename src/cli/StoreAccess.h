#pragma once

#include "store/StoreCommand.h"

// Carries a change to the task files so that none is lost, whoever else writes them. While
// the organiser runs it owns the files: the change goes to it over its single-instance socket
// and it applies it as if typed. Otherwise the change is applied here, under the same lock the
// organiser takes at start, and saved atomically. A lock that stays held by a process that
// does not answer within a few seconds ends the attempt with nothing written.
class StoreAccess final
{
public:
    // Milliseconds to wait for the lock or for the organiser's answer.
    explicit StoreAccess(int waitMs = 5000) : m_waitMs(waitMs) {}

    StoreCommandResult apply(const StoreCommand& command) const;

private:
    StoreCommandResult applyHere(const StoreCommand& command) const;
    // Sends the request; nothing when no organiser listens.
    std::optional<StoreCommandResult> sendToOrganiser(const StoreCommand& command,
                                                      bool* connected) const;

    int m_waitMs;
};
