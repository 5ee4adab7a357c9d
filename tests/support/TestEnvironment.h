#pragma once

#include "platform/Clock.h"
#include "platform/MessageBoxes.h"
#include "platform/Notifications.h"
#include "platform/Shell.h"
#include "platform/Sound.h"
#include "support/ScopedManualClock.h"
#include "support/ScopedMessageRecorder.h"
#include "support/ScopedTestFolders.h"

#include <QDateTime>
#include <QString>

#include <memory>

// The path of a fixture file under tests/data, e.g. fixture("grid/broken_header.grd").
inline QString fixture(const QString& relativePath)
{
    return QStringLiteral(ORVENDA_TEST_DATA "/") + relativePath;
}

// Everything a test replaces, in one line: a fresh program folder and settings folder, a
// message-box recorder, a recording sound, shell and notifications, and a clock that stands still
// at `now`. All of it is undone when the object goes.
class TestEnvironment final
{
public:
    explicit TestEnvironment(const QDateTime& now = QDateTime(QDate(2007, 1, 1), QTime(10, 0)))
        : m_clock(now)
    {
        auto sound = std::make_unique<RecordingSound>();
        m_sound = sound.get();
        Sound::setInstance(std::move(sound));
        auto shell = std::make_unique<RecordingShell>();
        m_shell = shell.get();
        Shell::setInstance(std::move(shell));
        auto notifications = std::make_unique<RecordingNotifications>();
        m_notifications = notifications.get();
        Notifications::setInstance(std::move(notifications));
    }
    ~TestEnvironment()
    {
        Notifications::setInstance(nullptr);
        Shell::setInstance(nullptr);
        Sound::setInstance(nullptr);
    }
    TestEnvironment(const TestEnvironment&) = delete;
    TestEnvironment& operator=(const TestEnvironment&) = delete;

    bool isValid() const { return m_folders.isValid(); }
    const ScopedTestFolders& folders() const { return m_folders; }
    QString homePath() const { return m_folders.homePath(); }
    QString homeFile(const QString& name) const { return m_folders.homeFile(name); }
    QString configPath() const { return m_folders.configPath(); }
    QString configFile(const QString& name) const { return m_folders.configFile(name); }

    RecordingMessageBoxes& boxes() { return m_boxes.boxes(); }
    RecordingSound& sound() { return *m_sound; }
    RecordingShell& shell() { return *m_shell; }
    RecordingNotifications& notifications() { return *m_notifications; }
    ManualClock& clock() { return m_clock.clock(); }
    void setNow(const QDateTime& now) { m_clock.clock().set(now); }

private:
    ScopedTestFolders m_folders;
    ScopedManualClock m_clock;
    ScopedMessageRecorder m_boxes;
    RecordingSound* m_sound = nullptr;
    RecordingShell* m_shell = nullptr;
    RecordingNotifications* m_notifications = nullptr;
};
