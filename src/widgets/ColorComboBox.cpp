/*
 * Offers a list of named colours plus a last row that opens a colour picker. A colour that is not
 * yet listed gets its own row just before that last one, so every colour shown has a row holding
 * its value. m_lastRow remembers the latest real colour row; color() reads it, and a cancelled
 * picker returns to it.
 */
#include "widgets/ColorComboBox.h"

#include "platform/ui/Pickers.h"

#include <QPainter>
#include <QPixmap>

namespace {

struct NamedColor
{
    const char* name;
    TColor color;
};

// The standard colours, 0x00BBGGRR.
constexpr NamedColor kStandard[] = {
    {"Black", 0x000000}, {"Maroon", 0x000080},      {"Green", 0x008000},
    {"Olive", 0x008080}, {"Navy", 0x800000},        {"Purple", 0x800080},
    {"Teal", 0x808000},  {"Gray", 0x808080},        {"Silver", 0xC0C0C0},
    {"Red", 0x0000FF},   {"Lime", 0x00FF00},        {"Yellow", 0x00FFFF},
    {"Blue", 0xFF0000},  {"Fuchsia", 0xFF00FF},     {"Aqua", 0xFFFF00},
    {"White", 0xFFFFFF}, {"Money Green", 0xC0DCC0}, {"Sky Blue", 0xF0CAA6},
    {"Cream", 0xF0FBFF}, {"Medium Gray", 0xA4A0A0},
};

constexpr int kColorRole = Qt::UserRole;

QIcon swatch(const QColor& color)
{
    QPixmap pixmap(20, 14);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.fillRect(pixmap.rect().adjusted(0, 0, -1, -1), color);
    painter.setPen(Qt::darkGray);
    // The outline covers the last column and row that the fill leaves out.
    painter.drawRect(pixmap.rect().adjusted(0, 0, -1, -1));
    return QIcon(pixmap);
}

} // namespace

ColorComboBox::ColorComboBox(QWidget* parent) : QComboBox(parent)
{
    for (const NamedColor& named : kStandard) {
        addItem(swatch(toQColor(named.color)), QString::fromLatin1(named.name),
                QVariant::fromValue(named.color));
    }
    addItem(QStringLiteral("Custom..."));
    setMaxVisibleItems(count());
    // Connected after the list is filled, so adding the first item does not emit colorChanged.
    connect(this, &QComboBox::activated, this, &ColorComboBox::activatedAt);
    connect(this, &QComboBox::currentIndexChanged, this, [this](int row) {
        if (row >= 0 && row != customRow()) {
            m_lastRow = row;
            Q_EMIT colorChanged(color());
        }
    });
}

QColor ColorComboBox::toQColor(TColor color)
{
    // Red is the low byte: Sky Blue, 0xF0CAA6, becomes red A6, green CA, blue F0.
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

TColor ColorComboBox::fromQColor(const QColor& color)
{
    return static_cast<TColor>(color.red()) | (static_cast<TColor>(color.green()) << 8) |
           (static_cast<TColor>(color.blue()) << 16);
}

TColor ColorComboBox::color() const
{
    return itemData(m_lastRow, kColorRole).value<TColor>();
}

void ColorComboBox::setColor(TColor color)
{
    setCurrentIndex(rowOf(color));
}

int ColorComboBox::rowOf(TColor color)
{
    for (int row = 0; row < customRow(); ++row)
        if (itemData(row, kColorRole).value<TColor>() == color)
            return row;
    const QColor shown = toQColor(color);
    // Inserting here pushes the picker row down by one, so the new colour ends up at customRow() -
    // 1.
    insertItem(customRow(), swatch(shown), shown.name(QColor::HexRgb).toUpper(),
               QVariant::fromValue(color));
    return customRow() - 1;
}

void ColorComboBox::activatedAt(int index)
{
    if (index != customRow())
        return;
    const std::optional<QColor> chosen = Pickers::instance().color(this, toQColor(color()));
    // The combo box stands on the picker row at this point. Either choice moves it to a colour row
    // and emits colorChanged, after a cancel with the previous colour.
    setCurrentIndex(chosen ? rowOf(fromQColor(*chosen)) : m_lastRow);
}
