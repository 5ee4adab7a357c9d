#pragma once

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

    static Shell& instance();
    static void setInstance(std::unique_ptr<Shell> shell);
};

class RecordingShell final : public Shell
{
public:
    bool open(const QString& target) override;
    bool startDetached(const QString& program, const QStringList& arguments) override;
    void setClipboardText(const QString& text) override;
    const QStringList& log() const { return m_log; }

private:
    QStringList m_log;
};
