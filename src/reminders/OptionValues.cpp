/*
 * Keeps the options in m_values, a list of variants that runs parallel to savedOptions(): a
 * setting has the same index in both. The constructor fills it with defaults, ReadSettings
 * replaces them from the store and SaveSettings writes them back in list order. The value and
 * setValue overloads find a setting by section and name, and go straight to the store when it is
 * not in the list. The changed signal is sent only when a value differs from the earlier one. The
 * login box is backed by a desktop file that is parsed and written here, and playAlarmSound
 * chooses its sound from the same values.
 */
#include "reminders/OptionValues.h"

#include "platform/AtomicFile.h"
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

// The six settings of one font. The members are references, so taking the address of one gives the
// address of the setting in Opt, not of this short-lived struct; savedOptions() depends on that.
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
    // Title leaves the switch and is served by the return below it, so every path returns a value.
    case OptionValues::FontKind::Title:
        break;
    }
    return {TitleFontName,   TitleFontSize,  TitleFontBold,
            TitleFontItalic, TitleFontUnder, TitleFontStrike};
}

// Lower-case name -> index into savedOptions().
const QHash<QString, int>& heldIndex()
{
    // Built on the first call and then shared. The stored positions stay valid because
    // savedOptions() is a constant list that never changes after it is built.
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
    // The hash knows only value names, so the section has to be compared first. Otherwise a
    // setting of another section with the same name would be taken for a held one.
    if (QString::compare(setting.sectionName(), QLatin1String(Opt::Section::Options),
                         Qt::CaseInsensitive) != 0)
        return -1;
    return heldIndex().value(setting.valueName().toLower(), -1);
}

// The ranges of the two spin boxes.
int bounded(const QString& name, int value)
{
    // Applied on loading and on setting alike, so a held value is never out of range. A negative
    // AlarmMin, for instance, becomes 0.
    if (name.compare(QLatin1String(Opt::AlarmMin.name), Qt::CaseInsensitive) == 0)
        return std::clamp(value, 0, OptionValues::MaxAlarmMinutes);
    if (name.compare(QLatin1String(Opt::RowHeight.name), Qt::CaseInsensitive) == 0)
        return std::clamp(value, OptionValues::MinRowHeight, OptionValues::MaxRowHeight);
    return value;
}

// The XDG config folder: $XDG_CONFIG_HOME when it is an absolute path, else ~/.config.
QString configHome()
{
    const QString env = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative path is ignored, as the XDG base directory rules ask.
    if (!env.isEmpty() && QDir::isAbsolutePath(env))
        return QDir::cleanPath(env);
    return QDir::homePath() + QStringLiteral("/.config");
}

// One argument in double quotes, with the characters that are special inside them escaped.
QString quotedArgument(const QString& argument)
{
    QString out = QStringLiteral("\"");
    for (const QChar c : argument) {
        // For example, the path /opt/a$b comes out as "/opt/a\$b", quotes included.
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            out += u'\\';
        out += c;
    }
    out += u'"';
    return out;
}

// The escapes of a desktop entry's string value, and "%%" for a literal percent sign.
QString stringValue(const QString& text)
{
    QString out;
    for (const QChar c : text) {
        // Backslashes that quotedArgument put in are doubled here too, so \$ becomes \\$. A reader
        // of the desktop file undoes this layer first and the quoting second.
        if (c == u'\\')
            out += QStringLiteral("\\\\");
        else if (c == u'\n')
            out += QStringLiteral("\\n");
        else if (c == u'\t')
            out += QStringLiteral("\\t");
        else if (c == u'\r')
            out += QStringLiteral("\\r");
        else if (c == u'%')
            out += QStringLiteral("%%");
        else
            out += c;
    }
    return out;
}

} // namespace

OptionValues::OptionValues(QObject* parent) : QObject(parent)
{
    const QList<OptionInfo>& options = savedOptions();
    m_values.reserve(options.size());
    for (const OptionInfo& option : options) {
        // The visitor takes T from the setting, and in_place_type names the variant's alternative
        // outright instead of leaving it to conversion rules. Every later std::get<T> relies on
        // this match.
        std::visit(
            [this](auto* s) {
                using T = decltype(s->defaultValue());
                m_values.append(Value(std::in_place_type<T>, s->defaultValue()));
            },
            option.setting);
    }
}

const QList<OptionInfo>& OptionValues::savedOptions()
{
    using namespace Opt;
    // The order is that in which SaveSettings writes, and the position of an entry is its index in
    // m_values.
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
        // The fonts follow the 34 plain options, six entries each: Calendar has indexes 34 to 39,
        // Grid 40 to 45 and Title 46 to 51.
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
    // Only the name is compared, in any letter case; the section plays no part.
    return heldIndex().contains(name.toLower());
}

// Values go in through setAt, so listeners get a changed signal during loading for each one that
// differs from what was held before.
void OptionValues::ReadSettings()
{
    const SettingsStore store;
    const QList<OptionInfo>& options = savedOptions();
    for (int i = 0; i < options.size(); ++i) {
        std::visit(
            [&](auto* s) {
                using T = decltype(s->defaultValue());
                T value = read(store, *s);
                // A stored number outside its range is corrected in memory only; the store gets
                // the corrected one at the next SaveSettings.
                if constexpr (std::is_same_v<T, int>)
                    value = bounded(s->valueName(), value);
                setAt(i, Value(std::in_place_type<T>, value));
            },
            options.at(i).setting);
    }
    // The two sound choices are radio buttons: the system sound wins when both are stored on.
    if (value(Opt::SysSound))
        setValue(Opt::PlayAlarmSound, false);

    // While FirstTime reads "000" the box is checked without looking at the autostart entry.
    // SaveSettings replaces that text, and from then on the entry decides.
    const bool firstTime = read(store, Opt::FirstTime) == QLatin1String("000");
    setStartAtLogin(firstTime || checkAutostart());
}

QString OptionValues::saveFailureMessage()
{
    return QStringLiteral(
        "Orvenda is attempting to save your settings in the registry under the key "
        "HKEY_CURRENT_USER\\Software\\Quillmere Corporation\\Task.  Perhaps an anti-virus "
        "program is disallowing legitimate use of the windows registry?");
}

// A failed write of FirstTime shows the message, but the remaining values are still written
// afterwards.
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
                // std::get throws if the variant holds another type. It cannot here, since the
                // constructor and the callers of setAt build each value with its setting's own T.
                write(store, *s, std::get<T>(m_values.at(i)));
            },
            options.at(i).setting);
    }
    // Failures are not reported: the entry is a convenience the desktop may refuse.
    writeAutostart(m_startAtLogin);
}

// A held setting is answered from memory, so unsaved edits are visible. Any other is read from a
// store opened for this one call.
template <typename T> T OptionValues::heldValue(const Setting<T>& setting) const
{
    const int i = indexOf(setting);
    if (i < 0)
        return read(SettingsStore(), setting);
    return std::get<T>(m_values.at(i));
}

template <typename T> void OptionValues::setHeldValue(const Setting<T>& setting, const T& value)
{
    const int i = indexOf(setting);
    if (i >= 0) {
        // The range check exists for int only, so the other types must not compile this branch.
        if constexpr (std::is_same_v<T, int>)
            setAt(i, Value(std::in_place_type<T>, bounded(setting.valueName(), value)));
        else
            setAt(i, Value(std::in_place_type<T>, value));
        return;
    }
    SettingsStore store;
    // Read before the write, because the comparison below needs the earlier value to decide
    // whether to signal.
    const T old = read(store, setting);
    write(store, setting, value);
    if (!(old == value))
        Q_EMIT changed(setting.valueName());
}

// The single place where an entry of m_values is replaced. The new value is stored before the
// signal goes out, so a slot that calls value() already gets it.
void OptionValues::setAt(int index, const Value& value)
{
    if (m_values.at(index) == value)
        return;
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

// Each attribute is set on its own, so there can be up to six signals, and a slot that calls
// font() during an early one sees new and old attributes mixed. Changing only the size sends one.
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

// Changes the flag alone; the desktop file is touched when SaveSettings runs. The flag is not part
// of m_values, hence its own comparison and signal name.
void OptionValues::setStartAtLogin(bool on)
{
    if (m_startAtLogin == on)
        return;
    m_startAtLogin = on;
    Q_EMIT changed(StartAtLoginName);
}

QString OptionValues::autostartPath()
{
    // Without a usable XDG_CONFIG_HOME this is ~/.config/autostart/orvenda.desktop.
    return configHome() + QStringLiteral("/autostart/orvenda.desktop");
}

// Reports whether the desktop would start the program: the entry needs a command and must not be
// switched off. A file that is absent or cannot be opened counts as off.
bool OptionValues::checkAutostart() const
{
    QFile file(autostartPath());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    bool inEntry = false;
    bool hasCommand = false;
    bool switchedOff = false;
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (QByteArray line : lines) {
        line = line.trimmed();
        if (line.startsWith('[')) {
            // Only the main group counts. Other groups of a desktop file can have an Exec key of
            // their own, which must not be mistaken for the start command.
            inEntry = line == "[Desktop Entry]";
            continue;
        }
        const qsizetype eq = line.indexOf('=');
        if (!inEntry || eq < 0)
            continue;
        const QByteArray key = line.left(eq).trimmed();
        const QByteArray value = line.mid(eq + 1).trimmed();
        // The last Exec line decides, and an empty one counts as no command. The two switches work
        // differently: once either has turned the entry off, no later line turns it on again.
        if (key == "Exec")
            hasCommand = !value.isEmpty();
        else if (key == "Hidden")
            switchedOff = switchedOff || value == "true";
        else if (key == "X-GNOME-Autostart-enabled")
            switchedOff = switchedOff || value == "false";
    }
    return hasCommand && !switchedOff;
}

bool OptionValues::writeAutostart(bool on) const
{
    const QString path = autostartPath();
    // Nothing to remove is a success too, so switching off twice returns true both times.
    if (!on)
        return !QFileInfo::exists(path) || QFile::remove(path);
    // The autostart folder may not exist yet in a fresh profile; mkpath also succeeds when it is
    // already there.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    const QString program = QCoreApplication::applicationFilePath();
    const QString home = qEnvironmentVariable("ORVENDA_HOME");
    return WriteFileAtomically(path, autostartEntry(desktopExecValue(program, home)));
}

// Builds the Exec value in two layers, shell-like quoting first and the escapes of the file format
// last. cleanPath drops a trailing slash, so /opt/orvenda/ counts as the folder of
// /opt/orvenda/orvenda and adds nothing.
QString OptionValues::desktopExecValue(const QString& program, const QString& programHome)
{
    QString command = quotedArgument(program);
    // The program finds its data beside itself; only another folder has to be passed on.
    if (!programHome.isEmpty() &&
        QDir::cleanPath(programHome) != QFileInfo(program).absolutePath()) {
        // With the home folder /data/o the command becomes env "ORVENDA_HOME=/data/o"
        // "/opt/orvenda/orvenda". The assignment is quoted as a whole, so a space in the folder
        // does not split it.
        command = QStringLiteral("env ") +
                  quotedArgument(QStringLiteral("ORVENDA_HOME=") + QDir::cleanPath(programHome)) +
                  u' ' + command;
    }
    return stringValue(command);
}

// The value must already be escaped, as desktopExecValue returns it. arg() does not scan the
// inserted text again, so a "%%" in it survives.
QByteArray OptionValues::autostartEntry(const QString& execValue)
{
    const QString text = QStringLiteral("[Desktop Entry]\n"
                                        "Type=Application\n"
                                        "Name=Orvenda\n"
                                        "GenericName=Organiser\n"
                                        "Comment=Calendar of dated tasks, to-do list and alarms\n"
                                        "Exec=%1\n"
                                        "Icon=orvenda\n"
                                        "Terminal=false\n"
                                        "X-GNOME-Autostart-enabled=true\n")
                             .arg(execValue);
    return text.toUtf8();
}

void OptionValues::playAlarmSound(const QString& fileName, bool play, bool repeat)
{
    // With the system sound chosen, files are left alone and repeat has no effect; a call with
    // play off does nothing.
    if (value(Opt::SysSound)) {
        if (play)
            Sound::instance().playSystemSound(Sound::SystemSound::Asterisk);
        return;
    }
    if (!play) {
        Sound::instance().stop();
        // The desktop's music player is switched to a silent track.
        const QString blank = ProgramFolder::filePath(QStringLiteral("blank.mp3"));
        // Sound cannot stop a player that was started through Shell, so this is done only after
        // such a player was used and when the silent track exists.
        if (m_externalPlayerUsed && QFileInfo(blank).isFile())
            Shell::instance().open(blank);
        return;
    }
    const QString alarmPath = value(Opt::AlarmPath);
    QString file = fileName;
    // A blank name means the alarm sound from the options. When that is blank as well, nothing is
    // played and no error is shown.
    if (IsBlank(file)) {
        if (IsBlank(alarmPath))
            return;
        file = alarmPath;
    }
    // A named file that no longer exists falls back to the alarm path too. If that was already the
    // choice, the second check fails as well and the call ends silently.
    if (!QFileInfo(file).isFile()) {
        if (!QFileInfo(alarmPath).isFile())
            return;
        file = alarmPath;
    }
    // Lower-casing lets ALARM.WAV match. Only this branch passes repeat on; a file opened through
    // Shell plays as its player decides.
    if (file.toLower().contains(QLatin1String(".wav"))) {
        Sound::instance().playFile(file, repeat);
        return;
    }
    // Set before the attempt and not reset afterwards, so each later stop request also tries the
    // silent track.
    m_externalPlayerUsed = true;
    if (!Shell::instance().open(file)) {
        ErrorBox(QStringLiteral("Couldn't launch player for music sound file \"") + file +
                 QStringLiteral("\"  Are you sure you have a valid music file player installed?"));
    }
}
