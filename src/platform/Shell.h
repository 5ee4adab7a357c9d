#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

// The desktop's "open" action and the clipboard. Tests install a recorder.
class Shell
{
public:
    virtual ~Shell() = default;
    // Opens a file, folder or URL with the desktop's default handler.
    virtual bool open(const QString& target) = 0;
    // Starts a program without waiting for it.
    virtual bool startDetached(const QString& program, const QStringList& arguments) = 0;
    virtual void setClipboardText(const QString& text) = 0;
    // Starts a program without waiting for it, with the bytes on its standard input (then
    // closed): a secret handed over this way never shows on a command line or in the
    // environment. False when the program could not be started.
    virtual bool startWithInput(const QString& program, const QByteArray& input) = 0;

    static Shell& instance();
    static void setInstance(std::unique_ptr<Shell> shell);
};

class RecordingShell final : public Shell
{
public:
    bool open(const QString& target) override;
    bool startDetached(const QString& program, const QStringList& arguments) override;
    void setClipboardText(const QString& text) override;
    // Logs "start-with-input <program>"; the bytes are kept apart, never in the log.
    bool startWithInput(const QString& program, const QByteArray& input) override;
    const QStringList& log() const { return m_log; }
    const QByteArray& lastInput() const { return m_lastInput; }

private:
    QStringList m_log;
    QByteArray m_lastInput;
};
