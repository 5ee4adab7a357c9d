#pragma once

#include <QColor>
#include <QStringList>
#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;

// pnlAlarm: the panel that covers the main window while an alarm is on screen. It shows the
// alarm's caption, an optional list of missed alarms, the repeat delays and the two buttons
// "Repeat" and "Do not repeat" (Escape).
class AlarmPanel final : public QWidget
{
    Q_OBJECT
public:
    static const QColor Aqua;
    static const QColor Yellow;
    static const QColor White;
    static const QColor Lime;

    explicit AlarmPanel(QWidget* parent = nullptr);

    // The caption at the top of the panel ("Alarm \"...\"" and the like).
    void setCaption(const QString& caption);
    QString caption() const;
    // The list of missed alarms, headed "Missed alarms" when withHeading; hidden when empty.
    void setMissed(const QStringList& lines, bool withHeading);
    QString missedText() const;
    // The selected repeat delay (its index in the list of delays, -1 for none).
    int snoozeIndex() const;
    void setSnoozeIndex(int index);
    void focusDelays();

    QColor colour() const { return m_colour; }
    void setColour(const QColor& colour);
    // One step of the colour cycle: aqua, yellow, white, lime, aqua; any other colour stays.
    void nextColour();
    // Places the delay list and the buttons; returns the height the panel needs.
    int AdjustAlarmScreenComponents();

Q_SIGNALS:
    // Either button: repeat is true for "Repeat".
    void snoozeClicked(bool repeat);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* m_captionLabel = nullptr;
    QLabel* m_repeatQuestionLabel = nullptr;
    QLabel* m_missedLabel = nullptr;
    QComboBox* m_delayBox = nullptr;
    QPushButton* m_repeatButton = nullptr;
    QPushButton* m_noRepeatButton = nullptr;
    QColor m_colour;
};
