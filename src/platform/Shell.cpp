/*
 * Keeps the process's one Shell in a static slot, and implements the recorder that logs requests
 * and reports success without acting on them. The slot starts with a recorder, so instance() has
 * an object to return before any setInstance() call.
 */
#include "platform/Shell.h"

namespace {
std::unique_ptr<Shell>& current()
{
    static std::unique_ptr<Shell> shell = std::make_unique<RecordingShell>();
    return shell;
}
} // namespace

Shell& Shell::instance()
{
    return *current();
}

void Shell::setInstance(std::unique_ptr<Shell> shell)
{
    // The previous shell is destroyed here, so references from earlier instance() calls end with
    // it.
    current() = shell ? std::move(shell) : std::make_unique<RecordingShell>();
}

bool RecordingShell::open(const QString& target)
{
    m_log.append(QStringLiteral("open ") + target);
    return true;
}

bool RecordingShell::startDetached(const QString& program, const QStringList& arguments)
{
    m_log.append(QStringLiteral("start ") + program + QLatin1Char(' ') + arguments.join(u' '));
    return true;
}

void RecordingShell::setClipboardText(const QString& text)
{
    m_log.append(QStringLiteral("clipboard ") + text);
}

bool RecordingShell::startWithInput(const QString& program, const QByteArray& input)
{
    m_log.append(QStringLiteral("start-with-input ") + program);
    m_lastInput = input;
    return true;
}
