#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>

// A connection to the running organiser's single-instance socket, made with the plain POSIX
// socket calls: the protocol is lines of bytes, so orvenda-cli's small commands need no
// network library for it. One request line goes out, answer lines come back.
class OrganiserLink final
{
public:
    enum class Read
    {
        Line,
        Closed, // the organiser closed the connection (or ended) before a whole line came
        TimedOut
    };

    OrganiserLink() = default;
    OrganiserLink(const OrganiserLink&) = delete;
    OrganiserLink& operator=(const OrganiserLink&) = delete;
    ~OrganiserLink();

    // Connects to the socket file; false when nothing listens there.
    bool connectTo(const QString& socketPath);
    // Writes all bytes; false when the connection is gone.
    bool send(const QByteArray& bytes);
    // The next line, without its line feed.
    Read readLine(QByteArray& line, const QDeadlineTimer& deadline);

private:
    int m_fd = -1;
    QByteArray m_buffer;
};
