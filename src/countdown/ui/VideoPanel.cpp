/*
 * Keeps the newest frame of the sink as an image and paints it centred on black. Each new frame
 * replaces the one before; after clear() the panel stays black until another comes.
 */
#include "countdown/ui/VideoPanel.h"

#include <QPainter>
#include <QVideoFrame>
#include <QVideoSink>

VideoPanel::VideoPanel(QWidget* parent) : QWidget(parent), m_sink(new QVideoSink(this))
{
    connect(m_sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& frame) {
        m_frame = frame.toImage();
        update();
    });
}

void VideoPanel::clear()
{
    m_frame = QImage();
    update();
}

void VideoPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (m_frame.isNull())
        return;
    // A 1920 x 1080 frame in a 400 x 400 panel becomes 400 x 225.
    const QSize size = m_frame.size().scaled(this->size(), Qt::KeepAspectRatio);
    QRect target(QPoint(), size);
    target.moveCenter(rect().center());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, m_frame);
}
