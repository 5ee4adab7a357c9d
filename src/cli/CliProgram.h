#pragma once

#include "cli/CliOptions.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QStringList>

#include <functional>
#include <map>
#include <optional>
#include <utility>

class FilterState;

// orvenda-cli: the organiser's tasks from the shell. run() takes the arguments after the
// program name and returns the exit code: 0 done, 1 nothing found, 2 usage or data error.
// What it prints goes to out() and err(), written by the caller; an export without -o goes
// to the standard output as it is made.
// The commands that need the calendar libraries (libical, the network, the keychain) are the
// calendar part's, named in calendarPrograms(): a program built without them (orvenda-cli,
// which starts on Qt Core and the store only) hands such a command to the program that has
// it, which is this class with them (orvenda-cli-calendar for iCalendar, orvenda-cli-sync).
class CliProgram final
{
public:
    using Command = std::function<int(CliProgram&, const CliOptions&)>;
    // By calendar command name: "export ics", "sync".
    using Commands = std::map<QString, Command>;
    // The program that runs each calendar command, beside orvenda-cli.
    static const std::map<QString, QString>& calendarPrograms();

    explicit CliProgram(Commands calendar = {}) : m_calendar(std::move(calendar)) {}

    int run(const QStringList& arguments);
    // run() met a calendar command this program does not have: the caller runs the program
    // named here, beside it, with the same arguments (nothing was printed). Empty otherwise.
    const QString& delegatedTo() const { return m_delegatedTo; }

    const QByteArray& out() const { return m_out; }
    const QByteArray& err() const { return m_err; }

    // For the commands.
    void print(const QString& text);
    void printBytes(const QByteArray& bytes) { m_out += bytes; }
    // "orvenda-cli: <message>" on the standard error, at the end.
    void note(const QString& message);
    // The same at once (while the command waits).
    static void noteNow(const QString& message);
    int usageError(const QString& command, const QString& message);
    int dataError(const QString& message);
    // The saved filter when asked (and --all is not given), then the options' choices.
    static void applyFilter(FilterState& filter, const CliOptions& options, bool savedFilter);
    // The dates of "export FORMAT FROM TO" as date serials; nothing after a usage error.
    std::optional<std::pair<int, int>> exportDays(const CliOptions& options);
    // Writes straight to the standard output; false when it is gone (a closed pipe).
    static bool writeToStandardOutput(QByteArrayView bytes);

private:
    int query(const QString& command, const CliOptions& options);
    int change(const QString& command, const CliOptions& options);
    int check(const CliOptions& options);
    int exportTasks(const CliOptions& options);

    Commands m_calendar;
    QString m_delegatedTo;
    QByteArray m_out;
    QByteArray m_err;
};
