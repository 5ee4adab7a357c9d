#pragma once

#include "main/ui/TaskViews.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QTimer>

#include <deque>
#include <functional>

class SeriesCommands;
class SyncCommands;

// Requests handed over by orvenda-cli while the window runs. A change is applied to the
// window's task tables as if typed (the file is saved, the lists, headings and calendars
// follow) and answered with the key of the task; a sync runs as the window's own and is
// answered with its result when it has ended.
// While the user is in the middle of something a change could land beneath (a dialog, a menu,
// a drag, typing in the notes panel), a request is held, the sender told so, and applied once
// the window is idle again: after the dialog's own save, so that both stay. A request the
// sender would wait for no longer is refused instead; one whose sender does not wait (wait 0)
// is refused at once.
class RemoteCommands final
{
public:
    using Reply = std::function<void(const QByteArray&)>;

    // Without sync commands a sync request is refused, without series commands a series
    // change.
    explicit RemoteCommands(TaskViews views, SyncCommands* sync = nullptr,
                            SeriesCommands* series = nullptr);
    // Held requests are refused: the window goes.
    ~RemoteCommands();

    // One request in (a StoreCommand or a sync request, as JSON); reply gets the answer (a
    // StoreCommandResult or a SyncHandOver::Answer as JSON) once, progress the lines before it
    // (held; under way with the task's key, sent before the file is written).
    void handle(const QByteArray& request, const Reply& reply, const Reply& progress = {});

    // What makes the window busy; the default looks for a modal dialog, a menu and a change
    // under way in the lists (TaskViews::editing).
    void setBusyTest(std::function<bool()> busy) { m_busy = std::move(busy); }

private:
    struct Held
    {
        QByteArray request;
        Reply reply;
        Reply progress;
        QDeadlineTimer until;
    };

    void run(const QByteArray& request, const Reply& reply, const Reply& progress);
    // Every poll while requests are held: refuses those whose time ran out, and applies the
    // rest once the window has been idle on two polls in a row (a dialog that has just closed
    // lets its caller save its result first).
    void pollHeld();

    TaskViews m_views;
    SyncCommands* m_sync;
    SeriesCommands* m_series;
    std::function<bool()> m_busy;
    std::deque<Held> m_held;
    QTimer m_poll;
    int m_idlePolls = 0;
};
