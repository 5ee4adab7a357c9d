/*
 * Carries typed settings to and from the settings store, and lists the "Options" section as rows
 * that can be walked without knowing their types. Each read() overload passes the setting's own
 * default to the store, and each write() overload returns the store's result. An OptionInfo holds
 * a pointer to one typed setting; visiting it recovers the type, which then picks the matching
 * read() and asText() overloads. Colours pass through int on every one of these paths, so stored
 * values, defaults and texts agree.
 */
#include "settings/Options.h"

#include "platform/Clock.h"
#include "platform/DateSerial.h"
#include "platform/ProgramFolder.h"
#include "platform/SettingsStore.h"

template <typename T> T Setting<T>::defaultValue() const
{
    // A computed default wins over the literal and is worked out again at each call. ChartStart,
    // for example, declares 0 but yields the day number of 1998-01-01.
    if (computed)
        return computed();
    // Text settings hold their literal as a UTF-8 char pointer, which has to be converted; the
    // other types hold the value itself.
    if constexpr (std::is_same_v<T, QString>)
        return QString::fromUtf8(fallback);
    else
        return fallback;
}

// These match the extern template lines in the header. The body of defaultValue() is visible only
// here, so a setting of a further type needs a line in both places or the program does not link.
template struct Setting<bool>;
template struct Setting<int>;
template struct Setting<TColor>;
template struct Setting<QString>;

bool read(const SettingsStore& store, const Setting<bool>& setting)
{
    // The default is an argument, so a computed one runs even when the store holds a value. The
    // same goes for the other overloads.
    return store.ReadBool(setting.sectionName(), setting.valueName(), setting.defaultValue());
}

int read(const SettingsStore& store, const Setting<int>& setting)
{
    return store.ReadInteger(setting.sectionName(), setting.valueName(), setting.defaultValue());
}

// Colours travel as signed integers, so that a colour with the high bit set (the platform's
// system colours) keeps its stored decimal form.
TColor read(const SettingsStore& store, const Setting<TColor>& setting)
{
    // The default makes the same trip through int as the stored value: 0x80000005 becomes
    // -2147483643 here, and the outer cast turns it back into 0x80000005.
    const int fallback = static_cast<int>(setting.defaultValue());
    return static_cast<TColor>(
        store.ReadInteger(setting.sectionName(), setting.valueName(), fallback));
}

QString read(const SettingsStore& store, const Setting<QString>& setting)
{
    return store.ReadString(setting.sectionName(), setting.valueName(), setting.defaultValue());
}

bool write(SettingsStore& store, const Setting<bool>& setting, bool value)
{
    return store.WriteBool(setting.sectionName(), setting.valueName(), value);
}

bool write(SettingsStore& store, const Setting<int>& setting, int value)
{
    return store.WriteInteger(setting.sectionName(), setting.valueName(), value);
}

bool write(SettingsStore& store, const Setting<TColor>& setting, TColor value)
{
    // The cast mirrors the one in read(); Aqua, 0xFFFF00, is written as 16776960.
    return store.WriteInteger(setting.sectionName(), setting.valueName(), static_cast<int>(value));
}

bool write(SettingsStore& store, const Setting<QString>& setting, const QString& value)
{
    return store.WriteString(setting.sectionName(), setting.valueName(), value);
}

namespace {

QString asText(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

QString asText(int value)
{
    return QString::number(value);
}

QString asText(TColor value)
{
    // Without the cast a colour with the high bit set would print as a large positive number and
    // no longer match its stored form: 0xFFFFFFFF has to give "-1", not "4294967295".
    return QString::number(static_cast<int>(value));
}

QString asText(const QString& value)
{
    return value;
}

// The pointer serves only to deduce T and is never followed. Any type other than the first three
// counts as Text.
template <typename T> OptionType typeOf(const Setting<T>*)
{
    if constexpr (std::is_same_v<T, bool>)
        return OptionType::Bool;
    else if constexpr (std::is_same_v<T, int>)
        return OptionType::Integer;
    else if constexpr (std::is_same_v<T, TColor>)
        return OptionType::Color;
    else
        return OptionType::Text;
}

} // namespace

QString OptionInfo::name() const
{
    // The visitors here follow the pointer without a check, so a row must refer to a setting that
    // exists for as long as the row does. The section is not part of the name.
    return std::visit([](auto* s) { return s->valueName(); }, setting);
}

OptionType OptionInfo::type() const
{
    return std::visit([](auto* s) { return typeOf(s); }, setting);
}

QString OptionInfo::defaultText() const
{
    return std::visit([](auto* s) { return asText(s->defaultValue()); }, setting);
}

QString OptionInfo::readText(const SettingsStore& store) const
{
    return std::visit([&](auto* s) { return asText(read(store, *s)); }, setting);
}

// Built once, on the first call. The rows point at namespace-scope constants, so they stay valid
// for the whole run. A new option must be added here to be seen by code that walks the table, and
// its place in the list is its place in that walk.
const QList<OptionInfo>& optionsTable()
{
    using namespace Opt;
    // The type of each pointer selects the variant's alternative. Only names directly in Opt are
    // meant, so Category is the "Options" value and not WebCal::Category.
    static const QList<OptionInfo> table{
        {&FirstTime},
        {&Shadows},
        {&StrikeOut},
        {&FlyBy},
        {&Category},
        {&Confirm},
        {&DragConfirm},
        {&DoneColor},
        {&NotDoneColor},
        {&HolidayColor},
        {&MonthColor},
        {&AutoStart},
        {&qPopup},
        {&qIcons},
        {&DoneColorFG},
        {&DoneColorBG},
        {&NotDoneColorFG},
        {&NotDoneColorBG},
        {&HolidayColorFG},
        {&HolidayColorBG},
        {&MonthColorBG},
        {&HintColorBG},
        {&HintColorFG},
        {&AlarmMin},
        {&AlarmPath},
        {&PlayAlarm},
        {&NewTaskAlarm},
        {&PlayAlarmSound},
        {&RepeatAlarm},
        {&SysSound},
        {&Sunday},
        {&HourChime},
        {&HalfChime},
        {&ExitF4},
        {&RowHeight},
        {&CalFontName},
        {&CalFontSize},
        {&CalFontBold},
        {&CalFontItalic},
        {&CalFontUnder},
        {&CalFontStrike},
        {&GridFontName},
        {&GridFontSize},
        {&GridFontBold},
        {&GridFontItalic},
        {&GridFontUnder},
        {&GridFontStrike},
        {&TitleFontName},
        {&TitleFontSize},
        {&TitleFontBold},
        {&TitleFontItalic},
        {&TitleFontUnder},
        {&TitleFontStrike},
        {&SnoozeIndex},
        {&Days},
        {&PrintFontName},
        {&PrintFontSize},
        {&PrintFontBold},
        {&PrintFontItalic},
        {&PrintFontUnder},
        {&PrintFontStrike},
        {&Animate},
        {&ChartStart},
        {&ChartEnd},
        {&MaskPass},
    };
    return table;
}

namespace Opt {

QString defaultAlarmPath()
{
    return ProgramFolder::sharedFilePath(QStringLiteral("alarm.wav"));
}

int defaultChartStart()
{
    return DateSerial::fromDate(QDate(1998, 1, 1));
}

int defaultChartEnd()
{
    // Taken from the clock at each request, so the default moves on when the program runs past
    // midnight.
    return DateSerial::fromDate(Clock::today());
}

QString defaultWebFolder()
{
    return ProgramFolder::path();
}

} // namespace Opt
