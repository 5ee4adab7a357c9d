#pragma once

#include "alarms/AlarmScheduler.h"
#include "alarms/DailyAlarms.h"
#include "alarms/PopupSummary.h"

#include <QList>
#include <QObject>

#include <functional>
#include <memory>

class AlarmPanel;
class AlarmSound;
class CalendarPanel;
class HelpWindow;
class MainActions;
class MainDialogs;
class OptionValues;
class OptionsDialog;
class PopupPanel;
class QMenu;
class TaskStore;
class TrayIcon;

// The reminders of the main window: the minute scan and the alarm panel with its repeats, the
// daily alarms, the chime, the popup summary over the task area, the tray icon, and the Help
// menu's dialogs. The main window's trigger pool runs its handlers; the window hands over the
// controls and commands it acts on.
class AlarmCenter final : public QObject
{
    Q_OBJECT
public:
    static constexpr int ProgramHelpTopic = 100;

    struct Controls
    {
        // The main window: put on top for an alarm, hidden into the tray, the dialogs' parent.
        QWidget* window = nullptr;
        // The area under the window's menu bar, which the alarm panel and the popup cover.
        QWidget* central = nullptr;
        // The popup summary shows the day under the pointer over the calendars, beside them
        // over the task area, below the top panel.
        CalendarPanel* calendars = nullptr;
        QWidget* topPanel = nullptr;
        QWidget* taskArea = nullptr;
        // A mouse move over one of these hides the popup summary.
        QList<QWidget*> popupHiders;
    };
    struct Commands
    {
        // Switch the periodic triggers of the panel's flashing, the status bar clock and the
        // popup check on or off.
        std::function<void(bool on)> runPanelFlash;
        std::function<void(bool on)> runStatusClock;
        std::function<void(bool on)> runPopupCheck;
        // The day's work after midnight: the headings, the archive of the new weekday.
        std::function<void()> updateLabels;
        std::function<void()> weekdayArchive;
        // The user asked the program to end: no alarm shows any more.
        std::function<bool()> exitRequested;
        std::function<QString(const QDate&)> holidayNames;
    };

    AlarmCenter(TaskStore& tasks, MainActions& actions, MainDialogs& dialogs,
                const Controls& controls, Commands commands, OptionValues& options);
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
    // The alarms of today the user answered, kept in the settings for later starts.
    void readAnswered();
    void rememberAnswered(const QStringList& keys);
    void setPopupEnabled(bool on);
    void fitPanel();
    // The panels, built on first use.
    AlarmPanel& alarmPanel();
    PopupPanel& popupPanel();
    void openRecommendMail();

    TaskStore& m_tasks;
    MainActions& m_actions;
    MainDialogs& m_dialogs;
    Controls m_controls;
    Commands m_commands;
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
    // The name of the alarm on screen (empty while the panel shows only missed alarms).
    QString m_alarmKey;
    QList<AlarmScheduler::MissedAlarm> m_missed;
};
