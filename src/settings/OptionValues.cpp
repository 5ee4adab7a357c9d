/*
 * Holds the option values in memory between loading and saving. savedOptions() fixes the order and
 * m_values follows it index by index, so heldIndex() can turn a setting's name into a position in
 * both. Reads and writes of a setting pass through heldValue and setHeldValue, which use the list
 * for held settings and the store for the rest. ReadSettings and SaveSettings walk the whole list,
 * and leave the login entry to Autostart.
 */
#include "settings/OptionValues.h"

#include "platform/Autostart.h"
#include "platform/MessageBoxes.h"
#include "platform/ProgramFolder.h"
#include "platform/SettingsStore.h"
#include "platform/Shell.h"
#include "platform/Sound.h"
#include "store/Utility.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>

namespace {

// References to the settings in Opt, so that one function can serve three fonts and savedOptions()
// can keep the addresses after the struct is gone.
struct FontSettings
{
    const Setting<QString>& name;
    const Setting<int>& size;
    const Setting<bool>& bold;
    const Setting<bool>& italic;
    const Setting<bool>& underline;
    const Setting<bool>& strikeOut;
};

FontSettings fontSettings(OptionValues::FontKind kind)
{
    using namespace Opt;
    switch (kind) {
    case OptionValues::FontKind::Calendar:
        return {CalFontName, CalFontSize, CalFontBold, CalFontItalic, CalFontUnder, CalFontStrike};
    case OptionValues::FontKind::Grid:
        return {GridFontName,   GridFontSize,  GridFontBold,
                GridFontItalic, GridFontUnder, GridFontStrike};
    case OptionValues::FontKind::Title:
        break;
    }
    return {TitleFontName,   TitleFontSize,  TitleFontBold,
            TitleFontItalic, TitleFontUnder, TitleFontStrike};
}

// Lower-case name -> index into savedOptions().
const QHash<QString, int>& heldIndex()
{
    // Calls savedOptions() while it is being built, so that list must never call back into this
    // function.
    static const QHash<QString, int> index = [] {
        QHash<QString, int> out;
        const QList<OptionInfo>& options = OptionValues::savedOptions();
        for (int i = 0; i < options.size(); ++i)
            out.insert(options.at(i).name().toLower(), i);
        return out;
    }();
    return index;
}

template <typename T> int indexOf(const Setting<T>& setting)
{
    // A setting from another section gives -1 even when its name matches a held one, and so goes
    // to the store.
    if (QString::compare(setting.sectionName(), QLatin1String(Opt::Section::Options),
                         Qt::CaseInsensitive) != 0)
        return -1;
    return heldIndex().value(setting.valueName().toLower(), -1);
}

// The ranges of the two spin boxes.
int bounded(const QString& name, int value)
{
    // An AlarmMin of 500 becomes 120 and one of -5 becomes 0; a RowHeight of 4 becomes 8. Other
    // names pass unchanged.
    if (name.compare(QLatin1String(Opt::AlarmMin.name), Qt::CaseInsensitive) == 0)
        return std::clamp(value, 0, OptionValues::MaxAlarmMinutes);
    if (name.compare(QLatin1String(Opt::RowHeight.name), Qt::CaseInsensitive) == 0)
        return std::clamp(value, OptionValues::MinRowHeight, OptionValues::MaxRowHeight);
    return value;
}

} // namespace

OptionValues::OptionValues(QObject* parent) : QObject(parent)
{
    const QList<OptionInfo>& options = savedOptions();
    m_values.reserve(options.size());
    for (const OptionInfo& option : options) {
        std::visit(
            [this](auto* s) {
                using T = decltype(s->defaultValue());
                // Stores the default under exactly the setting's type, which std::get<T> in
                // heldValue and SaveSettings expects at this index.
                m_values.append(Value(std::in_place_type<T>, s->defaultValue()));
            },
            option.setting);
    }
}

const QList<OptionInfo>& OptionValues::savedOptions()
{
    using namespace Opt;
    static const QList<OptionInfo> options = [] {
        QList<OptionInfo> out{
            {&Shadows},        {&Confirm},        {&DragConfirm},    {&Category},
            {&DoneColor},      {&NotDoneColor},   {&HolidayColor},   {&MonthColor},
            {&AutoStart},      {&qPopup},         {&qIcons},         {&DoneColorFG},
            {&DoneColorBG},    {&NotDoneColorFG}, {&NotDoneColorBG}, {&HolidayColorFG},
            {&HolidayColorBG}, {&MonthColorBG},   {&HintColorBG},    {&HintColorFG},
            {&AlarmMin},       {&StrikeOut},      {&FlyBy},          {&AlarmPath},
            {&PlayAlarm},      {&NewTaskAlarm},   {&PlayAlarmSound}, {&RepeatAlarm},
            {&SysSound},       {&Sunday},         {&HourChime},      {&HalfChime},
            {&ExitF4},         {&RowHeight},
        };
        // Adds 18 entries after the 34 plain ones, which makes 52. RowHeight is at index 33, so
        // the Calendar font's name is at 34.
        for (FontKind kind : {FontKind::Calendar, FontKind::Grid, FontKind::Title}) {
            const FontSettings f = fontSettings(kind);
            out.append(
                {{&f.name}, {&f.size}, {&f.bold}, {&f.italic}, {&f.underline}, {&f.strikeOut}});
        }
        return out;
    }();
    return options;
}

bool OptionValues::holds(const QString& name)
{
    return heldIndex().contains(name.toLower());
}

void OptionValues::ReadSettings()
{
    const SettingsStore store;
    const QList<OptionInfo>& options = savedOptions();
    for (int i = 0; i < options.size(); ++i) {
        std::visit(
            [&](auto* s) {
                using T = decltype(s->defaultValue());
                T value = read(store, *s);
                // Only int settings have ranges, and bounded would not accept the other types.
                if constexpr (std::is_same_v<T, int>)
                    value = bounded(s->valueName(), value);
                setAt(i, Value(std::in_place_type<T>, value));
            },
            options.at(i).setting);
    }
    // The two sound choices are radio buttons: the system sound wins when both are stored on.
    if (value(Opt::SysSound))
        setValue(Opt::PlayAlarmSound, false);

    // The order matters: when FirstTime still reads "000", the autostart state is not asked for at
    // all.
    const bool firstTime = read(store, Opt::FirstTime) == QLatin1String("000");
    setStartAtLogin(firstTime || Autostart::isEnabled());
}

QString OptionValues::saveFailureMessage()
{
    return QStringLiteral(
        "Orvenda is attempting to save your settings in the registry under the key "
        "HKEY_CURRENT_USER\\Software\\Quillmere Corporation\\Task.  Perhaps an anti-virus "
        "program is disallowing legitimate use of the windows registry?");
}

// Takes everything from memory, so values changed in the store by other means since loading are
// overwritten. Only the first write is checked.
void OptionValues::SaveSettings()
{
    SettingsStore store;
    if (!write(store, Opt::FirstTime, QStringLiteral("first")))
        ErrorBox(saveFailureMessage());
    const QList<OptionInfo>& options = savedOptions();
    for (int i = 0; i < options.size(); ++i) {
        std::visit(
            [&](auto* s) {
                using T = decltype(s->defaultValue());
                // Each value goes out with the type of its own setting, which selects the matching
                // write overload.
                write(store, *s, std::get<T>(m_values.at(i)));
            },
            options.at(i).setting);
    }
    // Failures are not reported: the entry is a convenience the desktop may refuse.
    Autostart::write(m_startAtLogin);
}

template <typename T> T OptionValues::heldValue(const Setting<T>& setting) const
{
    // The index is -1 for settings that are not held; those are read afresh on each call.
    const int i = indexOf(setting);
    if (i < 0)
        return read(SettingsStore(), setting);
    return std::get<T>(m_values.at(i));
}

template <typename T> void OptionValues::setHeldValue(const Setting<T>& setting, const T& value)
{
    const int i = indexOf(setting);
    if (i >= 0) {
        // A number is bounded before it reaches setAt, so setting AlarmMin to 130 while it is 120
        // compares equal and sends no signal.
        if constexpr (std::is_same_v<T, int>)
            setAt(i, Value(std::in_place_type<T>, bounded(setting.valueName(), value)));
        else
            setAt(i, Value(std::in_place_type<T>, value));
        return;
    }
    SettingsStore store;
    // The earlier value has to be fetched before it is overwritten. For an absent entry it is the
    // default, so writing the default then sends no signal.
    const T old = read(store, setting);
    write(store, setting, value);
    if (!(old == value))
        Q_EMIT changed(setting.valueName());
}

void OptionValues::setAt(int index, const Value& value)
{
    // Stops repeated signals, and with them endless loops when a slot sets the same value again.
    if (m_values.at(index) == value)
        return;
    // Assigned first and announced second, so slots read the new value.
    m_values[index] = value;
    Q_EMIT changed(savedOptions().at(index).name());
}

bool OptionValues::value(const Setting<bool>& setting) const
{
    return heldValue(setting);
}

int OptionValues::value(const Setting<int>& setting) const
{
    return heldValue(setting);
}

TColor OptionValues::value(const Setting<TColor>& setting) const
{
    return heldValue(setting);
}

QString OptionValues::value(const Setting<QString>& setting) const
{
    return heldValue(setting);
}

void OptionValues::setValue(const Setting<bool>& setting, bool value)
{
    setHeldValue(setting, value);
}

void OptionValues::setValue(const Setting<int>& setting, int value)
{
    setHeldValue(setting, value);
}

void OptionValues::setValue(const Setting<TColor>& setting, TColor value)
{
    setHeldValue(setting, value);
}

void OptionValues::setValue(const Setting<QString>& setting, const QString& value)
{
    setHeldValue(setting, value);
}

OptionValues::FontSpec OptionValues::font(FontKind kind) const
{
    const FontSettings f = fontSettings(kind);
    return {value(f.name),   value(f.size),      value(f.bold),
            value(f.italic), value(f.underline), value(f.strikeOut)};
}

// Sends one signal for each attribute that differs, and none for an equal font. The font is
// complete only after the last call.
void OptionValues::setFont(FontKind kind, const FontSpec& font)
{
    const FontSettings f = fontSettings(kind);
    setValue(f.name, font.name);
    setValue(f.size, font.size);
    setValue(f.bold, font.bold);
    setValue(f.italic, font.italic);
    setValue(f.underline, font.underline);
    setValue(f.strikeOut, font.strikeOut);
}

void OptionValues::setStartAtLogin(bool on)
{
    // Loading also comes through here, so a start-up state equal to the current flag stays
    // unannounced.
    if (m_startAtLogin == on)
        return;
    m_startAtLogin = on;
    Q_EMIT changed(StartAtLoginName);
}
