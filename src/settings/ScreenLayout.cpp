/*
 * Keeps the main window's bounds and bar sizes in the settings store and works out a default for
 * each number that is not stored. The constructor picks one of two tables of setting references,
 * and the other members then work alike for both sections. Ask for height and width first: the
 * default position and two of the bar defaults are derived from the window's size. fitToScreens
 * works on plain rectangles alone, so the caller applies it to the numbers read.
 */
#include "settings/ScreenLayout.h"

#include "platform/SettingsStore.h"

#include <algorithm>

namespace {

namespace Auto = Opt::Memorize;
namespace User = Opt::MemorizeMe;

} // namespace

ScreenLayout::ScreenLayout(bool userCommand) : m_settings(settingsFor(userCommand)) {}

// The tables hold references, not copies. That works because the Opt settings are inline variables
// with static storage, so they outlive each ScreenLayout.
const ScreenLayout::Settings& ScreenLayout::settingsFor(bool userCommand)
{
    static const Settings automatic{Auto::Done,      Auto::Top,      Auto::Left,
                                    Auto::Height,    Auto::Width,    Auto::Split1Pos,
                                    Auto::Split2Pos, Auto::SplitDay, Auto::Maximized};
    static const Settings user{User::Done,      User::Top,      User::Left,
                               User::Height,    User::Width,    User::Split1Pos,
                               User::Split2Pos, User::SplitDay, User::Maximized};
    return userCommand ? user : automatic;
}

QString ScreenLayout::sectionName() const
{
    return m_settings.done.sectionName();
}

bool ScreenLayout::done() const
{
    return read(SettingsStore(), m_settings.done);
}

bool ScreenLayout::maximized() const
{
    return read(SettingsStore(), m_settings.maximized);
}

bool ScreenLayout::write(const Values& values) const
{
    SettingsStore store;
    // The leading :: is needed, since the member write hides the free functions of that name here.
    bool written = ::write(store, m_settings.top, values.top);
    written = ::write(store, m_settings.left, values.left) && written;
    written = ::write(store, m_settings.height, values.height) && written;
    written = ::write(store, m_settings.width, values.width) && written;
    written = ::write(store, m_settings.split1Pos, values.split1Pos) && written;
    written = ::write(store, m_settings.split2Pos, values.split2Pos) && written;
    written = ::write(store, m_settings.splitDay, values.splitDay) && written;
    written = ::write(store, m_settings.maximized, false) && written;
    return written && ::write(store, m_settings.done, true);
}

// Hands the computed fallback to the store instead of calling read(), whose declared default for
// these numbers is the placeholder 0.
int ScreenLayout::readInteger(const Setting<int>& setting, int fallback) const
{
    return SettingsStore().ReadInteger(setting.sectionName(), setting.valueName(), fallback);
}

int ScreenLayout::height(int screenHeight) const
{
    return readInteger(m_settings.height, defaultHeight(screenHeight));
}

int ScreenLayout::width(int screenWidth) const
{
    return readInteger(m_settings.width, defaultWidth(screenWidth));
}

int ScreenLayout::top(const QRect& screen, int windowHeight) const
{
    // A screen need not start at 0: top 1080, height 1000 and a window of 940 give 1080 + 30 =
    // 1110.
    return readInteger(m_settings.top, screen.top() + defaultTop(screen.height(), windowHeight));
}

int ScreenLayout::left(const QRect& screen, int windowWidth) const
{
    return readInteger(m_settings.left, screen.left() + defaultLeft(screen.width(), windowWidth));
}

int ScreenLayout::split1Pos(int windowWidth) const
{
    return readInteger(m_settings.split1Pos, defaultSplit1Pos(windowWidth));
}

int ScreenLayout::split2Pos(int windowHeight) const
{
    return readInteger(m_settings.split2Pos, defaultSplit2Pos(windowHeight));
}

int ScreenLayout::splitDay(int clientHeight) const
{
    return readInteger(m_settings.splitDay, defaultSplitDay(clientHeight));
}

int ScreenLayout::defaultHeight(int screenHeight)
{
    return screenHeight - ScreenMargin;
}

int ScreenLayout::defaultWidth(int screenWidth)
{
    return screenWidth - ScreenMargin;
}

// C++ integer division truncates toward zero, also for a window larger than the screen.
int ScreenLayout::defaultTop(int screenHeight, int windowHeight)
{
    return (screenHeight - windowHeight) / 2;
}

int ScreenLayout::defaultLeft(int screenWidth, int windowWidth)
{
    return (screenWidth - windowWidth) / 2;
}

int ScreenLayout::defaultSplit1Pos(int windowWidth)
{
    // Multiplying first keeps the precision: 1050 gives 8400 / 21 = 400, while 8 / 21 on its own
    // would be 0.
    return windowWidth * 8 / 21;
}

int ScreenLayout::defaultSplit2Pos(int windowHeight)
{
    return windowHeight / 4;
}

int ScreenLayout::defaultSplitDay(int clientHeight)
{
    return clientHeight / 6;
}

QRect ScreenLayout::fitToScreens(const QRect& window, const QList<QRect>& screens)
{
    if (screens.isEmpty())
        return window;
    QRect room = screens.first();
    qint64 best = 0;
    for (const QRect& screen : screens) {
        const QRect common = screen.intersected(window);
        // qint64 keeps the product from overflowing int. A screen apart from the window shares an
        // empty rectangle, whose area 0 does not beat best.
        const qint64 area = qint64(common.width()) * common.height();
        if (area > best) {
            best = area;
            room = screen;
        }
    }
    const int width = std::clamp(window.width(), 1, std::max(1, room.width()));
    const int height = std::clamp(window.height(), 1, std::max(1, room.height()));
    // The limit uses the width already shrunk to the room: with room.left() 0, a room of 1920 and
    // a window of 800, left may reach 1120.
    const int left = std::clamp(window.left(), room.left(), room.left() + room.width() - width);
    const int top = std::clamp(window.top(), room.top(), room.top() + room.height() - height);
    return QRect(left, top, width, height);
}
