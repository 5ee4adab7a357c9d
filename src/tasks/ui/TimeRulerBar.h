#pragma once

#include <QWidget>

// The time picker's ruler: hour scale (12-hour or 24-hour labels), day and night shading and
// the pointer (a marker at the top and bottom edge joined by a one-pixel line). Mouse events
// are passed on in ruler pixels (0 = the ruler's left edge); the picker decides what they
// mean. The markers sit in strips above and below the ruler picture, so presses on them and
// on the line reach the same handlers.
class TimeRulerBar final : public QWidget
{
    Q_OBJECT
public:
    static constexpr int MarkerHeight = 7;

    explicit TimeRulerBar(QWidget* parent = nullptr);

    bool twelveHour() const { return m_twelveHour; }
    void setTwelveHour(bool twelveHour);
    // The pointer position (the line stands at ruler pixel p - 8); -1 hides the pointer.
    int pointer() const { return m_pointer; }
    void setPointer(int p);
    // The ruler picture inside this widget.
    QRect rulerRect() const;
    // The x of the pointer line in this widget, -1 when hidden.
    int lineX() const;

    QSize sizeHint() const override;

Q_SIGNALS:
    void pressed(int x);
    void dragged(int x);
    void released();
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void paintScale(QPainter& painter) const;
    void paintPointer(QPainter& painter) const;

    bool m_twelveHour = false;
    int m_pointer = -1;
};
