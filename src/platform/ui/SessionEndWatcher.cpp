/*
 * Merges termination signals and the session manager's save request into one Qt signal. The signal
 * handler writes a byte to one end of a socket pair, and a notifier on the other end lets the
 * event loop emit sessionEnding outside signal context. The descriptors are global because a
 * signal handler is given no object to work on.
 */
#include "platform/ui/SessionEndWatcher.h"

#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {
int g_signalFds[2] = {-1, -1};

void onSignal(int)
{
    const char byte = 1;
    // Only async-signal-safe calls here.
    [[maybe_unused]] const auto written = ::write(g_signalFds[0], &byte, 1);
}
} // namespace

SessionEndWatcher::SessionEndWatcher(QObject* parent) : QObject(parent)
{
    // A pair made earlier is reused by a later watcher. If none can be made, both ends stay -1 and
    // the signal handlers are not installed, but the session manager's request is still connected
    // below.
    if (g_signalFds[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalFds) != 0)
        g_signalFds[0] = g_signalFds[1] = -1;
    if (g_signalFds[1] >= 0) {
        m_notifier = new QSocketNotifier(g_signalFds[1], QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, [this] {
            char byte;
            // Takes the byte out, since the notifier would otherwise keep firing for as long as it
            // stays readable.
            [[maybe_unused]] const auto got = ::read(g_signalFds[1], &byte, 1);
            Q_EMIT sessionEnding();
        });
        struct sigaction action = {};
        action.sa_handler = onSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        sigaction(SIGTERM, &action, nullptr);
        sigaction(SIGHUP, &action, nullptr);
    }
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::commitDataRequest, this,
                [this](QSessionManager&) { Q_EMIT sessionEnding(); });
    }
}

SessionEndWatcher::~SessionEndWatcher()
{
    signal(SIGTERM, SIG_DFL);
    signal(SIGHUP, SIG_DFL);
}
