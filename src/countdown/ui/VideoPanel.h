#pragma once

#include <QImage>
#include <QWidget>

class QVideoSink;

// Shows the pictures of a movie: each frame that arrives at its video sink is painted scaled
// to the panel, keeping its proportions. Painted in software, so it shows on every desktop.
class VideoPanel final : public QWidget
{
    Q_OBJECT
public:
    explicit VideoPanel(QWidget* parent = nullptr);

    QVideoSink* videoSink() const { return m_sink; }
    void clear();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVideoSink* m_sink;
    QImage m_frame;
};
