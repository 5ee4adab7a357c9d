#pragma once

#include <QDialog>
#include <QTime>

class AnalogueClock;
class QLabel;
class QPushButton;
class QTimeEdit;
class QTimer;
class TimeRulerBar;

// "Time Entry": a small modal dialog for picking a time of day by pointing at a ruler, by the
// arrow, page and Home keys, or by typing. The caller passes a time with setTime, shows the
// dialog modally and, on OK, takes returnedTime().
class TimePicker final : public QDialog
{
    Q_OBJECT
public:
    explicit TimePicker(QWidget* parent = nullptr);
    ~TimePicker() override;

    // The time to start from; the current time when it is midnight (zero) or invalid.
    void setTime(const QTime& time);
    // The picked time (hours and minutes).
    QTime returnedTime() const;

    // Places the pointer at position p when 15 <= p <= 495; with setTime the time is read
    // from p as well.
    void drawPointer(int p, bool setTime);
    // Refreshes the "It is %s" caption.
    void showNow();
    // Moves the pointer and the clock to m_timeEdit's time without changing it.
    void showEditedTime();

    bool isDragging() const { return m_dragging; }
    // The pointer position last set by the mouse or by showing the dialog.
    int lastPointer() const { return m_lastX; }
    bool twelveHourRuler() const;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void startRulerDrag(int x);
    void dragRuler(int x);
    void endRulerDrag();
    void pickNow();
    void onTimeEdited();
    // The keys the dialog handles before its controls; true when the key was consumed.
    bool handleKey(QKeyEvent* event);
    void setPickedTime(const QTime& time);
    void applyTimeStyle();
    void placePointerTimeLabel();
    void moveMouseOntoPointer();

    QTimeEdit* m_timeEdit = nullptr;
    TimeRulerBar* m_ruler = nullptr;
    QLabel* m_pointerTimeLabel = nullptr;
    AnalogueClock* m_clock = nullptr;
    QPushButton* m_nowButton = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QTimer* m_nowTimer = nullptr;
    bool m_dragging = false;
    bool m_settingFromRuler = false;
    int m_lastX = 0;
};
