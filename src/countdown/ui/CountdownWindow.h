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
    SevenSegmentDisplay* display() const { return m_display; }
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

    SevenSegmentDisplay* m_display = nullptr;
    QWidget* m_buttonPanel = nullptr;
    QPushButton* m_startButton = nullptr;
    QPushButton* m_pauseButton = nullptr;
    QPushButton* m_restartButton = nullptr;
    QToolButton* m_popupButton = nullptr;
    QToolButton* m_trayButton = nullptr;
    QWidget* m_messagePanel = nullptr;
    QLabel* m_messageLabel = nullptr;
    QLabel* m_mediaLabel = nullptr;
    QPushButton* m_exitButton = nullptr;
    VideoPanel* m_video = nullptr;
    CountdownMediaPlayer* m_media = nullptr;
    QTimer* m_tick = nullptr;
    QTimer* m_blink = nullptr;
    QMenu* m_popup = nullptr;
    QSystemTrayIcon* m_tray = nullptr;

    QAction* m_startAction = nullptr;
    QAction* m_pauseAction = nullptr;
    QAction* m_stayOnTopAction = nullptr;
    QAction* m_showHoursAction = nullptr;
    QAction* m_transparentAction = nullptr;
    QAction* m_showButtonsAction = nullptr;
    QAction* m_showBorderAction = nullptr;
    QAction* m_testAlarmAction = nullptr;
    QAction* m_maximizeOnAlarmAction = nullptr;
    QAction* m_repeatAlarmAction = nullptr;
    QAction* m_restartAction = nullptr;
    QAction* m_digitColorsAction = nullptr;
    QAction* m_backgroundColorAction = nullptr;
    QAction* m_aboutAction = nullptr;
    QAction* m_exitAction = nullptr;
};
