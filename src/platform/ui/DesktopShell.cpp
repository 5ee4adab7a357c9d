#include "platform/ui/DesktopShell.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QUrl>

#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// Writes everything to the pipe; a reader that went away fails the write instead of raising
// SIGPIPE in this process.
bool writeAll(int fd, const QByteArray& bytes)
{
    sigset_t pipeSignal;
    sigset_t previous;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
    qsizetype done = 0;
    bool ok = true;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        done += n;
    }
    if (!ok) {
        const timespec none{0, 0};
        sigtimedwait(&pipeSignal, nullptr, &none);
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return ok;
}
} // namespace

bool DesktopShell::open(const QString& target)
{
    // A path that exists is opened as a local file; anything else must be a full URL.
    const QUrl url =
        QFileInfo::exists(target) ? QUrl::fromLocalFile(target) : QUrl(target, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty())
        return false;
    return QDesktopServices::openUrl(url);
}

bool DesktopShell::startDetached(const QString& program, const QStringList& arguments)
{
    return QProcess::startDetached(program, arguments);
}

void DesktopShell::setClipboardText(const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
}

bool DesktopShell::startWithInput(const QString& program, const QByteArray& input)
{
    const QByteArray path = QFile::encodeName(program);
    if (!QFileInfo(program).isExecutable())
        return false;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return false;
    char* const argv[] = {const_cast<char*>(path.constData()), nullptr};
    // Started twice removed (the middle process ends at once), so that the program is no child
    // of the organiser: it outlives it and is never left a zombie.
    const pid_t middle = ::fork();
    if (middle == 0) {
        if (::fork() == 0) {
            ::dup2(fds[0], STDIN_FILENO);
            ::execv(path.constData(), argv);
            ::_exit(127);
        }
        ::_exit(0);
    }
    ::close(fds[0]);
    if (middle < 0) {
        ::close(fds[1]);
        return false;
    }
    int status = 0;
    while (::waitpid(middle, &status, 0) < 0 && errno == EINTR) {
    }
    const bool written = writeAll(fds[1], input);
    ::close(fds[1]);
    return written;
}
