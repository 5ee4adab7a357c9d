#pragma once

#include "settings/Options.h"

#include <QDateTime>
#include <QRect>
#include <QString>

struct LocaleFormats;

// The countdown's rules that need no window: the display's segment size, its texts, the colour
// rules and where a media file is found.
namespace CountdownRules {

// The segment size of the display for the window's client width.
int segmentSize(int clientWidth);

// "hh:mm:ss" with hours shown, else "mm:ss"; each number with two digits.
QString displayText(int remainingSeconds, bool showHours);
// 8 with hours shown ("hh:mm:ss"), 5 without ("mm:ss").
int digitCount(bool showHours);

// The time of day in the long time format, without the AM and PM texts and trailing blanks:
// what the display shows at zero.
QString timeOfDayText(const QDateTime& at, const LocaleFormats& formats);

struct Colours
{
    TColor digit;
    TColor back;
    bool operator==(const Colours&) const = default;
};
// The stored colours as the window uses them: a value that is no colour takes its default;
// equal colours become lime on black; black as the background becomes colour value 1.
Colours storedColours(TColor digit, TColor back);
// The background is never pure black: 0 becomes 1.
TColor nonBlack(TColor back);

// The file a media name refers to: an absolute name as it is, a relative one in the current
// folder, else in the data folder, else among the files the install ships (the fanfare).
// Empty when there is no such file.
QString existingMediaPath(const QString& name);

// Where a window's frame goes when it comes within `distance` pixels of an edge of the
// screen's work area: flush with that edge; otherwise where it is.
QPoint snapToEdges(const QRect& frame, const QRect& area, int distance = 20);

// The file chooser's filter of the start dialog.
QString mediaFilter();

} // namespace CountdownRules
