/*
 * Works out what the countdown shows and where, without a window and without keeping any state:
 * the results depend on the arguments and, for media files, on what is on disk. The functions
 * stand alone, except that storedColours() passes its background through nonBlack() and
 * digitCount() has to agree with displayText().
 */
#include "countdown/CountdownRules.h"

#include "countdown/CountdownOptions.h"
#include "platform/DateTimeFormat.h"
#include "platform/LocaleFormats.h"
#include "platform/ProgramFolder.h"

#include <QDir>
#include <QFileInfo>

namespace CountdownRules {

int segmentSize(int clientWidth)
{
    // The bounds are exclusive: a width of 99 gives 2 and 100 gives 4. From 900 on the size stays
    // 24.
    if (clientWidth < 100)
        return 2;
    if (clientWidth < 200)
        return 4;
    if (clientWidth < 300)
        return 6;
    if (clientWidth < 500)
        return 8;
    if (clientWidth < 900)
        return 12;
    return 24;
}

QString displayText(int remainingSeconds, bool showHours)
{
    const int seconds = qMax(0, remainingSeconds);
    const auto two = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    // 3725 seconds give "02:05", and "01:02:05" with hours. The hours wrap at 24, so each number
    // keeps two digits.
    const QString minSec = two(seconds / 60 % 60) + QLatin1Char(':') + two(seconds % 60);
    return showHours ? two(seconds / 3600 % 24) + QLatin1Char(':') + minSec : minSec;
}

int digitCount(bool showHours)
{
    // The colons count too: this is the length of what displayText() returns.
    return showHours ? 8 : 5;
}

QString timeOfDayText(const QDateTime& at, const LocaleFormats& formats)
{
    QString text = FormatDateTime(formats.longTimeFormat, at, formats);
    for (const QString& designator : {formats.timeAMString, formats.timePMString}) {
        if (!designator.isEmpty())
            text.remove(designator);
    }
    // Removing the designator from "3:05:09 PM" leaves a blank at the end.
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text;
}

Colours storedColours(TColor digit, TColor back)
{
    constexpr TColor largest = 0xFFFFFF;
    Colours colours{digit > largest ? CountdownOpt::Lime : digit,
                    back > largest ? CountdownOpt::Navy : back};
    // Compared after the defaults are filled in, as these can make the two equal, and before
    // nonBlack(), which turns the 0 set here into 1.
    if (colours.digit == colours.back)
        colours = {CountdownOpt::Lime, 0};
    colours.back = nonBlack(colours.back);
    return colours;
}

TColor nonBlack(TColor back)
{
    return back == 0 ? 1 : back;
}

QString existingMediaPath(const QString& name)
{
    if (name.isEmpty())
        return {};
    const QFileInfo here(name);
    if (here.isFile())
        return here.absoluteFilePath();
    // An absolute name that is no file is not looked for elsewhere.
    if (here.isRelative()) {
        // The user's own file in the data folder, else the one the install ships.
        for (const QString& path :
             {ProgramFolder::filePath(name), ProgramFolder::sharedFilePath(name)}) {
            const QFileInfo beside(path);
            if (beside.isFile())
                return beside.absoluteFilePath();
        }
    }
    return {};
}

QPoint snapToEdges(const QRect& frame, const QRect& area, int distance)
{
    QPoint at = frame.topLeft();
    // The distance counts on both sides of the edge, and the left edge wins when both are near.
    // QRect::right() is left + width - 1, hence the + 1 below: a right edge at 1919 and a width of
    // 300 give x = 1620.
    if (qAbs(frame.left() - area.left()) <= distance)
        at.setX(area.left());
    else if (qAbs(frame.right() - area.right()) <= distance)
        at.setX(area.right() - frame.width() + 1);
    if (qAbs(frame.top() - area.top()) <= distance)
        at.setY(area.top());
    else if (qAbs(frame.bottom() - area.bottom()) <= distance)
        at.setY(area.bottom() - frame.height() + 1);
    return at;
}

QString mediaFilter()
{
    // Qt's filter format: ";;" between the entries, blanks between the patterns of one entry.
    return QStringLiteral("Sound files (*.wav);;Music files (*.mp3);;Audio files (*.wma);;"
                          "Movie MPG files (*.mpg *.mpeg);;All files (*)");
}

} // namespace CountdownRules
