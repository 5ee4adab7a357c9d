#pragma once

#include "alarms/AlarmScheduler.h"
#include "alarms/DailyAlarms.h"
#include "alarms/PopupSummary.h"

#include <QObject>

#include <memory>

class AlarmPanel;
class AlarmSound;
class HelpWindow;
class MainWindow;
class OptionValues;
class OptionsDialog;
class PopupPanel;
class QMenu;
class TrayIcon;

// The reminders of the main window: the minute scan and the alarm panel with its repeats, the
// daily alarms, the chime, the popup summary over the task area, the tray icon, and the Help
// menu's dialogs. The main window's trigger pool runs its handlers.
class AlarmCenter final : public QObject
{
    Q_OBJECT
public:
    static constexpr int ProgramHelpTopic = 100;

    AlarmCenter(MainWindow& window, OptionValues& options);
    ~AlarmCenter() override;

    // Periodic handlers (AlarmScanTrigger, PanelFlashTrigger, PopupTrigger, ChimeTrigger).
    void onAlarmScan();
    void onPanelFlash();
    void onPopupCheck();
    void HourlyChime(bool hourTest = false, bool halfTest = false);

    void playAlarmSound(const QString& fileName, bool play, bool repeat);
    // "Repeat" (repeat true) and "Do not repeat".
    void btSnoozeClick(bool repeat);
    void TurnOffAlarm();
    bool alarmShowing() const { return m_alarmShowing; }
    // Hides the main window into the tray, or minimises it where there is no tray.
    void hideToTray();
    // Brings the window back ("Calendar" of the tray menu also starts the flashing again).
    void showCalendar();

    void showDailyAlarms();
    void showHelp(int topic);
    void showAbout();
    void showVersionCheck();
    // At start: the reminder to check for a new version, six weeks after the last check.
    void versionCheckReminder();

    AlarmScheduler& scheduler() { return m_scheduler; }
    DailyAlarms& dailyAlarms() { return m_daily; }
    // The alarm panel and the popup summary, null until they first show.
    AlarmPanel* panel() const { return m_panel; }
    PopupPanel* popup() const { return m_popup; }
    TrayIcon* tray() const { return m_tray; }
    HelpWindow* helpWindow() const { return m_help; }
    QMenu* trayMenu() const { return m_trayMenu; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void connectActions();
    // The options dialog's help, chime tests and alarm sound, once the dialog is built.
    void setUpOptions(OptionsDialog& dialog);
    void watchPointer();
    void dayChangeWork();
    void showAlarm(const AlarmScheduler::ScanResult& result);
    // The alarm on the panel as a desktop notification too, answered like the panel.
    void notifyAlarm(const QString& caption, const QStringList& missedLines);
    void setPopupEnabled(bool on);
    void fitPanel();
    // The panels, built on first use.
    AlarmPanel& alarmPanel();
    PopupPanel& popupPanel();
    void openRecommendMail();

    MainWindow& m_window;
    OptionValues& m_options;
    DailyAlarms m_daily;
    AlarmScheduler m_scheduler;
    PopupSummary m_popupState;
    std::unique_ptr<AlarmSound> m_sound;
    AlarmPanel* m_panel = nullptr;
    PopupPanel* m_popup = nullptr;
    TrayIcon* m_tray = nullptr;
    HelpWindow* m_help = nullptr;
    QMenu* m_trayMenu = nullptr;
    QList<QWidget*> m_calendars;
    bool m_alarmShowing = false;
    bool m_lastAlarmDaily = false;
    // False while the panel shows only missed alarms.
    bool m_hasAlarm = false;
    QString m_alarmText;
    // Counts the notifications, so that an answer to an older one is not taken for this one.
    int m_notification = 0;
    QList<AlarmScheduler::MissedAlarm> m_missed;
};
