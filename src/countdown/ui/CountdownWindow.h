#pragma once

#include "countdown/CountdownArguments.h"
#include "countdown/CountdownSettings.h"
#include "countdown/CountdownTimer.h"

#include <QSystemTrayIcon>
#include <QWidget>

#include <functional>

class CountdownMediaPlayer;
class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QTimer;
class QToolButton;
class SevenSegmentDisplay;
class VideoPanel;

// The countdown window ("Clepsa"): the seven-segment display above the button bar, the popup
// menu of options, the tray icon, and at zero the message panel and the media file.
class CountdownWindow final : public QWidget
{
    Q_OBJECT
public:
    explicit CountdownWindow(QWidget* parent = nullptr);
    ~CountdownWindow() override;

    // Asks for the countdown (unless the command line gave it), reads and applies the options
    // and starts counting. False when the start dialog was cancelled: the program then ends.
    bool begin(const CountdownArguments& arguments);
    // Starts counting from the given time with the given media file and message.
    void begin(int hours, int minutes, int seconds, const QString& mediaFile,
               const QString& message);

    QMenu* popupMenu() const { return m_popup; }
    const CountdownChecks& checks() const { return m_checks; }
    const CountdownTimer& timer() const { return m_timer; }
    SevenSegmentDisplay* display() const { return LCD991; }
    // The message panel is up (the countdown reached zero).
    bool isShowingMessage() const;
    QString messageText() const;
    // Whether parts of a window can be see-through on this desktop.
    static bool canBeTransparent();

    // One step of the clock, as the timer does several times a second.
    void onTick();

protected:
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    void createMenu();
    void createTray();
    void applyChecks();
    void applyColours();
    void applyPlacement();

    void showCount();
    void onZero();
    void startTimer();
    void pauseTimer();
    void restartTimer();
    void hideMessage();
    void setStatusText(const QString& text);

    void setStayOnTop(bool on);
    void setShowHours(bool on);
    void setTransparent(bool on);
    void setShowButtons(bool on);
    void setShowBorder(bool on);
    void chooseDigitColour();
    void chooseBackColour();
    void testAlarm();
    void toTray();
    void restoreFromTray();
    void layoutMessagePanel();
    void saveChecks();
    void savePlacement();
    // Changes window flags or the see-through attribute; the client area stays where it is.
    void recreateWindow(const std::function<void()>& change);

    CountdownSettings m_settings;
    CountdownChecks m_checks;
    CountdownTimer m_timer;
    QString m_mediaFile;
    QString m_alarmMessage;
    bool m_menuEnabled = true;
    bool m_seeThrough = false;
    bool m_snapping = false;
    bool m_begun = false;

    SevenSegmentDisplay* LCD991 = nullptr;
    QWidget* Panel1 = nullptr;
    QPushButton* btStart = nullptr;
    QPushButton* btPause = nullptr;
    QPushButton* btRestart = nullptr;
    QToolButton* btPopup = nullptr;
    QToolButton* btTray = nullptr;
    QWidget* pnlMsg = nullptr;
    QLabel* lblMsg = nullptr;
    QLabel* lblMedia = nullptr;
    QPushButton* btExit = nullptr;
    VideoPanel* m_video = nullptr;
    CountdownMediaPlayer* m_media = nullptr;
    QTimer* m_tick = nullptr;
    QTimer* m_blink = nullptr;
    QMenu* m_popup = nullptr;
    QSystemTrayIcon* m_tray = nullptr;

    QAction* StartTimer1 = nullptr;
    QAction* PauseTimer1 = nullptr;
    QAction* StayonTop1 = nullptr;
    QAction* Showhours1 = nullptr;
    QAction* Transparent1 = nullptr;
    QAction* Showbuttons1 = nullptr;
    QAction* ShowBorder1 = nullptr;
    QAction* TestCountdownAlarm1 = nullptr;
    QAction* Maximizescreenonalarm1 = nullptr;
    QAction* Repeatalarm1 = nullptr;
    QAction* RestartTimer1 = nullptr;
    QAction* DigitColors1 = nullptr;
    QAction* BackgroundColor1 = nullptr;
    QAction* About1 = nullptr;
    QAction* Exit1 = nullptr;
};
