#pragma once

#include "store/Archive.h"

#include <functional>
#include <future>

// An archive written on a second thread, so that the event loop goes on meanwhile. It is made
// from copies of the tables taken as it starts: the copies share the tables' texts and the
// bytes a store was loaded from (a few bytes a row), so no table is held twice, and a change
// made meanwhile does not reach the archive. The files take their places together or not at
// all (Archive::MakeBackup).
class BackgroundArchive final
{
public:
    BackgroundArchive() = default;
    // Waits for an archive being written.
    ~BackgroundArchive();
    BackgroundArchive(const BackgroundArchive&) = delete;
    BackgroundArchive& operator=(const BackgroundArchive&) = delete;

    // Starts writing the archive with base path P (waiting first for one still being written).
    // `done` runs on the second thread, with whether the archive was written.
    void start(const QString& base, const Archive::Sources& sources,
               std::function<void(bool written)> done);
    bool running() const;
    // Waits for the archive being written; whether the last one was written.
    bool wait();

private:
    std::future<bool> m_written;
    bool m_last = false;
};
