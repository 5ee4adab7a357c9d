#pragma once

#include <QRect>
#include <QString>

// A window's placement kept as one settings text: ten decimal integers, each followed by one
// blank: flags, show command, minimized x and y, maximized x and y, and the left, top, right
// and bottom of the normal rectangle. The countdown and the paste helper keep theirs this way.
struct WindowPlacement final
{
    enum ShowCommand
    {
        ShowNormal = 1,
        ShowMinimized = 2,
        ShowMaximized = 3
    };

    int flags = 0;
    int showCommand = ShowNormal;
    int minX = 0;
    int minY = 0;
    int maxX = 0;
    int maxY = 0;
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    // Each field is the text up to the next blank; one that is missing or not a decimal
    // integer counts as 0, the show command as ShowNormal.
    static WindowPlacement fromText(const QString& text);
    QString toText() const;

    // Only a placement with a normal rectangle (left < right) is applied to a window.
    bool isUsable() const { return left < right; }
    QRect normalRect() const;
    void setNormalRect(const QRect& rect);
};
