#pragma once

#include <QString>

#include <exception>

// A failed file or table operation; the message is the text shown to the user.
class FileError final : public std::exception
{
public:
    explicit FileError(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8())
    {}
    const QString& message() const { return m_message; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};
