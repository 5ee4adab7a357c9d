/*
 * Holds one stream socket to the organiser and a buffer of bytes received but not yet handed out.
 * connectTo() has to succeed before send() or readLine() can do anything, and a descriptor of -1
 * means no connection throughout.
 */
#include "cli/OrganiserLink.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

OrganiserLink::~OrganiserLink()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool OrganiserLink::connectTo(const QString& socketPath)
{
    const QByteArray path = socketPath.toLocal8Bit();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Refusing an equal length keeps room for the closing zero, which the zeroed address supplies.
    if (path.size() >= qsizetype(sizeof address.sun_path))
        return false;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_fd < 0)
        return false;
    // A local connect is made or refused at once.
    int result = 0;
    do
        result = ::connect(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    while (result < 0 && errno == EINTR);
    if (result == 0)
        return true;
    ::close(m_fd);
    // Keeps the destructor from closing the same descriptor twice.
    m_fd = -1;
    return false;
}

bool OrganiserLink::send(const QByteArray& bytes)
{
    qsizetype sent = 0;
    while (m_fd >= 0 && sent < bytes.size()) {
        // The call may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a closed
        // peer into an error return; otherwise SIGPIPE would by default end the program.
        const ssize_t n =
            ::send(m_fd, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        sent += n;
    }
    return m_fd >= 0;
}

OrganiserLink::Read OrganiserLink::readLine(QByteArray& line, const QDeadlineTimer& deadline)
{
    for (;;) {
        // One receive can bring several lines: after "a\nb\n" the first call returns "a", and the
        // next returns "b" from the buffer, even past the deadline.
        if (const qsizetype end = m_buffer.indexOf('\n'); end >= 0) {
            line = m_buffer.left(end);
            m_buffer.remove(0, end + 1);
            return Read::Line;
        }
        if (m_fd < 0)
            return Read::Closed;
        pollfd watched{m_fd, POLLIN, 0};
        // Worked out anew on each turn, so interrupted waits and partial lines do not extend the
        // deadline. A deadline that never expires gives -1, which poll() takes as waiting without
        // limit.
        const qint64 left = deadline.remainingTime();
        if (left == 0)
            return Read::TimedOut;
        const int ready = ::poll(&watched, 1, left < 0 ? -1 : int(std::min<qint64>(left, 1 << 30)));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return ready == 0 ? Read::TimedOut : Read::Closed;
        char chunk[4096];
        const ssize_t n = ::recv(m_fd, chunk, sizeof chunk, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ::close(m_fd);
            m_fd = -1;
            continue; // a last line may still be in the buffer
        }
        m_buffer.append(chunk, n);
    }
}
