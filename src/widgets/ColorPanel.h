#pragma once

#include <QColor>
#include <QFrame>
#include <QString>

// A raised sample panel that shows its caption in a text colour on a background colour and
// acts as a button: a click, Space or Enter reports clicked(). An "&" in the caption is drawn
// as an underline but is no shortcut.
class ColorPanel final : public QFrame
{
    Q_OBJECT
public:
    explicit ColorPanel(const QString& caption, QWidget* parent = nullptr);

    QString caption() const { return m_caption; }
    void setCaption(const QString& caption);
    QColor background() const { return m_background; }
    QColor textColor() const { return m_text; }
    void setColors(const QColor& text, const QColor& background);
    void setBackground(const QColor& background);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString m_caption;
    QColor m_text = Qt::black;
    QColor m_background = Qt::white;
};
