#pragma once

#include "settings/Options.h"

#include <QColor>
#include <QComboBox>

// A colour drop-down: the standard colours by name, the colour it was given when that is none
// of them, and "Custom..." which opens the colour chooser.
class ColorComboBox final : public QComboBox
{
    Q_OBJECT
public:
    explicit ColorComboBox(QWidget* parent = nullptr);

    TColor color() const;
    void setColor(TColor color);

    static QColor toQColor(TColor color);
    static TColor fromQColor(const QColor& color);

Q_SIGNALS:
    void colorChanged(TColor color);

private:
    void activatedAt(int index);
    // The row of the colour, added before "Custom..." when it is not in the list.
    int rowOf(TColor color);
    int customRow() const { return count() - 1; }

    int m_lastRow = 0;
};
