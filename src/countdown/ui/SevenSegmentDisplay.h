#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

// A seven-segment display painted by hand: digits 0-9, the colon and blanks, in a row of
// character cells that fills the widget. Lit segments take the lit colour, the others the
// unlit colour, on the background colour; a transparent background shows what lies behind.
// The segment size is the thickness of a segment in pixels (never more than a quarter of a
// digit's width), so the digits stay sharp at every size.
class SevenSegmentDisplay final : public QWidget
{
    Q_OBJECT
public:
    explicit SevenSegmentDisplay(QWidget* parent = nullptr);

    // The text, right-aligned in digitCount() cells; other characters show as blanks.
    void setText(const QString& text);
    const QString& text() const { return m_text; }
    void setDigitCount(int count);
    int digitCount() const { return m_digitCount; }
    void setSegmentSize(int size);
    int segmentSize() const { return m_segmentSize; }
    void setLitColor(const QColor& color);
    QColor litColor() const { return m_lit; }
    void setUnlitColor(const QColor& color);
    QColor unlitColor() const { return m_unlit; }
    void setBackgroundColor(const QColor& color);
    QColor backgroundColor() const { return m_background; }

    // The segments of a character (bit 0 = top, then top right, bottom right, bottom, bottom
    // left, top left, middle); 0 for a blank.
    static int segmentsOf(QChar c);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString cells() const;

    QString m_text = QStringLiteral("00:00:00");
    int m_digitCount = 8;
    int m_segmentSize = 15;
    QColor m_lit = QColor(0, 0, 128);
    QColor m_unlit = QColor(0, 0, 128);
    QColor m_background = QColor(0, 0, 128);
};
