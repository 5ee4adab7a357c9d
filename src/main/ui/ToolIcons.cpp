#include "main/ui/ToolIcons.h"

#include <QApplication>
#include <QFile>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>

#include <map>

namespace {

const int drawnSizes[] = {16, 20, 24, 32, 40, 48, 64, 128, 256};

// Reads each drawn size only when a size near it is first wanted, and reads it as PNG by
// name: a QIcon given the files would open each at once to learn its format, and that
// probing loads every image plugin (the SVG one too) during the start.
class PngIconEngine final : public QIconEngine
{
public:
    explicit PngIconEngine(QString name) : m_name(std::move(name))
    {
        for (int size : drawnSizes)
            if (QFile::exists(fileOf(size)))
                m_sizes.append(size);
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        QPixmap drawn = pixmap(rect.size() * ratio, mode, state);
        drawn.setDevicePixelRatio(ratio);
        painter->drawPixmap(rect, drawn);
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        const int side = sizeFor(std::min(size.width(), size.height()));
        return side == 0 ? QSize() : size.boundedTo(QSize(side, side));
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override
    {
        const int wanted = std::min(size.width(), size.height());
        const int side = sizeFor(wanted);
        if (side == 0 || wanted <= 0)
            return QPixmap();
        QPixmap& read = m_read[side];
        if (read.isNull())
            read = QPixmap(fileOf(side), "PNG");
        QPixmap result = side == wanted ? read
                                        : read.scaled(wanted, wanted, Qt::KeepAspectRatio,
                                                      Qt::SmoothTransformation);
        if (mode != QIcon::Normal && qobject_cast<QApplication*>(QCoreApplication::instance())) {
            QStyleOption option;
            option.palette = QApplication::palette();
            const QPixmap styled =
                QApplication::style()->generatedIconPixmap(mode, result, &option);
            if (!styled.isNull())
                result = styled;
        }
        return result;
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        QList<QSize> sizes;
        for (int side : m_sizes)
            sizes.append(QSize(side, side));
        return sizes;
    }

    QIconEngine* clone() const override { return new PngIconEngine(*this); }
    QString key() const override { return QStringLiteral("OrvendaPng"); }
    QString iconName() override { return m_name; }

private:
    QString fileOf(int size) const
    {
        return QStringLiteral(":/icons/%1-%2.png").arg(m_name).arg(size);
    }
    // The smallest drawn size not below the wanted one, else the largest; 0 when none.
    int sizeFor(int wanted) const
    {
        for (int side : m_sizes)
            if (side >= wanted)
                return side;
        return m_sizes.isEmpty() ? 0 : m_sizes.last();
    }

    QString m_name;
    QList<int> m_sizes;
    std::map<int, QPixmap> m_read;
};

} // namespace

QIcon ToolIcon(const QString& name)
{
    return QIcon(new PngIconEngine(name));
}
