#include "widgets/Contrast.h"

#include <algorithm>
#include <cmath>

namespace Contrast {

namespace {

double linear(double channel)
{
    return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

// The colour mixed with the target by the share t (0: the colour, 1: the target).
QColor mixed(const QColor& color, const QColor& target, double t)
{
    const auto channel = [t](int from, int to) {
        return static_cast<int>(std::lround(from + (to - from) * t));
    };
    return QColor(channel(color.red(), target.red()), channel(color.green(), target.green()),
                  channel(color.blue(), target.blue()));
}

} // namespace

double relativeLuminance(const QColor& color)
{
    const QColor rgb = color.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) +
           0.0722 * linear(rgb.blueF());
}

double ratio(const QColor& a, const QColor& b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor textOn(const QColor& background)
{
    return ratio(Qt::black, background) >= ratio(Qt::white, background) ? QColor(Qt::black)
                                                                        : QColor(Qt::white);
}

QColor readable(const QColor& color, const QColor& background, double minimum)
{
    if (ratio(color, background) >= minimum)
        return color;
    // Towards white on a dark background, towards black on a light one; the least mix that
    // reaches the ratio, found by halving.
    const QColor target = textOn(background);
    if (ratio(target, background) < minimum)
        return target;
    double low = 0.0;
    double high = 1.0;
    for (int step = 0; step < 16; ++step) {
        const double middle = (low + high) / 2;
        if (ratio(mixed(color, target, middle), background) >= minimum)
            high = middle;
        else
            low = middle;
    }
    return mixed(color, target, high);
}

} // namespace Contrast
