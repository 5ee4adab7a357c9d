#pragma once

#include <QByteArray>

#include <functional>

class MainWindow;
class SyncCommands;

// Requests handed over by orvenda-cli while the window runs. A change is applied to the
// window's task tables as if typed (the file is saved, the lists, headings and calendars
// follow) and answered with the key of the task; a sync runs as the window's own and is
// answered with its result when it has ended.
class RemoteCommands final
{
public:
    // Without sync commands a sync request is refused.
    explicit RemoteCommands(MainWindow& window, SyncCommands* sync = nullptr)
        : m_window(window), m_sync(sync)
    {}

    // One request in (a StoreCommand or a sync request, as JSON); reply gets the answer (a
    // StoreCommandResult or a SyncHandOver::Answer as JSON) once.
    void handle(const QByteArray& request, const std::function<void(const QByteArray&)>& reply);

private:
    MainWindow& m_window;
    SyncCommands* m_sync;
};
