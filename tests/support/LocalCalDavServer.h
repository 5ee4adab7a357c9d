#pragma once

#include <QUrl>

// A CalDAV server program of a test's own on a loopback port (Radicale, Xandikos).
class LocalCalDavServer
{
public:
    virtual ~LocalCalDavServer() = default;
    // Whether the program is installed (else the test skips).
    virtual bool available() const = 0;
    virtual bool start() = 0;
    virtual void stop() = 0;
    virtual QUrl url() const = 0;
    virtual QString name() const = 0;
    // Whether it refuses a wrong password (Xandikos leaves that to a proxy in front of it).
    virtual bool checksPasswords() const = 0;
};
