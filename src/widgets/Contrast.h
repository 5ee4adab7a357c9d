#pragma once

#include <QColor>

// Text that stays readable on a background of any theme, by the relative luminance and
// contrast ratio of the web content accessibility guidelines (4.5:1 for body text).
namespace Contrast {

constexpr double MinimumRatio = 4.5;
// Where a colour has to be changed to be read, it is changed this far: the edges of painted
// letters come out fainter than their colour, most of all in small or thin type.
constexpr double AdjustedRatio = 7.0;

double relativeLuminance(const QColor& color);
// From 1 (the same luminance) to 21 (black on white).
double ratio(const QColor& a, const QColor& b);
// Black or white, whichever stands out more on the background.
QColor textOn(const QColor& background);
// The colour itself when it stands out enough on the background; else the same hue made
// lighter or darker, just as far as needed (black or white at the end).
QColor readable(const QColor& color, const QColor& background, double minimum = MinimumRatio);

} // namespace Contrast
