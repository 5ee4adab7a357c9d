#pragma once

#include <QByteArray>
#include <QStringList>

class FilterState;

// orvenda-cli: the organiser's tasks from the shell. run() takes the arguments after the
// program name and returns the exit code: 0 done, 1 nothing found, 2 usage or data error.
// What it prints goes to out() and err(), written by the caller.
class CliProgram final
{
public:
    int run(const QStringList& arguments);

    const QByteArray& out() const { return m_out; }
    const QByteArray& err() const { return m_err; }

private:
    struct Options;

    int query(const QString& command, const Options& options);
    int change(const QString& command, const Options& options);
    int check(const Options& options);
    int exportTasks(const Options& options);
    int sync(const Options& options);
    // The saved filter when asked (and --all is not given), then the options' choices.
    static void applyFilter(FilterState& filter, const Options& options, bool savedFilter);
    int usageError(const QString& command, const QString& message);
    int dataError(const QString& message);
    void print(const QString& text);

    QByteArray m_out;
    QByteArray m_err;
};
