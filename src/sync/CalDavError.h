#pragma once

#include <QString>

#include <stdexcept>

// A failed CalDAV request: the HTTP status (0 when no answer came: no network, refused, timed
// out, dropped) and a text for the user.
class CalDavError final : public std::runtime_error
{
public:
    // Status of an answer whose certificate is not trusted; detail() is its SHA-256 digest.
    static constexpr int UntrustedCertificate = -1;

    CalDavError(int status, const QString& message, const QString& detail = {})
        : std::runtime_error(message.toStdString()), m_status(status), m_message(message),
          m_detail(detail)
    {}
    int status() const { return m_status; }
    QString message() const { return m_message; }
    QString detail() const { return m_detail; }

private:
    int m_status;
    QString m_message;
    QString m_detail;
};
