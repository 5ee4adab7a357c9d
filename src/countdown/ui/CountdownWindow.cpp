/*
 * Drives a countdown window from start-up to alarm. begin() loads the stored options, pushes them
 * through the setters the menu also uses, places the window and starts a 100 ms tick. Each tick
 * polls m_timer and then updates the digits, switches to the alarm view or does nothing. m_checks
 * is the state that ties this together: the setters write it, colours and layout read it, and it
 * is stored after a colour choice and on closing. Changes to window flags or see-through go
 * through recreateWindow(), which restores position and visibility afterwards.
 */
#include "countdown/ui/CountdownWindow.h"

#include "countdown/CountdownRules.h"
#include "countdown/ui/CountdownAbout.h"
#include "countdown/ui/CountdownMediaPlayer.h"
#include "countdown/ui/CountdownStartDialog.h"
#include "countdown/ui/SevenSegmentDisplay.h"
#include "countdown/ui/VideoPanel.h"
#include "platform/Clock.h"
#include "platform/LocaleFormats.h"
#include "platform/MessageBoxes.h"
#include "platform/WindowPlacement.h"
#include "platform/ui/Pickers.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cstdio>

#if __has_include(<xcb/xcb.h>) && defined(ORVENDA_HAVE_XCB)
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
// Set only when the header exists and the build asks for XCB. Without it canBeTransparent()
// answers false on an X11 desktop.
#define COUNTDOWN_XCB 1
#endif

namespace {

// Red sits in the lowest byte and blue in the third, so 0x800000 becomes QColor(0, 0, 128). Bits
// above the third byte are ignored.
QColor toQColor(TColor colour)
{
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

// Reverse of toQColor(): QColor(0, 0, 128) gives 0x800000. The alpha value is dropped, so a
// transparent colour cannot be kept in this form.
TColor fromQColor(const QColor& colour)
{
    return static_cast<TColor>(colour.red()) | (static_cast<TColor>(colour.green()) << 8) |
           (static_cast<TColor>(colour.blue()) << 16);
}

// A small hourglass for the window and the tray.
QIcon countdownIcon()
{
    // QPixmap needs a live QGuiApplication, so this cannot be called from a static initialiser.
    QPixmap pixmap(32, 32);
    // A new pixmap holds undefined pixels; without the fill they would show around the glass.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0, 0, 128), 2));
    painter.setBrush(QColor(0, 255, 0));
    // Six corners: two wide edges at y 3 and y 29, meeting in a waist from x 15 to x 17 at y 16.
    const QPolygonF glass{{6, 3}, {26, 3}, {17, 16}, {26, 29}, {6, 29}, {15, 16}};
    painter.drawPolygon(glass);
    painter.drawLine(QPointF(4, 3), QPointF(28, 3));
    painter.drawLine(QPointF(4, 29), QPointF(28, 29));
    return QIcon(pixmap);
}

// Stays on the tray icon until setStatusText() replaces it with the count, the paused text or the
// time of day.
const QString kTrayHint = QStringLiteral("Double click to view, right click for options");
const QString kBalloon = QStringLiteral(
    "Clepsa - an alarm (music, sound, movie) file can be played when the timer hits 00:00:00");

} // namespace

// Builds everything but counts nothing: both timers are created stopped, and m_tick first runs in
// begin().
CountdownWindow::CountdownWindow(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmMainTimer"));
    setWindowFlag(Qt::Window);
    setWindowTitle(QString());
    setWindowIcon(countdownIcon());
    setCursor(Qt::PointingHandCursor);
    // The order matters for createTray(): it touches m_trayButton from createControls() and hands
    // m_popup from createMenu() to the icon.
    createControls();
    createMenu();
    createTray();

    m_tick = new QTimer(this);
    m_tick->setObjectName(QStringLiteral("Timer1"));
    // A coarse timer may drift by about 5 percent of its interval; the precise type keeps the
    // polls evenly spaced.
    m_tick->setTimerType(Qt::PreciseTimer);
    m_tick->setInterval(100);
    connect(m_tick, &QTimer::timeout, this, &CountdownWindow::onTick);
    m_blink = new QTimer(this);
    m_blink->setInterval(500);
    // The blink keeps its phase in the label's own palette: alpha 0 means hidden. Only the colour
    // changes, so the text keeps its place and messageText() still returns it.
    connect(m_blink, &QTimer::timeout, this, [this] {
        QPalette palette = m_messageLabel->palette();
        const bool shown = palette.color(QPalette::WindowText).alpha() != 0;
        palette.setColor(QPalette::WindowText, shown
                                                   ? QColor(Qt::transparent)
                                                   : QApplication::palette().windowText().color());
        m_messageLabel->setPalette(palette);
    });
    // applyPlacement() centres the window at its current size when no stored placement can be
    // used.
    resize(420, 150);
}

CountdownWindow::~CountdownWindow() = default;

// Builds two layers. The display and the button bar sit in a layout; the message panel stays
// outside it, so its size and its children are set by hand in onZero(), resizeEvent() and
// layoutMessagePanel().
void CountdownWindow::createControls()
{
    m_display = new SevenSegmentDisplay(this);
    // Eight cells hold two digits each for hours, minutes and seconds plus two colons.
    m_display->setDigitCount(8);
    m_display->setText(QStringLiteral("00:00:00"));

    m_buttonPanel = new QWidget(this);
    m_buttonPanel->setObjectName(QStringLiteral("Panel1"));
    m_buttonPanel->setAutoFillBackground(true);
    // The window may be narrower than the buttons: they are cut, the display still fits.
    m_buttonPanel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    m_popupButton = new QToolButton(m_buttonPanel);
    m_popupButton->setObjectName(QStringLiteral("btPopup"));
    m_popupButton->setText(QStringLiteral("*"));
    m_popupButton->setToolTip(QStringLiteral("Click for popup"));
    m_trayButton = new QToolButton(m_buttonPanel);
    m_trayButton->setObjectName(QStringLiteral("btTray"));
    m_trayButton->setText(QStringLiteral("_"));
    m_trayButton->setToolTip(QStringLiteral("Minimize to System Tray"));
    m_startButton = new QPushButton(QStringLiteral("&Start"), m_buttonPanel);
    m_startButton->setObjectName(QStringLiteral("btStart"));
    m_pauseButton = new QPushButton(QStringLiteral("&Pause"), m_buttonPanel);
    m_pauseButton->setObjectName(QStringLiteral("btPause"));
    m_restartButton = new QPushButton(QStringLiteral("&Re-start"), m_buttonPanel);
    m_restartButton->setObjectName(QStringLiteral("btRestart"));
    for (QPushButton* button : {m_startButton, m_pauseButton, m_restartButton}) {
        button->setCursor(Qt::PointingHandCursor);
        button->setAutoDefault(false);
    }
    auto* bar = new QHBoxLayout(m_buttonPanel);
    bar->setContentsMargins(4, 3, 4, 3);
    bar->addWidget(m_popupButton);
    bar->addWidget(m_trayButton);
    bar->addWidget(m_startButton);
    bar->addWidget(m_pauseButton);
    bar->addStretch();
    bar->addWidget(m_restartButton);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_display, 1);
    layout->addWidget(m_buttonPanel);

    // The message panel lies over everything when it shows.
    m_messagePanel = new QWidget(this);
    m_messagePanel->setObjectName(QStringLiteral("pnlMsg"));
    m_messagePanel->setAutoFillBackground(true);
    // The panel paints with the Button role, so the Window colour that applyColours() sets on the
    // parent does not tint it.
    m_messagePanel->setBackgroundRole(QPalette::Button);
    m_messagePanel->hide();
    // The panel has no layout of its own; eventFilter() catches its resizes and places the
    // children again.
    m_messagePanel->installEventFilter(this);
    m_video = new VideoPanel(m_messagePanel);
    m_video->setObjectName(QStringLiteral("MediaPlayer1"));
    m_video->hide();
    m_messageLabel = new QLabel(m_messagePanel);
    m_messageLabel->setObjectName(QStringLiteral("lblMsg"));
    m_messageLabel->setWordWrap(true);
    m_messageLabel->setAlignment(Qt::AlignCenter);
    QFont big = m_messageLabel->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    m_messageLabel->setFont(big);
    m_mediaLabel = new QLabel(m_messagePanel);
    m_mediaLabel->setObjectName(QStringLiteral("lblMedia"));
    m_mediaLabel->setWordWrap(true);
    m_mediaLabel->setAlignment(Qt::AlignCenter);
    m_mediaLabel->hide();
    m_exitButton = new QPushButton(QStringLiteral("Exit"), m_messagePanel);
    m_exitButton->setObjectName(QStringLiteral("btExit"));

    m_media = new CountdownMediaPlayer(m_video, this);
    // Showing or hiding the video changes the room left for the text, so the panel is laid out
    // again each time.
    connect(m_media, &CountdownMediaPlayer::videoChanged, this, [this](bool hasVideo) {
        m_video->setVisible(hasVideo);
        layoutMessagePanel();
    });
    // A media failure does not end the alarm: the reason goes to standard error and under the
    // message, and the text gives up some height for it.
    connect(m_media, &CountdownMediaPlayer::failed, this, [this](const QString& message) {
        std::fprintf(stderr, "%s\n", qPrintable(message));
        m_mediaLabel->setText(message);
        m_mediaLabel->show();
        layoutMessagePanel();
    });

    connect(m_startButton, &QPushButton::clicked, this, &CountdownWindow::startTimer);
    connect(m_pauseButton, &QPushButton::clicked, this, &CountdownWindow::pauseTimer);
    connect(m_restartButton, &QPushButton::clicked, this, &CountdownWindow::restartTimer);
    // Leaving through close() runs closeEvent(), which stores the options and ends the program.
    connect(m_exitButton, &QPushButton::clicked, this, &QWidget::close);
    // m_popup is still null at this point; the lambda reads it at the click, after createMenu()
    // has run.
    connect(m_popupButton, &QToolButton::clicked, this,
            [this] { m_popup->popup(mapToGlobal(QPoint(width() / 2, 0))); });
    connect(m_trayButton, &QToolButton::clicked, this, &CountdownWindow::toTray);
}

void CountdownWindow::createMenu()
{
    m_popup = new QMenu(this);
    m_popup->setObjectName(QStringLiteral("PopupMenu1"));
    const auto add = [this](QMenu* menu, const char* name, const QString& text, auto handler) {
        QAction* action = menu->addAction(text);
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    // The setter hangs on toggled, not triggered, so it also runs when code calls setChecked() and
    // the state changes. begin() relies on this to force the hours on; applyChecks() blocks it.
    // The handler given to add() is empty for that reason.
    const auto check = [this, add](const char* name, const QString& text, auto setter) {
        QAction* action = add(m_popup, name, text, [] {});
        action->setCheckable(true);
        connect(action, &QAction::toggled, this, setter);
        return action;
    };
    m_startAction =
        add(m_popup, "StartTimer1", QStringLiteral("Start Timer"), &CountdownWindow::startTimer);
    m_pauseAction =
        add(m_popup, "PauseTimer1", QStringLiteral("Pause Timer"), &CountdownWindow::pauseTimer);
    m_popup->addSeparator();
    m_stayOnTopAction =
        check("StayonTop1", QStringLiteral("Stay on Top"), &CountdownWindow::setStayOnTop);
    m_showHoursAction =
        check("Showhours1", QStringLiteral("Show Hours"), &CountdownWindow::setShowHours);
    m_transparentAction =
        check("Transparent1", QStringLiteral("Transparent"), &CountdownWindow::setTransparent);
    m_showButtonsAction =
        check("Showbuttons1", QStringLiteral("Show buttons"), &CountdownWindow::setShowButtons);
    m_showBorderAction =
        check("ShowBorder1", QStringLiteral("Show Border"), &CountdownWindow::setShowBorder);
    m_popup->addSeparator();
    m_testAlarmAction = add(m_popup, "TestCountdownAlarm1", QStringLiteral("Test Countdown Alarm"),
                            &CountdownWindow::testAlarm);
    m_maximizeOnAlarmAction =
        check("Maximizescreenonalarm1", QStringLiteral("Maximize screen on alarm?"),
              [this](bool on) { m_checks.maximize = on; });
    // The player is told at once as well as m_checks. applyChecks() repeats the setRepeat() call
    // because its blocked signals skip this handler.
    m_repeatAlarmAction = check("Repeatalarm1", QStringLiteral("Repeat alarm?"), [this](bool on) {
        m_checks.repeat = on;
        m_media->setRepeat(on);
    });
    m_popup->addSeparator();
    m_restartAction = add(m_popup, "RestartTimer1", QStringLiteral("Re-start Timer"),
                          &CountdownWindow::restartTimer);
    m_popup->addSeparator();
    QMenu* colours = m_popup->addMenu(QStringLiteral("Colors"));
    colours->setObjectName(QStringLiteral("Colors1"));
    m_digitColorsAction = add(colours, "DigitColors1", QStringLiteral("Digit Colors"),
                              &CountdownWindow::chooseDigitColour);
    m_backgroundColorAction = add(colours, "BackgroundColor1", QStringLiteral("Background Color"),
                                  &CountdownWindow::chooseBackColour);
    m_popup->addSeparator();
    m_aboutAction =
        add(m_popup, "About1", QStringLiteral("About"), [this] { CountdownAbout::show(this); });
    m_exitAction = add(m_popup, "Exit1", QStringLiteral("Exit"), &QWidget::close);
}

void CountdownWindow::createTray()
{
    // Without a system tray m_tray stays null, which is why other methods test it before use and
    // toTray() minimizes instead.
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        m_trayButton->setToolTip(QStringLiteral("Minimize"));
        return;
    }
    m_tray = new QSystemTrayIcon(countdownIcon(), this);
    m_tray->setObjectName(QStringLiteral("TrayIcon1"));
    m_tray->setToolTip(kTrayHint);
    // The icon shares the window's popup menu and does not take ownership; the window remains its
    // parent.
    m_tray->setContextMenu(m_popup);
    connect(m_tray, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                // Trigger is a single click, so one click is enough to bring the window back.
                if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
                    restoreFromTray();
            });
    m_tray->show();
    m_tray->showMessage(QStringLiteral("Clepsa"), kBalloon, QSystemTrayIcon::Information, 2000);
}

// A Direct request skips the dialog. Otherwise the dialog opens, filled with the time from the
// arguments if there is one. An argument error is shown first and does not stop either path.
bool CountdownWindow::begin(const CountdownArguments& arguments)
{
    if (!arguments.error.isEmpty())
        ErrorBox(arguments.error);
    if (arguments.kind == CountdownArguments::Kind::Direct) {
        // The empty message makes onZero() fall back to its default text.
        begin(arguments.hours, arguments.minutes, arguments.seconds, arguments.mediaFile,
              QString());
        return true;
    }
    CountdownStartDialog dialog;
    if (arguments.hasTime)
        dialog.setTime(arguments.hours, arguments.minutes, arguments.seconds);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const CountdownStartValues values = dialog.values();
    begin(values.hours, values.minutes, values.seconds, values.mediaFile, values.message);
    return true;
}

void CountdownWindow::begin(int hours, int minutes, int seconds, const QString& mediaFile,
                            const QString& message)
{
    m_begun = true;
    m_mediaFile = mediaFile;
    m_alarmMessage = message;
    // The entry is hidden where see-through windows cannot work; the stored choice itself is left
    // alone.
    m_transparentAction->setVisible(canBeTransparent());
    m_checks = m_settings.readChecks();
    applyChecks();
    m_testAlarmAction->setVisible(!CountdownRules::existingMediaPath(m_mediaFile).isEmpty());

    m_timer.setTime(hours, minutes, seconds);
    // A count of an hour or more needs the hours, so the option is switched on and locked. If it
    // was off, setChecked() runs setShowHours(), which also puts the change in m_checks, and
    // closeEvent() stores it.
    if (hours > 0) {
        m_showHoursAction->setChecked(true);
        m_showHoursAction->setEnabled(false);
    }
    // Set here in every case, because setShowHours() leaves the display alone while the timer is
    // at zero.
    m_display->setDigitCount(CountdownRules::digitCount(m_checks.showHours));
    m_display->setLitColor(toQColor(m_checks.digitColour));
    applyColours();
    applyPlacement();
    m_timer.start();
    m_tick->start();
    // Takes the first step now instead of waiting 100 ms for the first timeout.
    onTick();
}

void CountdownWindow::applyChecks()
{
    // The setters below write into m_checks while this runs, so the loaded values are read from a
    // copy.
    const CountdownChecks wanted = m_checks;
    const auto mark = [](QAction* action, bool on) {
        // With signals blocked, each setter runs exactly once, by the direct calls below. Toggled
        // alone would not do: an unchecked action set to off emits nothing, so a stored "no
        // buttons" would leave the bar visible.
        const QSignalBlocker quiet(action);
        action->setChecked(on);
    };
    mark(m_stayOnTopAction, wanted.stayOnTop);
    mark(m_showHoursAction, wanted.showHours);
    mark(m_transparentAction, wanted.transparent);
    mark(m_showButtonsAction, wanted.showButtons);
    mark(m_showBorderAction, wanted.showBorder);
    mark(m_maximizeOnAlarmAction, wanted.maximize);
    mark(m_repeatAlarmAction, wanted.repeat);
    setStayOnTop(wanted.stayOnTop);
    setShowHours(wanted.showHours);
    setTransparent(wanted.transparent);
    setShowButtons(wanted.showButtons);
    setShowBorder(wanted.showBorder);
    m_media->setRepeat(wanted.repeat);
}

// Unlit segments get the background colour and so disappear into it. In see-through mode both
// become transparent and the window stops filling its background, which lets the desktop show.
void CountdownWindow::applyColours()
{
    const QColor back = m_seeThrough ? QColor(Qt::transparent) : toQColor(m_checks.backColour);
    m_display->setBackgroundColor(back);
    m_display->setUnlitColor(back);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, back);
    setPalette(palette);
    QPalette bar = m_buttonPanel->palette();
    bar.setColor(QPalette::Window, back);
    m_buttonPanel->setPalette(bar);
    setAutoFillBackground(!m_seeThrough);
}

void CountdownWindow::applyPlacement()
{
    const WindowPlacement placement = WindowPlacement::fromText(m_settings.placementText());
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    // The stored rectangle counts only if it touches the primary screen. With a primary area 1920
    // wide, a window stored at x 2000 is centred instead, so it cannot open on a monitor that has
    // gone.
    if (placement.isUsable() && area.intersects(placement.normalRect())) {
        setGeometry(placement.normalRect());
        // Only the maximized state is restored; a placement stored while minimized opens at its
        // normal rectangle.
        if (placement.showCommand == WindowPlacement::ShowMaximized)
            setWindowState(windowState() | Qt::WindowMaximized);
        return;
    }
    // In an area of 1920 by 1040 at the origin, a window of 420 by 150 lands at (750, 445).
    QRect centred(QPoint(), size());
    centred.moveCenter(area.center());
    move(centred.topLeft());
}

// Runs on each m_tick timeout and once directly from begin(). A poll without an event leaves the
// display untouched.
void CountdownWindow::onTick()
{
    switch (m_timer.poll()) {
    case CountdownTimer::Event::Changed:
        showCount();
        break;
    case CountdownTimer::Event::ZeroReached:
        onZero();
        break;
    case CountdownTimer::Event::None:
        break;
    }
}

void CountdownWindow::showCount()
{
    // At zero the display holds the time of day from onZero(), which must not be overwritten.
    if (m_timer.isAtZero())
        return;
    const QString text =
        CountdownRules::displayText(m_timer.remainingSeconds(), m_checks.showHours);
    m_display->setText(text);
    // The title and tray text follow the count only while it runs, so a paused timer keeps its
    // PAUSED text.
    if (m_timer.isRunning())
        setStatusText(text);
}

void CountdownWindow::setStatusText(const QString& text)
{
    setWindowTitle(text);
    if (m_tray)
        m_tray->setToolTip(text);
}

// Turns the window into the alarm view. The steps depend on their order: the placement is saved
// before anything is maximized, and the palette is set after the window has been recreated.
void CountdownWindow::onZero()
{
    const QString now = CountdownRules::timeOfDayText(Clock::now(), LocaleFormats::current());
    // One cell per character of the time text. startTimer() and restartTimer() set the count back
    // for the next run.
    m_display->setDigitCount(int(now.size()));
    m_display->setText(now);
    setStatusText(now);
    m_tick->stop();

    // Looked up again here, since the file may have gone since begin().
    const QString media = CountdownRules::existingMediaPath(m_mediaFile);
    // Hidden before play(), so that an old failure text goes and a new one can still appear.
    m_mediaLabel->hide();
    if (!media.isEmpty())
        m_media->play(media);

    savePlacement();
    // Only the effective state is switched off. m_checks.transparent keeps the user's choice for
    // saving.
    if (m_seeThrough)
        recreateWindow([this] { m_seeThrough = false; });
    if (m_alarmMessage.isEmpty())
        m_alarmMessage = QStringLiteral("Countdown finished");
    m_popupButton->setEnabled(false);
    m_trayButton->setEnabled(false);
    // Raises the flag directly rather than through setStayOnTop(), so the stored option does not
    // change.
    if (!m_stayOnTopAction->isChecked())
        recreateWindow([this] { setWindowFlag(Qt::WindowStaysOnTopHint, true); });
    m_menuEnabled = false;
    // recreateWindow() may call applyColours(), which would undo this palette if it were set
    // earlier.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QApplication::palette().button().color());
    setPalette(palette);
    setAutoFillBackground(true);
    m_buttonPanel->hide();
    // With a time text of 14:05 and no message given, the label reads "14:05 : Countdown
    // finished".
    m_messageLabel->setText(m_display->text() + QStringLiteral(" : ") + m_alarmMessage);
    // An earlier blink may have stopped in its hidden phase; resetting the palette makes the text
    // visible again.
    m_messageLabel->setPalette(QApplication::palette());
    m_messagePanel->setGeometry(rect());
    m_messagePanel->show();
    m_messagePanel->raise();
    // Called directly because a panel that already has this size gets no resize event to trigger
    // the layout.
    layoutMessagePanel();
    m_blink->start();
    if (m_checks.maximize)
        setWindowState(windowState() | Qt::WindowMaximized);
    // The window may be hidden in the tray or minimized when the count ends.
    restoreFromTray();
    // Said on standard output too, for whoever started the countdown from a terminal.
    std::printf("%s\n", qPrintable(m_messageLabel->text()));
    // Output to a pipe is buffered, so without the flush the line could wait until the program
    // ends.
    std::fflush(stdout);
}

bool CountdownWindow::isShowingMessage() const
{
    // Asks about the panel relative to this window, so the answer is still true while the window
    // itself is hidden in the tray.
    return m_messagePanel->isVisibleTo(this);
}

QString CountdownWindow::messageText() const
{
    return m_messageLabel->text();
}

// Shared first step of start, pause and restart: it takes the panel away and silences the blinking
// and the media together.
void CountdownWindow::hideMessage()
{
    m_messagePanel->hide();
    m_blink->stop();
    m_media->stop();
}

void CountdownWindow::startTimer()
{
    hideMessage();
    // Read before start(), because the state wanted is the one the timer was in until now. After
    // zero the cells still fit the time of day and need resetting.
    const bool again = m_timer.isAtZero();
    m_timer.start();
    if (again)
        m_display->setDigitCount(CountdownRules::digitCount(m_checks.showHours));
    // Undoes the white that pauseTimer() gives the digits.
    m_display->setLitColor(toQColor(m_checks.digitColour));
    m_tick->start();
    showCount();
}

void CountdownWindow::pauseTimer()
{
    hideMessage();
    m_timer.pause();
    // No polls happen while paused, so the last count stays on the display, now in white.
    m_tick->stop();
    m_display->setLitColor(Qt::white);
    setStatusText(QStringLiteral("PAUSED"));
}

void CountdownWindow::restartTimer()
{
    hideMessage();
    m_display->setLitColor(toQColor(m_checks.digitColour));
    // Must come before showCount(), which returns without drawing while the timer is at zero.
    m_timer.restart();
    m_display->setDigitCount(CountdownRules::digitCount(m_checks.showHours));
    m_tick->start();
    showCount();
}

void CountdownWindow::setStayOnTop(bool on)
{
    m_checks.stayOnTop = on;
    // Compares with the real window flag, not with the old option: onZero() can set the flag
    // alone, and applyChecks() has already loaded the option. An equal flag avoids a needless hide
    // and show.
    if (bool(windowFlags() & Qt::WindowStaysOnTopHint) != on)
        recreateWindow([this, on] { setWindowFlag(Qt::WindowStaysOnTopHint, on); });
}

void CountdownWindow::setShowHours(bool on)
{
    m_checks.showHours = on;
    // The choice is recorded, but at zero the display shows the time of day, which has its own
    // cell count.
    if (m_timer.isAtZero())
        return;
    m_display->setDigitCount(CountdownRules::digitCount(on));
    m_display->setText(CountdownRules::displayText(m_timer.remainingSeconds(), on));
}

// The wish and the effect are kept apart: m_checks.transparent records what was asked,
// m_seeThrough what is in force. Without compositing the wish is stored and the window stays
// opaque.
void CountdownWindow::setTransparent(bool on)
{
    m_checks.transparent = on;
    if (on == m_seeThrough || (on && !canBeTransparent()))
        return;
    recreateWindow([this, on] { m_seeThrough = on; });
}

void CountdownWindow::setShowButtons(bool on)
{
    m_checks.showButtons = on;
    // While the timer is at zero the bar stays hidden, whatever the option says.
    m_buttonPanel->setVisible(on && !m_timer.isAtZero());
}

void CountdownWindow::setShowBorder(bool on)
{
    m_checks.showBorder = on;
    // The flag means no border, so it is the opposite of the option. Border wanted and flag clear:
    // false != true, nothing to do. Border unwanted and flag clear: false equals false, so the
    // window is recreated frameless.
    if (bool(windowFlags() & Qt::FramelessWindowHint) != on)
        return;
    recreateWindow([this, on] { setWindowFlag(Qt::FramelessWindowHint, !on); });
}

void CountdownWindow::recreateWindow(const std::function<void()>& change)
{
    // Taken before the change, because setting window flags hides a visible widget and the old
    // state could not be read afterwards.
    const bool shown = isVisible();
    const QRect client = geometry();
    const Qt::WindowStates states = windowState();
    if (shown)
        hide();
    const bool wasSeeThrough = m_seeThrough;
    change();
    // Flag changes need no more than the hide and show. Only a switch of see-through needs a new
    // native window, with the attributes set between destroy() and create().
    if (m_seeThrough != wasSeeThrough) {
        // The see-through attribute takes effect when the native window is made.
        destroy(true, true);
        setAttribute(Qt::WA_TranslucentBackground, m_seeThrough);
        setAttribute(Qt::WA_NoSystemBackground, m_seeThrough);
        create();
        applyColours();
    }
    // A window that was hidden stays hidden and appears with its new flags when it is next shown.
    if (shown) {
        setGeometry(client);
        setWindowState(states);
        show();
    }
}

void CountdownWindow::chooseDigitColour()
{
    const std::optional<QColor> chosen =
        Pickers::instance().color(this, toQColor(m_checks.digitColour));
    // No value means the picker was left without a choice; colour and settings stay as they were.
    if (!chosen)
        return;
    m_checks.digitColour = fromQColor(*chosen);
    m_display->setLitColor(toQColor(m_checks.digitColour));
    saveChecks();
}

void CountdownWindow::chooseBackColour()
{
    const std::optional<QColor> chosen =
        Pickers::instance().color(this, toQColor(m_checks.backColour));
    if (!chosen)
        return;
    // What is kept and shown is the result of nonBlack(), which need not be the exact colour
    // picked.
    m_checks.backColour = CountdownRules::nonBlack(fromQColor(*chosen));
    applyColours();
    saveChecks();
}

void CountdownWindow::testAlarm()
{
    const QString media = CountdownRules::existingMediaPath(m_mediaFile);
    if (media.isEmpty()) {
        ErrorBox(QStringLiteral("The media file \"%1\" doesn't exist.  Unable to test the media "
                                "file.")
                     .arg(m_mediaFile));
        return;
    }
    // The media plays while the box is up; stop() follows once InfoBox() returns.
    m_media->play(media);
    InfoBox(QStringLiteral("Click OK to stop the test."));
    m_media->stop();
}

void CountdownWindow::toTray()
{
    // Hiding needs a tray icon to come back from, so without one the window is minimized to the
    // taskbar.
    if (m_tray)
        hide();
    else
        showMinimized();
}

void CountdownWindow::restoreFromTray()
{
    // Clears just the minimized bit, so a window maximized before, or by the alarm, comes back
    // maximized.
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

// Places the panel's children from the bottom up: first the Exit button, then the height for a
// media failure text, and the message and video share what is left.
void CountdownWindow::layoutMessagePanel()
{
    const QRect area = m_messagePanel->rect();
    // With the maximize option the button is centred and grows with the panel, but not below 60 by
    // 24. A panel of 1920 by 1040 gives a button of 192 by 74 at (863, 482).
    if (m_checks.maximize) {
        const QSize button(qMax(60, area.width() / 10), qMax(24, area.height() / 14));
        m_exitButton->setGeometry(QRect(
            QPoint(area.center().x() - button.width() / 2, area.center().y() - button.height() / 2),
            button));
    } else {
        const QSize button = m_exitButton->sizeHint();
        m_exitButton->setGeometry(
            QRect(QPoint(area.right() - button.width(), area.bottom() - button.height()), button));
    }
    const int mediaHeight =
        m_mediaLabel->isVisible() ? m_mediaLabel->heightForWidth(area.width() - 8) + 4 : 0;
    // The text keeps clear of the Exit button below it (centred in a maximised window).
    const int below = area.bottom() - m_exitButton->geometry().top() + 2;
    // For a panel of 420 by 150 with a button 24 high, the button's top is at 125, below is 26 and
    // the text ends at 119, clear of the button.
    QRect text = area.adjusted(4, 4, -4, -4 - below - mediaHeight);
    if (m_video->isVisible()) {
        // The video takes the upper two thirds: of 116 pixels it gets 77 and the message keeps 39.
        const int videoHeight = text.height() * 2 / 3;
        m_video->setGeometry(text.left(), text.top(), text.width(), videoHeight);
        text.setTop(text.top() + videoHeight);
    }
    m_messageLabel->setGeometry(text);
    if (m_mediaLabel->isVisible())
        m_mediaLabel->setGeometry(area.left() + 4, text.bottom() + 1, area.width() - 8,
                                  mediaHeight);
    // The button must stay on top, or the label or video could cover it.
    m_exitButton->raise();
}

void CountdownWindow::saveChecks()
{
    m_settings.saveChecks(m_checks);
}

void CountdownWindow::savePlacement()
{
    WindowPlacement placement;
    placement.showCommand = isMaximized()   ? WindowPlacement::ShowMaximized
                            : isMinimized() ? WindowPlacement::ShowMinimized
                                            : WindowPlacement::ShowNormal;
    // For a maximized window this is the size to return to, not the full screen; the current
    // geometry stands in when Qt has none.
    const QRect normal = normalGeometry().isValid() ? normalGeometry() : geometry();
    placement.setNormalRect(normal);
    m_settings.savePlacementText(placement.toText());
}

void CountdownWindow::closeEvent(QCloseEvent* event)
{
    m_tick->stop();
    m_media->stop();
    // Until begin() has read the settings, m_checks holds defaults, and saving them would
    // overwrite the stored options.
    if (m_begun) {
        saveChecks();
        // A window maximized with the alarm option on is not saved, so the placement that onZero()
        // stored before maximizing survives.
        if (!(m_checks.maximize && isMaximized()))
            savePlacement();
    }
    if (m_tray)
        m_tray->hide();
    event->accept();
    // Ends the event loop directly, without depending on whether other windows are open.
    QCoreApplication::quit();
}

void CountdownWindow::contextMenuEvent(QContextMenuEvent* event)
{
    // onZero() clears this flag, after which a right click on the window opens nothing.
    if (m_menuEnabled)
        m_popup->exec(event->globalPos());
}

void CountdownWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The segment thickness follows the window width alone, not its height.
    m_display->setSegmentSize(CountdownRules::segmentSize(width()));
    // The panel is outside the layout and must be stretched by hand; its own resize event then
    // reaches eventFilter() and re-places the children. A hidden panel is skipped because onZero()
    // sizes it before showing it.
    if (m_messagePanel->isVisible())
        m_messagePanel->setGeometry(rect());
}

void CountdownWindow::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    // move() below sends another move event, and m_snapping stops that one from snapping again.
    if (m_snapping || isMaximized() || !isVisible())
        return;
    QScreen* screen = this->screen();
    if (!screen)
        return;
    // Uses the frame, since move() also positions the frame; mixing in the client rectangle would
    // shift the window by the title bar.
    const QRect frame = frameGeometry();
    const QPoint snapped = CountdownRules::snapToEdges(frame, screen->availableGeometry());
    if (snapped == frame.topLeft())
        return;
    m_snapping = true;
    move(snapped);
    m_snapping = false;
}

bool CountdownWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Only reacts to the resize; the event is passed on, so the panel still handles it itself.
    if (watched == m_messagePanel && event->type() == QEvent::Resize)
        layoutMessagePanel();
    return QWidget::eventFilter(watched, event);
}

bool CountdownWindow::canBeTransparent()
{
    const QString platform = QGuiApplication::platformName();
    // Wayland desktops are composited by design. The prefix also matches platform names such as
    // wayland-egl.
    if (platform.startsWith(QLatin1String("wayland")))
        return true;
#ifdef COUNTDOWN_XCB
    if (platform == QLatin1String("xcb")) {
        auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
        xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
        if (!connection)
            return false;
        // A compositing manager owns the selection _NET_WM_CM_S<screen>.
        const QByteArray name = "_NET_WM_CM_S0";
        // The 0 lets the server create a missing atom, so a missing compositing manager shows up
        // as a selection without an owner, not as a failed lookup.
        xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, name.size(), name.constData()), nullptr);
        if (!atom)
            return false;
        xcb_get_selection_owner_reply_t* owner = xcb_get_selection_owner_reply(
            connection, xcb_get_selection_owner(connection, atom->atom), nullptr);
        const bool composited = owner && owner->owner != XCB_NONE;
        // Replies from xcb belong to the caller and are released with free(), which accepts the
        // null of a failed owner request.
        free(owner);
        free(atom);
        return composited;
    }
#endif
    // Every other platform, and X11 when built without XCB, counts as not able to show through.
    return false;
}
