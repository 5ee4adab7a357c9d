#pragma once

#include <QIcon>
#include <QObject>

#include <functional>

class QMenu;
class QSystemTrayIcon;
class QTimer;
class QWidget;

// The program's icon in the desktop's notification area: today's day number on a calendar
// page, the tray menu, a click that brings the window back, and the red/blue animation while
// an alarm is on screen. Where the desktop has no tray, nothing is shown and the window is
// minimised instead of hidden, so it can always be found again.
class TrayIcon final : public QObject
{
    Q_OBJECT
public:
    static constexpr int AnimationMs = 900;
    // How often the icon looks for a tray that was not there yet (a panel that starts after
    // the organiser, as at login).
    static constexpr int TrayWatchMs = 1000;

    // The icon goes into the tray with showInTray (after the window's first paint) or when
    // the window is first hidden.
    TrayIcon(QWidget* window, QMenu* menu, QObject* parent = nullptr);

    // Whether the desktop has a tray now.
    static bool available();
    // What tells whether there is a tray (available() unless a test says otherwise).
    void setTrayCheck(std::function<bool()> check) { m_trayCheck = std::move(check); }
    // The icon in the tray, once there is one.
    bool inTray() const;
    // The calendar page bearing the day number (0: the program icon, no number).
    static QIcon dayIcon(int day);
    // Frame 0 (red band) or 1 (blue band) of the alarm animation.
    static QIcon alarmIcon(int frame);

    // "Today is ..." and today's icon (or the program icon when "qIcons" is off), also on the
    // window. The page is drawn again only when its day changed.
    void UpdateTrayIcon();
    // Puts the icon into the tray, where there is one.
    void showInTray();
    QString hint() const;
    void setAlarmAnimation(bool on);
    bool animating() const;

    // Hides the window into the tray; minimises it where there is no tray.
    void hideWindow();
    // Brings the window back from the tray or the task bar.
    void restoreWindow();

Q_SIGNALS:
    void activated();

private:
    // Puts the icon into the tray once there is one; until then it keeps looking.
    void ensureIcon();

    QWidget* m_window;
    QMenu* m_menu;
    QSystemTrayIcon* m_tray = nullptr;
    QTimer* m_animation = nullptr;
    QTimer* m_trayWatch = nullptr;
    std::function<bool()> m_trayCheck = &TrayIcon::available;
    int m_frame = 0;
    QIcon m_dayIcon;
    // Set once the icon is to be in the tray.
    bool m_inTray = false;
    // The day m_dayIcon bears (0: none), -1 before the first is drawn.
    int m_dayIconDay = -1;
    QString m_hint;
};
