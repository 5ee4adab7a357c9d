#pragma once

#include <QByteArray>

class MainWindow;

// Changes handed over by orvenda-cli while the window runs: each is applied to the window's
// task tables as if typed (the file is saved, the lists, headings and calendars follow), and
// answered with the key of the task.
class RemoteCommands final
{
public:
    explicit RemoteCommands(MainWindow& window) : m_window(window) {}

    // One request (a StoreCommand as JSON) in, one StoreCommandResult as JSON out.
    QByteArray handle(const QByteArray& request);

private:
    MainWindow& m_window;
};
