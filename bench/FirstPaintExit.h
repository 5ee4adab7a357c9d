#pragma once

#include <QObject>
#include <QString>

// Ends the process as soon as the window named windowName has painted for the first time:
// the paint pass is let finish (the frame reaches the screen), then the process exits at once,
// without saving or tearing anything down, so a start-up benchmark times exec to first paint.
// The window's size goes to standard output first when printSize is set.
class FirstPaintExit final : public QObject
{
public:
    FirstPaintExit(QString windowName, bool printSize, QObject* parent = nullptr);

    // Installs one on the running application.
    static void install(const QString& windowName, bool printSize);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString m_windowName;
    bool m_printSize = false;
    bool m_seen = false;
};
