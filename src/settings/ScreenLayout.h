#pragma once

#include "settings/Options.h"

#include <QList>
#include <QRect>
#include <QString>

// The main window's stored layout: its bounds and the sizes of its three size bars, kept in
// the section "Memorize" (written when the program ends, read at start-up) or "MemorizeMe"
// (written and read by the user's commands). Every read and write goes to the settings store.
class ScreenLayout final
{
public:
    // Pixels: the window's bounds, the calendar panel's width (Split1Pos), the to-do panel's
    // height (Split2Pos) and the notes panel's height (SplitDay).
    struct Values
    {
        int top = 0;
        int left = 0;
        int height = 0;
        int width = 0;
        int split1Pos = 0;
        int split2Pos = 0;
        int splitDay = 0;

        bool operator==(const Values&) const = default;
    };

    // The automatic section, or the user's one when userCommand.
    explicit ScreenLayout(bool userCommand);

    QString sectionName() const;
    // Whether the section counts as written ("Done"; true by default for the automatic
    // section, so that the first start takes the defaults).
    bool done() const;
    bool maximized() const;
    // Writes the values and "Maximized" := false, and "Done" := true last, so that a section
    // whose writing failed part-way does not count as written. False when a write failed.
    bool write(const Values& values) const;

    // Each stored value as it is, or its default from what the window has already taken.
    int height(int screenHeight) const;
    int width(int screenWidth) const;
    // The default places the window in the middle of the screen room (origin included).
    int top(const QRect& screen, int windowHeight) const;
    int left(const QRect& screen, int windowWidth) const;
    int split1Pos(int windowWidth) const;
    int split2Pos(int windowHeight) const;
    int splitDay(int clientHeight) const;

    // The defaults; divisions truncate toward zero.
    static int defaultHeight(int screenHeight);
    static int defaultWidth(int screenWidth);
    static int defaultTop(int screenHeight, int windowHeight);
    static int defaultLeft(int screenWidth, int windowWidth);
    static int defaultSplit1Pos(int windowWidth);
    static int defaultSplit2Pos(int windowHeight);
    static int defaultSplitDay(int clientHeight);

    // The bounds shrunk and moved so that the window lies whole on one screen: the one it
    // overlaps most, else the first. Unchanged when there is no screen.
    static QRect fitToScreens(const QRect& window, const QList<QRect>& screens);

    // A default window is this much smaller than the screen each way.
    static constexpr int ScreenMargin = 60;

private:
    struct Settings
    {
        const Setting<bool>& done;
        const Setting<int>& top;
        const Setting<int>& left;
        const Setting<int>& height;
        const Setting<int>& width;
        const Setting<int>& split1Pos;
        const Setting<int>& split2Pos;
        const Setting<int>& splitDay;
        const Setting<bool>& maximized;
    };

    static const Settings& settingsFor(bool userCommand);
    int readInteger(const Setting<int>& setting, int fallback) const;

    const Settings& m_settings;
};
