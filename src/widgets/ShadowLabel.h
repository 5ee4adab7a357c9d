#pragma once

#include <QColor>
#include <QLabel>

// A heading label whose text is drawn over a shadow of the given depth (the main window's
// date and to-do headings and the dialogs' titles).
class ShadowLabel final : public QLabel
{
    Q_OBJECT
public:
    explicit ShadowLabel(QWidget* parent = nullptr);

    void setShadowDepth(int pixels);
    int shadowDepth() const { return m_depth; }
    void setTextColor(const QColor& color);
    QColor textColor() const { return m_color; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_depth = 4;
    QColor m_color = Qt::blue;
};
