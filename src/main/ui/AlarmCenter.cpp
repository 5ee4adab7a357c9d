/*
 * Joins the alarm scheduler, chimes, tray icon, day popup and help dialogs to the main window. A
 * scan asks the scheduler what is due; showAlarm then raises the window, panel, sound and
 * notification, and btSnoozeClick takes the answer from the panel or the notification, undoes all
 * that through TurnOffAlarm and queues the repeats. Between those two calls m_alarmShowing is
 * true, which holds back further alarms and the day popup. The popup works in two steps: mouse
 * moves seen by eventFilter feed m_popupState, and onPopupCheck later fills and shows the summary.
 * Timers are not owned here but switched through m_commands.
 */
#include "main/ui/AlarmCenter.h"

#include "alarms/AlarmSound.h"
#include "alarms/Chime.h"
#include "alarms/ui/AlarmPanel.h"
#include "alarms/ui/DailyAlarmsDialog.h"
#include "alarms/ui/PopupPanel.h"
#include "alarms/ui/SoundFileDialog.h"
#include "help/HelpPages.h"
#include "help/VersionCheck.h"
#include "help/ui/AboutDialog.h"
#include "help/ui/HelpWindow.h"
#include "help/ui/VersionCheckDialog.h"
#include "main/ui/CalendarColouring.h"
#include "main/ui/CalendarPanel.h"
#include "main/ui/MainActions.h"
#include "main/ui/MainDialogs.h"
#include "main/ui/TrayIcon.h"
#include "platform/Clock.h"
#include "platform/DateSerial.h"
#include "platform/DateTimeFormat.h"
#include "platform/MessageBoxes.h"
#include "platform/Notifications.h"
#include "platform/ProgramFolder.h"
#include "platform/SettingsStore.h"
#include "platform/Shell.h"
#include "platform/Sound.h"
#include "platform/ui/ForceForeground.h"
#include "settings/OptionValues.h"
#include "settings/ui/OptionsDialog.h"
#include "store/TaskStore.h"
#include "store/Utility.h"
#include "tasks/ui/FilterDialog.h"
#include "tasks/ui/TimePicker.h"
#include "widgets/MonthCalendar.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>

#include <utility>

// Q_INIT_RESOURCE declares an external function and so cannot be used inside a namespace; that is
// why this helper stands at global scope.
static void initSoundResources()
{
    Q_INIT_RESOURCE(sounds);
}

namespace {
// Used both by the home page action and in the recommendation mail.
const QString kHomePage = QStringLiteral("http://www.quillmere.com");

// One line of the missed list. An alarm of today shows its time alone; one of another day uses the
// longer format, so that the two cannot be confused.
QString missedLine(const AlarmScheduler::MissedAlarm& missed)
{
    const QString when = missed.at.date() == Clock::today()
                             ? FormatDateTime(QStringLiteral("t"), missed.at)
                             : FormatDateTime(QStringLiteral("ddddd t"), missed.at);
    return when + QStringLiteral("  ") + missed.description +
           (missed.daily ? QStringLiteral(" (daily alarm)") : QString());
}
} // namespace

// The window is the QObject parent, so it deletes this object if it is destroyed first.
AlarmCenter::AlarmCenter(TaskStore& tasks, MainActions& actions, MainDialogs& dialogs,
                         const Controls& controls, Commands commands, OptionValues& options)
    : QObject(controls.window), m_tasks(tasks), m_actions(actions), m_dialogs(dialogs),
      m_controls(controls), m_commands(std::move(commands)), m_options(options),
      m_scheduler(std::as_const(tasks).store(), tasks.filter(), m_daily),
      m_sound(std::make_unique<AlarmSound>(options))
{
    // Registers the sound resources before anything here can ask for a sound.
    initSoundResources();
    {
        // The block closes this SettingsStore before readAnswered opens its own.
        SettingsStore settings;
        m_daily.ReadDailyAlarmSettings(settings);
    }
    // Restores today's answered alarms before the first scan, so that the scheduler knows of them
    // when it looks for missed ones.
    readAnswered();
    // The alarm panel and the popup summary are built when they first show.
    m_controls.central->installEventFilter(this);
    m_controls.window->installEventFilter(this);

    // The menu must exist before the tray icon that takes it, and the icon before connectActions,
    // whose options callback connects a signal to m_tray.
    m_trayMenu = m_actions.buildTrayMenu(m_controls.window);
    m_tray = new TrayIcon(m_controls.window, m_trayMenu, this);
    m_tray->UpdateTrayIcon();
    connectActions();
    watchPointer();
}

// The notification's callback captures this object, so the notification has to go before the
// object does.
AlarmCenter::~AlarmCenter()
{
    Notifications::instance().withdraw();
}

void AlarmCenter::connectActions()
{
    MainActions& actions = m_actions;
    // Passing this as the context ends each connection together with this object. The action is
    // enabled here too, once it has something to run.
    const auto bind = [this](QAction* action, auto handler) {
        connect(action, &QAction::triggered, this, handler);
        action->setEnabled(true);
    };
    bind(actions.dailyAlarms, [this] { showDailyAlarms(); });
    // Silences the sound and stops the flashing and the status clock before the window goes;
    // showCalendar starts the latter two again.
    bind(actions.fileHide, [this] {
        playAlarmSound(QString(), false, false);
        m_commands.runPanelFlash(false);
        m_commands.runStatusClock(false);
        hideToTray();
    });
    bind(actions.trayShowCalendar, [this] { showCalendar(); });
    // Has no handler: HourlyChime reads its check mark when a chime may be due, so it only needs
    // enabling.
    actions.trayMuteChimes->setEnabled(true);
    bind(actions.memPopupEnable, [this] { setPopupEnabled(true); });
    bind(actions.memPopupDisable, [this] { setPopupEnabled(false); });
    bind(actions.help, [this] { showHelp(ProgramHelpTopic); });
    bind(actions.about, [this] { showAbout(); });
    bind(actions.versionCheck, [this] { showVersionCheck(); });
    bind(actions.homePage, [] {
        if (!Shell::instance().open(kHomePage))
            ErrorBox(QStringLiteral("Unable to start web browser. Make sure you have it properly "
                                    "set-up on your system."));
    });
    bind(actions.recommend, [this] { openRecommendMail(); });

    // The options and filter dialogs are built when first opened.
    m_dialogs.whenOptionsBuilt([this](OptionsDialog& dialog) { setUpOptions(dialog); });
    m_dialogs.whenFiltersBuilt([this](FilterDialog& filters) {
        connect(&filters, &FilterDialog::helpRequested, this, &AlarmCenter::showHelp);
    });
}

void AlarmCenter::setUpOptions(OptionsDialog& dialog)
{
    connect(&dialog, &OptionsDialog::helpRequested, this, &AlarmCenter::showHelp);
    // The test buttons name the chime directly, so they sound even when the chime options are off
    // or the chimes are muted.
    connect(&dialog, &OptionsDialog::hourChimeTestRequested, this,
            [this] { HourlyChime(true, false); });
    connect(&dialog, &OptionsDialog::halfChimeTestRequested, this,
            [this] { HourlyChime(false, true); });
    dialog.setAlarmSoundPlayer([this](const QString& file, bool play, bool repeat) {
        playAlarmSound(file, play, repeat);
    });
    // Returns nullopt when the chooser is cancelled, which the caller can tell apart from an
    // accepted empty name. The chooser's own player goes through playAlarmSound as well.
    dialog.setSoundChooser(
        [this, &dialog](const QString& current, const QString& note) -> std::optional<QString> {
            SoundFileDialog chooser(&dialog);
            chooser.setFileName(current);
            chooser.setExplanation(note);
            chooser.setPlayer([this](const QString& file, bool play, bool repeat) {
                playAlarmSound(file, play, repeat);
            });
            if (chooser.exec() != QDialog::Accepted)
                return std::nullopt;
            return chooser.fileName();
        });
    // finished comes after both OK and Cancel, so the icon is refreshed however the dialog was
    // closed.
    connect(&dialog, &QDialog::finished, m_tray, &TrayIcon::UpdateTrayIcon);
}

void AlarmCenter::watchPointer()
{
    // The calendars report the day under the pointer; the task area hides the popup.
    for (int i = 0; i < 4; ++i) {
        // Appending in loop order makes a calendar's index in m_calendars equal to its number,
        // which eventFilter relies on. Mouse tracking is needed to get moves while no button is
        // pressed.
        MonthCalendar* calendar = m_controls.calendars->calendar(i);
        calendar->setMouseTracking(true);
        calendar->installEventFilter(this);
        m_calendars.append(calendar);
    }
    QList<QWidget*> hiders;
    for (QWidget* widget : m_controls.popupHiders) {
        // A scroll area receives its mouse events on the viewport, so both the viewport and the
        // area itself are watched.
        if (auto* area = qobject_cast<QAbstractScrollArea*>(widget))
            hiders.append(area->viewport());
        hiders.append(widget);
    }
    for (QWidget* widget : hiders) {
        widget->setMouseTracking(true);
        widget->installEventFilter(this);
    }
}

// Only observes: every event is passed on to its receiver, whichever branch handled it.
bool AlarmCenter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize && watched == m_controls.central) {
        fitPanel();
    } else if (event->type() == QEvent::WindowStateChange && watched == m_controls.window) {
        // A minimised window goes into the tray, where there is one.
        if (m_controls.window->isMinimized() && TrayIcon::available())
            QTimer::singleShot(0, m_tray, &TrayIcon::hideWindow);
    } else if (event->type() == QEvent::MouseMove) {
        // A watched widget that is no calendar gives -1 and takes the branch below that hides the
        // popup.
        const int calendar = m_calendars.indexOf(qobject_cast<QWidget*>(watched));
        if (calendar >= 0) {
            if (m_options.value(Opt::qPopup)) {
                const QPoint pos = static_cast<QMouseEvent*>(event)->position().toPoint();
                const QDate cell =
                    static_cast<MonthCalendar*>(m_calendars.at(calendar))->dateAt(pos);
                m_popupState.setEnabled(true);
                const bool shown = m_popup && m_popup->isVisible();
                // A move can only hide the popup here; showing it is left to onPopupCheck. m_popup
                // is tested again because the popup may not have been built yet.
                if (m_popupState.cal2MouseMove(calendar, cell, pos, shown) && m_popup)
                    m_popup->hide();
            }
        } else if (m_popup && m_popup->isVisible()) {
            m_popup->hide();
        }
    }
    return QObject::eventFilter(watched, event);
}

// Builds the panel on first use, owned by the central widget. Code that must not create it, such
// as fitPanel and TurnOffAlarm, tests m_panel instead.
AlarmPanel& AlarmCenter::alarmPanel()
{
    if (!m_panel) {
        m_panel = new AlarmPanel(m_controls.central);
        connect(m_panel, &AlarmPanel::snoozeClicked, this, &AlarmCenter::btSnoozeClick);
    }
    return *m_panel;
}

// Builds the popup on first use, like alarmPanel; eventFilter tests m_popup so that a mouse move
// never creates it.
PopupPanel& AlarmCenter::popupPanel()
{
    if (!m_popup) {
        m_popup = new PopupPanel(m_controls.central);
        // A move over the popup's own list hides it too.
        QWidget* list = m_popup->list()->viewport();
        list->setMouseTracking(true);
        list->installEventFilter(this);
    }
    return *m_popup;
}

void AlarmCenter::fitPanel()
{
    // A hidden panel can be skipped, because showAlarm sets its geometry again before showing it.
    if (m_panel && m_panel->isVisible())
        m_panel->setGeometry(m_controls.central->rect());
}

// The three steps are independent. Each has its own try block, so an exception in one neither
// stops the next nor leaves the scan, which still has to show a due alarm.
void AlarmCenter::dayChangeWork()
{
    try {
        m_tray->UpdateTrayIcon();
    } catch (...) {
    }
    try {
        m_commands.updateLabels();
    } catch (...) {
    }
    try {
        m_commands.weekdayArchive();
    } catch (...) {
    }
}

void AlarmCenter::onAlarmScan()
{
    const QDateTime now = Clock::now();
    // While an alarm waits for its answer, or the program is ending, the time is only marked as
    // scanned, so a second alarm cannot replace the one on the panel.
    if (m_alarmShowing || m_commands.exitRequested()) {
        m_scheduler.markScanned(now);
        return;
    }
    // Read anew at each scan, so a changed option counts from the next one.
    m_scheduler.setTaskAlarmsEnabled(m_options.value(Opt::PlayAlarm));
    m_scheduler.setAdvanceMinutes(m_options.value(Opt::AlarmMin));
    const AlarmScheduler::ScanResult result = m_scheduler.scan(now);
    // After sleep or a clock change the day's work follows at the next scan.
    if (result.kind == AlarmScheduler::Kind::DayChange || result.dateChanged)
        dayChangeWork();
    // Missed alarms alone are enough to open the panel; a mere day change with none missed ends
    // here.
    const bool alarm = result.kind == AlarmScheduler::Kind::Repeated ||
                       result.kind == AlarmScheduler::Kind::Daily ||
                       result.kind == AlarmScheduler::Kind::Task;
    if (!alarm && result.missed.isEmpty())
        return;
    showAlarm(result);
}

void AlarmCenter::showAlarm(const AlarmScheduler::ScanResult& result)
{
    using Kind = AlarmScheduler::Kind;
    const bool alarm =
        result.kind == Kind::Repeated || result.kind == Kind::Daily || result.kind == Kind::Task;
    // Kept for btSnoozeClick, which passes it on with the repeat.
    m_lastAlarmDaily = result.kind == Kind::Daily;
    // Set before the window is touched, so that a scan or popup check arriving meanwhile holds
    // back. TurnOffAlarm clears it.
    m_alarmShowing = true;
    m_missed = result.missed;

    m_tray->setAlarmAnimation(true);
    m_commands.runStatusClock(true);
    QWidget* window = m_controls.window;
    // Must be read before restoreWindow, which can itself make the window active.
    const bool wasActive = QApplication::activeWindow() == window;
    m_tray->restoreWindow();
    if (wasActive && !window->testAttribute(Qt::WA_DontShowOnScreen)) {
        // Changing a window flag hides a window in Qt, so show has to follow. TurnOffAlarm takes
        // the flag off again.
        window->setWindowFlag(Qt::WindowStaysOnTopHint, true);
        window->show();
    }
    m_commands.runPanelFlash(true);

    // Task alarms, and a panel with missed alarms only, play the sound from the options; daily and
    // repeated alarms bring their own file in detail.
    const bool repeat = m_options.value(Opt::RepeatAlarm);
    if (result.kind == Kind::Task || !alarm)
        playAlarmSound(m_options.value(Opt::AlarmPath), true, repeat);
    else
        playAlarmSound(result.detail, true, repeat);

    QStringList missedLines;
    for (const AlarmScheduler::MissedAlarm& missed : m_missed)
        missedLines << missedLine(missed);
    AlarmPanel& panel = alarmPanel();
    panel.setSnoozeIndex(m_options.value(Opt::SnoozeIndex));
    panel.setGeometry(m_controls.central->rect());
    panel.show();
    panel.raise();
    // The shortened text is also what m_alarmText keeps, so a repeated alarm carries this text and
    // not the full description.
    const QString text = result.description.left(AlarmScheduler::TextLength);
    QString caption;
    switch (result.kind) {
    case Kind::Daily:
        caption = QStringLiteral("Daily alarm ");
        break;
    case Kind::Repeated:
        caption = QStringLiteral("Repeated alarm ");
        break;
    case Kind::Task:
        caption = QStringLiteral("Alarm ");
        break;
    default:
        break;
    }
    // The flag tells the panel whether the missed lines accompany a current alarm or stand alone.
    // In the second case the caption names no single alarm.
    if (alarm) {
        panel.setCaption(caption + u'"' + text + u'"');
        panel.setMissed(missedLines, true);
    } else {
        panel.setCaption(QStringLiteral("Missed alarms"));
        panel.setMissed(missedLines, false);
    }
    // These three are what btSnoozeClick works from. With missed alarms only, m_hasAlarm is false
    // and the key is empty, so just the entries of m_missed are answered and repeated.
    m_hasAlarm = alarm;
    m_alarmText = text;
    m_alarmKey = alarm ? result.key : QString();
    // The window grows when the panel needs more room than it has.
    const int need = panel.AdjustAlarmScreenComponents();
    const int room = m_controls.central->height();
    // Only the shortfall is added: when 360 is needed, 300 is there and the window is 500 high, it
    // becomes 500 + 360 - 300 = 560.
    if (room < need)
        window->resize(window->width(), window->height() + need - room);
    ForceForeground(window);
    panel.focusDelays();
    notifyAlarm(panel.caption(), missedLines);
}

void AlarmCenter::notifyAlarm(const QString& caption, const QStringList& missedLines)
{
    // The number ties an answer to its alarm: a late answer to notification 3 is ignored once 4 is
    // out.
    const int notification = ++m_notification;
    const int delay = alarmPanel().snoozeIndex();
    const QStringList delays = AlarmScheduler::snoozeItems();
    QStringList body{caption};
    body << missedLines;
    // An index outside the list leaves the question out; the buttons are offered all the same.
    if (delay >= 0 && delay < delays.size())
        body << QStringLiteral("Repeat the alarm? (%1)").arg(delays.at(delay));
    Notifications::Message message{
        QStringLiteral("Orvenda"),
        body.join(u'\n'),
        {{QStringLiteral("repeat"), QStringLiteral("Repeat")},
         {QStringLiteral("do-not-repeat"), QStringLiteral("Do not repeat")},
         {QStringLiteral("default"), QStringLiteral("Show")}}};
    Notifications::instance().show(message, [this, notification](const QString& key) {
        // Also covers an alarm already answered on the panel, where m_alarmShowing is false by
        // now.
        if (notification != m_notification || !m_alarmShowing)
            return;
        if (key == QLatin1String("repeat"))
            btSnoozeClick(true);
        else if (key == QLatin1String("do-not-repeat"))
            btSnoozeClick(false);
        else
            m_tray->restoreWindow();
    });
}

// The flashing can run before any alarm has built the panel, since showCalendar starts it too;
// then there is nothing to colour.
void AlarmCenter::onPanelFlash()
{
    if (m_panel)
        m_panel->nextColour();
}

// The answer to the current and all missed alarms at once, from the panel or the notification.
// Both answers record the alarms as answered; only "repeat" queues them again.
void AlarmCenter::btSnoozeClick(bool repeat)
{
    TurnOffAlarm();
    // Hiding the panel keeps its chosen delay, which is stored here as the preset for the next
    // alarm.
    m_options.setValue(Opt::SnoozeIndex, alarmPanel().snoozeIndex());
    // Takes the list and leaves m_missed empty, so these alarms are not answered a second time.
    const QList<AlarmScheduler::MissedAlarm> missed = std::exchange(m_missed, {});
    QStringList answered;
    if (m_hasAlarm)
        answered << m_alarmKey;
    for (const AlarmScheduler::MissedAlarm& alarm : missed)
        answered << AlarmScheduler::alarmKey(alarm);
    rememberAnswered(answered);
    if (!repeat)
        return;
    // One clock reading serves all the repeats, so they count their delay from the same moment.
    const QDateTime now = Clock::now();
    const int minutes = AlarmScheduler::snoozeMinutes(alarmPanel().snoozeIndex());
    if (m_hasAlarm)
        m_scheduler.addRepeat(now, m_lastAlarmDaily, minutes, m_alarmText);
    for (const AlarmScheduler::MissedAlarm& alarm : missed)
        m_scheduler.addRepeat(now, alarm.daily, minutes, alarm.description);
}

// The setting holds the day as yyyyMMdd, then the alarm keys, separated by tabs. Splitting an
// empty setting still gives one empty element, so first() is valid and simply does not match
// today. A list from another day is left unused.
void AlarmCenter::readAnswered()
{
    SettingsStore settings;
    const QStringList stored = read(settings, Opt::Alarms::Answered).split(u'\t');
    const QDate today = Clock::today();
    if (stored.first() == today.toString(QStringLiteral("yyyyMMdd")))
        m_scheduler.restoreAnswered(today, stored.mid(1));
}

void AlarmCenter::rememberAnswered(const QStringList& keys)
{
    // Only today's are kept: the catch-up looks at today's tasks alone.
    const QString today = Clock::today().toString(QStringLiteral("yyyyMMdd"));
    SettingsStore settings;
    QStringList stored = read(settings, Opt::Alarms::Answered).split(u'\t');
    // A list from an earlier day is replaced by one that starts with today's date, which keeps the
    // setting from growing day after day.
    if (stored.first() != today)
        stored = {today};
    for (const QString& key : keys)
        if (!key.isEmpty() && !stored.contains(key))
            stored << key;
    write(settings, Opt::Alarms::Answered, stored.join(u'\t'));
}

// Undoes what showAlarm put up. Nothing is recorded or repeated here; that is left to
// btSnoozeClick.
void AlarmCenter::TurnOffAlarm()
{
    QWidget* window = m_controls.window;
    if (window->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
        // Read before the flag change hides the window, so that a window the user has put in the
        // tray is not brought back.
        const bool visible = window->isVisible();
        window->setWindowFlag(Qt::WindowStaysOnTopHint, false);
        if (visible)
            window->show();
    }
    m_commands.runPanelFlash(false);
    if (m_panel)
        m_panel->hide();
    playAlarmSound(QString(), false, false);
    // Cleared before the notification is withdrawn, so a callback that still arrives finds no
    // alarm showing and returns.
    m_alarmShowing = false;
    Notifications::instance().withdraw();
    m_tray->setAlarmAnimation(false);
    m_tray->UpdateTrayIcon();
}

// Alarms and the dialogs' test buttons share one AlarmSound through here. An empty name with play
// false is the call used to stop the sound.
void AlarmCenter::playAlarmSound(const QString& fileName, bool play, bool repeat)
{
    m_sound->playAlarmSound(fileName, play, repeat);
}

void AlarmCenter::hideToTray()
{
    m_tray->hideWindow();
}

void AlarmCenter::showCalendar()
{
    m_commands.runPanelFlash(true);
    m_commands.runStatusClock(true);
    m_tray->restoreWindow();
}

// A test flag picks its chime outright, the hour first if both are set. Without one, the clock,
// the two chime options and the tray's mute mark decide.
void AlarmCenter::HourlyChime(bool hourTest, bool halfTest)
{
    Chime::Due due = Chime::Due::None;
    if (hourTest)
        due = Chime::Due::Hour;
    else if (halfTest)
        due = Chime::Due::HalfHour;
    else
        due = Chime::dueAt(Clock::now().time(), m_options.value(Opt::HourChime),
                           m_options.value(Opt::HalfChime), m_actions.trayMuteChimes->isChecked());
    if (due != Chime::Due::None)
        Sound::instance().playFile(Chime::soundFile(due), false);
}

void AlarmCenter::onPopupCheck()
{
    // The alarm panel covers the central widget, so no popup is raised over it.
    if (m_alarmShowing)
        return;
    const QDate date = m_popupState.tmPopupTimer();
    if (!date.isValid() || !m_options.value(Opt::qPopup))
        return;
    // The check is paused while the popup is built and resumed at the end. The returns above come
    // before this, so they leave it running.
    m_commands.runPopupCheck(false);
    const int left = m_controls.calendars->width();
    PopupPanel& popup = popupPanel();
    // Fills the space right of the calendars: with calendars 300 wide in a central widget of 1000,
    // it starts at 300 and is 700 wide. QRect::bottom() is the last row inside, so a top panel of
    // height 40 at 0 gives 39, and the + 1 puts the popup at 40.
    popup.setGeometry(left, m_controls.topPanel->geometry().bottom() + 1,
                      m_controls.central->width() - left, m_controls.taskArea->height());
    const QString holidays = m_commands.holidayNames(date);
    popup.fill(FormatDate(QStringLiteral("dddddd"), date), RelativeDayText(date), holidays,
               PopupSummary::FillPopupBox(m_tasks.store(), m_tasks.filter(), date),
               CalendarColouring::toQColor(m_options.value(Opt::HolidayColorBG)),
               CalendarColouring::toQColor(m_options.value(Opt::HolidayColorFG)));
    // With one line or none the popup is hidden, which also removes one still showing another day.
    popup.setVisible(popup.lines().size() > 1);
    popup.raise();
    m_commands.runPopupCheck(true);
}

// Keeps the option, the two opposite menu marks and the popup check in step, and saves at once.
// Switching off also hides a popup that is showing.
void AlarmCenter::setPopupEnabled(bool on)
{
    m_options.setValue(Opt::qPopup, on);
    m_actions.memPopupEnable->setChecked(on);
    m_actions.memPopupDisable->setChecked(!on);
    m_options.SaveSettings();
    m_commands.runPopupCheck(on);
    if (!on && m_popup)
        m_popup->hide();
}

void AlarmCenter::showDailyAlarms()
{
    // The dialog works on m_daily, the same object the scheduler was given. It lives until exec
    // returns, so the picker may capture it by reference.
    DailyAlarmsDialog dialog(m_daily, m_controls.window);
    dialog.setShadows(m_options.value(Opt::Shadows));
    dialog.setSystemSound(m_options.value(Opt::SysSound));
    dialog.setTimePicker([&dialog](const QTime& time) -> std::optional<QTime> {
        TimePicker picker(&dialog);
        picker.setTime(time);
        if (picker.exec() != QDialog::Accepted)
            return std::nullopt;
        return picker.returnedTime();
    });
    dialog.setPlayer([this](const QString& file, bool play, bool repeat) {
        playAlarmSound(file, play, repeat);
    });
    dialog.exec();
}

void AlarmCenter::showHelp(int topic)
{
    // One help window is built on first use and then reused for every topic.
    if (!m_help)
        m_help = new HelpWindow(m_controls.window);
    if (!m_help->showTopic(topic))
        ErrorBox(QStringLiteral("The help page is missing.  It belongs in the folder \"") +
                 HelpPages::folder() + u'"');
}

void AlarmCenter::showAbout()
{
    AboutDialog dialog(m_controls.window);
    connect(&dialog, &AboutDialog::versionCheckRequested, this, [this, &dialog] {
        // Closes the About box first, so that the version check does not open on top of another
        // modal dialog. The dialog object itself lives on until its exec returns.
        dialog.accept();
        showVersionCheck();
    });
    dialog.exec();
}

void AlarmCenter::showVersionCheck()
{
    SettingsStore settings;
    VersionCheckDialog dialog(read(settings, Opt::VersionServer), m_controls.window);
    dialog.exec();
}

// Opt::Days holds the date serial of the last check or reminder. A negative value means none is
// noted yet, so today is stored without a message; 0 gives no reminder at all.
void AlarmCenter::versionCheckReminder()
{
    SettingsStore settings;
    const int days = read(settings, Opt::Days);
    const int today = DateSerial::fromDate(Clock::today());
    if (days < 0) {
        write(settings, Opt::Days, today);
    } else if (days > 0 && std::abs(today - days) > 42) {
        InfoBox(QStringLiteral(
            "It has been over 6 weeks since checking for a new version.  Click on the Help | "
            "Version Check menu to make sure you have the latest version."));
        // Counting starts again from today, so the message does not return at the next start.
        write(settings, Opt::Days, today);
    }
}

void AlarmCenter::openRecommendMail()
{
    const std::optional<QString> address = MessageBoxes::instance().input(
        QStringLiteral("Enter friend's e-mail address"), QStringLiteral("E-mail address of friend"),
        QStringLiteral("e-mail of friend"), false);
    // No value means the input was cancelled, which needs no message.
    if (!address)
        return;
    const QUrl mail = VersionCheck::recommendMailUrl(*address, kHomePage);
    // An unusable address shows up as an invalid URL. The box quotes at most 100 characters of it,
    // so a long paste cannot blow it up.
    if (!mail.isValid()) {
        ErrorBox(QStringLiteral("\"") + address->left(100) +
                 QStringLiteral("\" is not an e-mail address."));
        return;
    }
    // Full encoding keeps spaces and other special characters of the mail text escaped in the
    // string handed to the shell.
    Shell::instance().open(mail.toString(QUrl::FullyEncoded));
}
