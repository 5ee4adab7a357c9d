#pragma once

#include <QTime>
#include <QWidget>

// A round clock face with hour and minute hands (no second hand) showing a set time.
class AnalogueClock final : public QWidget
{
    Q_OBJECT
public:
    explicit AnalogueClock(QWidget* parent = nullptr);

    QTime time() const { return m_time; }
    void setTime(const QTime& time);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTime m_time{0, 0};
};
