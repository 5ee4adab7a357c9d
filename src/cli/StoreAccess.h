#pragma once

#include "store/StoreCommand.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

class OrganiserLink;
class TaskStore;

// Carries a change to the task files so that none is lost, whoever else writes them. While
// the organiser runs it owns the files: the change goes to it over its single-instance socket
// and it applies it as if typed. Otherwise the change is applied here, under the same lock the
// organiser takes at start, and saved atomically. A lock that stays held by a process that
// does not answer within a few seconds ends the attempt with nothing written.
// The organiser holds a change while one of its dialogs is open and tells so; it is waited
// for as long as the command's wait says. When the organiser took the change and then ended
// (or stopped answering) before its answer, the files tell whether the change was saved.
class StoreAccess final
{
public:
    // Messages for the user while the command waits (the organiser holds the change).
    using Tell = std::function<void(const QString& text)>;

    // lockMs: how long to wait for the lock or for the organiser's first answer line.
    explicit StoreAccess(Tell tell = {}, int lockMs = 5000)
        : m_tell(std::move(tell)), m_lockMs(lockMs)
    {}

    StoreCommandResult apply(const StoreCommand& command) const;

    // Takes the organiser's lock and runs here(); while a listening organiser holds the lock,
    // runs handOver() with the connection to it instead (false when none listens after all).
    // refuse(why) when neither happened: no data folder, no lock to be had.
    void lockedOrHandedOver(const std::function<void()>& here,
                            const std::function<bool(OrganiserLink&)>& handOver,
                            const std::function<void(const QString&)>& refuse) const;
    // Sends the request line over the connection.
    static bool sendRequest(OrganiserLink& link, const QByteArray& request);
    // Sends a request that the organiser may hold while a dialog is open (a sync, an import)
    // and reads its lines up to the answer, telling heldNote when it is held. Nothing when the
    // request could not be sent; an empty line when the organiser ended or did not answer
    // within answerMs.
    static std::optional<QByteArray> ask(OrganiserLink& link, const QByteArray& request,
                                         int answerMs, const QString& heldNote);
    // Loads both task files for a change made here (a sync, an import); why not when a file is
    // missing, cannot be read, or holds lines a load would drop.
    static std::optional<QString> loadForChange(TaskStore& tasks);

    // "Grid.grd file not found!" (the organiser's words for the missing file at path) with the
    // folder where it was looked for.
    static QString missingFile(const QString& path);
    // Why a file cannot be written at path, in a few words ("the disk is full").
    static QString writeProblem(const QString& path);
    // The organiser's single-instance lock and socket in the data folder (SingleInstance).
    static QString lockPath();
    static QString socketPath();

private:
    StoreCommandResult applyHere(const StoreCommand& command) const;
    // Nothing when the request could not be sent.
    std::optional<StoreCommandResult> handOver(OrganiserLink& link,
                                               const StoreCommand& command) const;

    Tell m_tell;
    int m_lockMs;
};
