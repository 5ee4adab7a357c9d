#pragma once

#include <QList>
#include <QString>

#include <type_traits>
#include <variant>

class SettingsStore;

// A colour as 0x00BBGGRR (blue in the high byte), stored as a decimal integer.
using TColor = quint32;

// One settings value: its section ("" = directly under the settings key), its name, its type
// and its default. A computed default (a folder, today) is found when it is asked for. Text
// defaults are kept as UTF-8 literals so that every declaration is a compile-time constant.
template <typename T> struct Setting
{
    using Fallback = std::conditional_t<std::is_same_v<T, QString>, const char*, T>;

    const char* section;
    const char* name;
    Fallback fallback;
    T (*computed)() = nullptr;

    T defaultValue() const;
    QString sectionName() const { return QString::fromLatin1(section); }
    QString valueName() const { return QString::fromLatin1(name); }
};

extern template struct Setting<bool>;
extern template struct Setting<int>;
extern template struct Setting<TColor>;
extern template struct Setting<QString>;

// Reads the value, or its default when it is absent or not of its type.
bool read(const SettingsStore& store, const Setting<bool>& setting);
int read(const SettingsStore& store, const Setting<int>& setting);
TColor read(const SettingsStore& store, const Setting<TColor>& setting);
QString read(const SettingsStore& store, const Setting<QString>& setting);

// Writes the value as the store keeps its type; false when the store could not be written.
bool write(SettingsStore& store, const Setting<bool>& setting, bool value);
bool write(SettingsStore& store, const Setting<int>& setting, int value);
bool write(SettingsStore& store, const Setting<TColor>& setting, TColor value);
bool write(SettingsStore& store, const Setting<QString>& setting, const QString& value);

enum class OptionType
{
    Bool,
    Integer,
    Color,
    Text
};

// One row of the "Options" section, for code that walks every option.
struct OptionInfo
{
    using Ref = std::variant<const Setting<bool>*, const Setting<int>*, const Setting<TColor>*,
                             const Setting<QString>*>;
    Ref setting;

    QString name() const;
    OptionType type() const;
    // The default as the store keeps it: "0"/"1", decimal, or the text.
    QString defaultText() const;
    // The value read through its typed accessor, as the store would keep it.
    QString readText(const SettingsStore& store) const;
};

// Every value of the "Options" section, in the order of the settings table.
const QList<OptionInfo>& optionsTable();

namespace Opt {

namespace Section {
inline constexpr char Root[] = "";
inline constexpr char Options[] = "Options";
inline constexpr char Master[] = "Master";
inline constexpr char Filter[] = "Filter";
inline constexpr char WebCal[] = "WebCal";
// Values named after the alarm number: "Daily1" ... "Sat10".
inline constexpr char DailyOptions[] = "DailyOptions";
// Window positions of the main window and its second form.
inline constexpr char Memorize[] = "Memorize";
inline constexpr char MemorizeMe[] = "MemorizeMe";
inline constexpr char MemChart[] = "MemChart";
inline constexpr char MemPass[] = "MemPass";
} // namespace Section

// Computed defaults.
QString defaultAlarmPath(); // the "alarm.wav" the install ships (ProgramFolder::sharedFilePath)
int defaultChartStart();    // 1998-01-01 as a day number
int defaultChartEnd();      // today as a day number
QString defaultWebFolder(); // the program folder

// 0x00BBGGRR colours of the defaults.
inline constexpr TColor Black = 0x000000;
inline constexpr TColor Aqua = 0xFFFF00;
inline constexpr TColor White = 0xFFFFFF;
inline constexpr TColor Red = 0x0000FF;
inline constexpr TColor Yellow = 0x00FFFF;
inline constexpr TColor Lime = 0x00FF00;

// Section "Options".
inline constexpr Setting<QString> FirstTime{Section::Options, "FirstTime", "000"};
inline constexpr Setting<bool> Shadows{Section::Options, "Shadows", true};
inline constexpr Setting<bool> StrikeOut{Section::Options, "StrikeOut", true};
inline constexpr Setting<bool> FlyBy{Section::Options, "FlyBy", true};
inline constexpr Setting<QString> Category{Section::Options, "Category", ""};
inline constexpr Setting<bool> Confirm{Section::Options, "Confirm", true};
inline constexpr Setting<bool> DragConfirm{Section::Options, "DragConfirm", true};
inline constexpr Setting<bool> DoneColor{Section::Options, "DoneColor", true};
inline constexpr Setting<bool> NotDoneColor{Section::Options, "NotDoneColor", true};
inline constexpr Setting<bool> HolidayColor{Section::Options, "HolidayColor", true};
inline constexpr Setting<bool> MonthColor{Section::Options, "MonthColor", false};
inline constexpr Setting<bool> AutoStart{Section::Options, "AutoStart", false};
inline constexpr Setting<bool> qPopup{Section::Options, "qPopup", true};
inline constexpr Setting<bool> qIcons{Section::Options, "qIcons", true};
inline constexpr Setting<TColor> DoneColorFG{Section::Options, "DoneColorFG", Black};
inline constexpr Setting<TColor> DoneColorBG{Section::Options, "DoneColorBG", Aqua};
inline constexpr Setting<TColor> NotDoneColorFG{Section::Options, "NotDoneColorFG", White};
inline constexpr Setting<TColor> NotDoneColorBG{Section::Options, "NotDoneColorBG", Red};
inline constexpr Setting<TColor> HolidayColorFG{Section::Options, "HolidayColorFG", Black};
inline constexpr Setting<TColor> HolidayColorBG{Section::Options, "HolidayColorBG", Yellow};
inline constexpr Setting<TColor> MonthColorBG{Section::Options, "MonthColorBG", Lime};
inline constexpr Setting<TColor> HintColorBG{Section::Options, "HintColorBG", Yellow};
inline constexpr Setting<TColor> HintColorFG{Section::Options, "HintColorFG", Black};
inline constexpr Setting<int> AlarmMin{Section::Options, "AlarmMin", 0};
inline constexpr Setting<QString> AlarmPath{Section::Options, "AlarmPath", "", &defaultAlarmPath};
inline constexpr Setting<bool> PlayAlarm{Section::Options, "PlayAlarm", true};
inline constexpr Setting<bool> NewTaskAlarm{Section::Options, "NewTaskAlarm", true};
inline constexpr Setting<bool> PlayAlarmSound{Section::Options, "PlayAlarmSound", true};
inline constexpr Setting<bool> RepeatAlarm{Section::Options, "RepeatAlarm", true};
inline constexpr Setting<bool> SysSound{Section::Options, "SysSound", false};
inline constexpr Setting<bool> Sunday{Section::Options, "Sunday", true};
inline constexpr Setting<bool> HourChime{Section::Options, "HourChime", true};
inline constexpr Setting<bool> HalfChime{Section::Options, "HalfChime", true};
inline constexpr Setting<bool> ExitF4{Section::Options, "ExitF4", true};
inline constexpr Setting<int> RowHeight{Section::Options, "RowHeight", 16};
inline constexpr Setting<QString> CalFontName{Section::Options, "CalFontName", "Ms Sans Serif"};
inline constexpr Setting<int> CalFontSize{Section::Options, "CalFontSize", 8};
inline constexpr Setting<bool> CalFontBold{Section::Options, "CalFontBold", false};
inline constexpr Setting<bool> CalFontItalic{Section::Options, "CalFontItalic", false};
inline constexpr Setting<bool> CalFontUnder{Section::Options, "CalFontUnder", false};
inline constexpr Setting<bool> CalFontStrike{Section::Options, "CalFontStrike", false};
inline constexpr Setting<QString> GridFontName{Section::Options, "GridFontName", "Ms Sans Serif"};
inline constexpr Setting<int> GridFontSize{Section::Options, "GridFontSize", 8};
inline constexpr Setting<bool> GridFontBold{Section::Options, "GridFontBold", false};
inline constexpr Setting<bool> GridFontItalic{Section::Options, "GridFontItalic", false};
inline constexpr Setting<bool> GridFontUnder{Section::Options, "GridFontUnder", false};
inline constexpr Setting<bool> GridFontStrike{Section::Options, "GridFontStrike", false};
inline constexpr Setting<QString> TitleFontName{Section::Options, "TitleFontName",
                                                "Times New Roman"};
inline constexpr Setting<int> TitleFontSize{Section::Options, "TitleFontSize", 20};
inline constexpr Setting<bool> TitleFontBold{Section::Options, "TitleFontBold", false};
inline constexpr Setting<bool> TitleFontItalic{Section::Options, "TitleFontItalic", false};
inline constexpr Setting<bool> TitleFontUnder{Section::Options, "TitleFontUnder", false};
inline constexpr Setting<bool> TitleFontStrike{Section::Options, "TitleFontStrike", false};
inline constexpr Setting<int> SnoozeIndex{Section::Options, "SnoozeIndex", 1};
inline constexpr Setting<int> Days{Section::Options, "Days", -1};
inline constexpr Setting<QString> PrintFontName{Section::Options, "PrintFontName", "Arial"};
inline constexpr Setting<int> PrintFontSize{Section::Options, "PrintFontSize", 10};
inline constexpr Setting<bool> PrintFontBold{Section::Options, "PrintFontBold", false};
inline constexpr Setting<bool> PrintFontItalic{Section::Options, "PrintFontItalic", false};
inline constexpr Setting<bool> PrintFontUnder{Section::Options, "PrintFontUnder", false};
inline constexpr Setting<bool> PrintFontStrike{Section::Options, "PrintFontStrike", false};
inline constexpr Setting<bool> Animate{Section::Options, "Animate", true};
inline constexpr Setting<int> ChartStart{Section::Options, "ChartStart", 0, &defaultChartStart};
inline constexpr Setting<int> ChartEnd{Section::Options, "ChartEnd", 0, &defaultChartEnd};
inline constexpr Setting<bool> MaskPass{Section::Options, "MaskPass", true};

// Section "Master": the access password and the password list.
namespace Master {
inline constexpr Setting<bool> Startup{Section::Master, "Startup", false};
inline constexpr Setting<QString> Passwd{Section::Master, "Passwd", ""};
inline constexpr Setting<QString> Hint{Section::Master, "Hint", ""};
inline constexpr Setting<bool> PassList{Section::Master, "PassList", false};
} // namespace Master

// Section "Filter".
namespace Filter {
inline constexpr Setting<bool> NotDone{Section::Filter, "NotDone", true};
inline constexpr Setting<bool> Done{Section::Filter, "Done", true};
} // namespace Filter

// Section "WebCal": the web calendar publishing window.
namespace WebCal {
inline constexpr Setting<QString> Title{Section::WebCal, "Title", "Orvenda"};
inline constexpr Setting<QString> LastFile{Section::WebCal, "LastFile", "tasks.htm"};
inline constexpr Setting<QString> LastFolder{Section::WebCal, "LastFolder", "", &defaultWebFolder};
inline constexpr Setting<bool> Details{Section::WebCal, "Details", true};
inline constexpr Setting<bool> DateHome{Section::WebCal, "DateHome", true};
inline constexpr Setting<bool> IncludeTime{Section::WebCal, "IncludeTime", true};
inline constexpr Setting<bool> WithinDay{Section::WebCal, "WithinDay", false};
inline constexpr Setting<bool> Category{Section::WebCal, "Category", true};
inline constexpr Setting<bool> IncludeDone{Section::WebCal, "IncludeDone", false};
inline constexpr Setting<bool> IncludeAlarm{Section::WebCal, "IncludeAlarm", false};
inline constexpr Setting<bool> IncludeCategory{Section::WebCal, "IncludeCategory", true};
inline constexpr Setting<int> Qtruncate{Section::WebCal, "Qtruncate", 0};
inline constexpr Setting<int> Trunc{Section::WebCal, "Trunc", 50};
inline constexpr Setting<int> FontSize{Section::WebCal, "FontSize", 9};
inline constexpr Setting<QString> Fontname{Section::WebCal, "Fontname", "Arial"};
inline constexpr Setting<TColor> BackColor{Section::WebCal, "BackColor", 0xFFFFD9};
inline constexpr Setting<TColor> WeekendColor{Section::WebCal, "WeekendColor", 0xE0E0E0};
inline constexpr Setting<TColor> HeaderColor{Section::WebCal, "HeaderColor", 0xBBBB00};
// Empty here: the publishing window puts the maker's home page in when it finds none.
inline constexpr Setting<QString> HomePage{Section::WebCal, "HomePage", ""};
inline constexpr Setting<QString> HomeDesc{Section::WebCal, "HomeDesc",
                                           "Click to go to Quillmere Corporation"};
inline constexpr Setting<int> StartYear{Section::WebCal, "StartYear", 2003};
inline constexpr Setting<int> EndYear{Section::WebCal, "EndYear", 2003};
// Read by the publish command.
inline constexpr Setting<bool> Cat{Section::WebCal, "Cat", true};
// The page the last month's publish wrote: a publish that would replace another file asks.
inline constexpr Setting<QString> MonthFile{Section::WebCal, "MonthFile", ""};
} // namespace WebCal

// Sections "Memorize" (written when the program ends, read at start-up) and "MemorizeMe"
// (written and read by the user's commands): the main window's bounds and the sizes of its
// three size bars, in pixels. The integer defaults here are placeholders: the real ones come
// from the screen and the window when the values are read (ScreenLayout). "Done" tells
// whether the section counts as written; "Maximized" is always written false.
namespace Memorize {
inline constexpr Setting<bool> Done{Section::Memorize, "Done", true};
inline constexpr Setting<int> Top{Section::Memorize, "Top", 0};
inline constexpr Setting<int> Left{Section::Memorize, "Left", 0};
inline constexpr Setting<int> Height{Section::Memorize, "Height", 0};
inline constexpr Setting<int> Width{Section::Memorize, "Width", 0};
inline constexpr Setting<int> Split1Pos{Section::Memorize, "Split1Pos", 0};
inline constexpr Setting<int> Split2Pos{Section::Memorize, "Split2Pos", 0};
inline constexpr Setting<int> SplitDay{Section::Memorize, "SplitDay", 0};
inline constexpr Setting<bool> Maximized{Section::Memorize, "Maximized", false};
} // namespace Memorize

namespace MemorizeMe {
inline constexpr Setting<bool> Done{Section::MemorizeMe, "Done", false};
inline constexpr Setting<int> Top{Section::MemorizeMe, "Top", 0};
inline constexpr Setting<int> Left{Section::MemorizeMe, "Left", 0};
inline constexpr Setting<int> Height{Section::MemorizeMe, "Height", 0};
inline constexpr Setting<int> Width{Section::MemorizeMe, "Width", 0};
inline constexpr Setting<int> Split1Pos{Section::MemorizeMe, "Split1Pos", 0};
inline constexpr Setting<int> Split2Pos{Section::MemorizeMe, "Split2Pos", 0};
inline constexpr Setting<int> SplitDay{Section::MemorizeMe, "SplitDay", 0};
inline constexpr Setting<bool> Maximized{Section::MemorizeMe, "Maximized", false};
} // namespace MemorizeMe

// Directly under the settings key: the window geometry of three dialogs.
namespace Root {
inline constexpr Setting<int> AbbrevLeft{Section::Root, "AbbrevLeft", 100};
inline constexpr Setting<int> AbbrevTop{Section::Root, "AbbrevTop", 100};
inline constexpr Setting<int> AbbrevHeight{Section::Root, "AbbrevHeight", 400};
inline constexpr Setting<int> AbbrevWidth{Section::Root, "AbbrevWidth", 530};
inline constexpr Setting<int> FilterTop11{Section::Root, "FilterTop11", 100};
inline constexpr Setting<int> FilterLeft11{Section::Root, "FilterLeft11", 100};
inline constexpr Setting<int> FilterWidth11{Section::Root, "FilterWidth11", 500};
inline constexpr Setting<int> FilterHeight11{Section::Root, "FilterHeight11", 400};
inline constexpr Setting<int> YearHeight{Section::Root, "YearHeight", 336};
inline constexpr Setting<int> YearWidth{Section::Root, "YearWidth", 400};
inline constexpr Setting<int> YearTop{Section::Root, "YearTop", 30};
inline constexpr Setting<int> YearLeft{Section::Root, "YearLeft", 30};
} // namespace Root

// Section "MemChart": the chart window's bounds; 0 means not stored (the window then takes the
// screen less 200 pixels each way, centred).
namespace MemChart {
inline constexpr Setting<int> Top{Section::MemChart, "Top", 0};
inline constexpr Setting<int> Left{Section::MemChart, "Left", 0};
inline constexpr Setting<int> Height{Section::MemChart, "Height", 0};
inline constexpr Setting<int> Width{Section::MemChart, "Width", 0};
inline constexpr Setting<bool> Maximized{Section::MemChart, "Maximized", false};
} // namespace MemChart

} // namespace Opt

// Section "Version": the address of the maker's version service (the version check fetches
// "/version/orvenda/ver.txt" and "note.rtf" under it, and opens "update.htm").
namespace Opt {
inline constexpr char VersionSection[] = "Version";
inline constexpr Setting<QString> VersionServer{VersionSection, "Server",
                                                "http://www.quillmere.com"};
// Directly under the settings key: the completed-tasks window's place and size.
namespace Complete {
inline constexpr Setting<int> CompLeft{Section::Root, "CompLeft", 60};
inline constexpr Setting<int> CompTop{Section::Root, "CompTop", 60};
inline constexpr Setting<int> CompWidth{Section::Root, "CompWidth", 640};
inline constexpr Setting<int> CompHeight{Section::Root, "CompHeight", 480};
} // namespace Complete

// Section "Sync": the CalDAV account that the tasks are synced with. The password is kept in
// the desktop's secret store, never here.
namespace Sync {
inline constexpr char SyncSection[] = "Sync";
inline constexpr Setting<QString> Server{SyncSection, "Server", ""};
inline constexpr Setting<QString> User{SyncSection, "User", ""};
inline constexpr Setting<QString> Calendar{SyncSection, "Calendar", "Orvenda"};
// Minutes between automatic syncs; 0: only on request.
inline constexpr Setting<int> Minutes{SyncSection, "Minutes", 0};
// SHA-256 digests of certificates the user accepted, host=digest separated by blanks.
inline constexpr Setting<QString> AcceptedCertificates{SyncSection, "AcceptedCertificates", ""};
} // namespace Sync

// The password list: its window bounds (section "MemPass") and the key of its file, a random
// text made once per installation (section "Master"), kept in the desktop's secret store
// under the name "ListKeyEntry" (the settings hold "ListKey" only where no store runs), and
// "ListKeyLock", that key locked under the access password for the archives.
namespace Passwords {
inline constexpr Setting<int> Top{Section::MemPass, "Top", -1};
inline constexpr Setting<int> Left{Section::MemPass, "Left", -1};
inline constexpr Setting<int> Height{Section::MemPass, "Height", -1};
inline constexpr Setting<int> Width{Section::MemPass, "Width", -1};
inline constexpr Setting<bool> Maximized{Section::MemPass, "Maximized", false};
inline constexpr Setting<QString> FileKey{Section::Master, "ListKey", ""};
inline constexpr Setting<QString> KeyEntry{Section::Master, "ListKeyEntry", ""};
inline constexpr Setting<QString> KeyLock{Section::Master, "ListKeyLock", ""};
} // namespace Passwords

} // namespace Opt

// Section "Alarms": the alarms of one day that the user answered ("Repeat" or "Do not
// repeat"), so that the start-up catch-up of a later start that day does not bring them again:
// the day as yyyymmdd, then the alarms' names, separated by tabs.
namespace Opt::Alarms {
inline constexpr char AlarmsSection[] = "Alarms";
inline constexpr Setting<QString> Answered{AlarmsSection, "Answered", ""};
} // namespace Opt::Alarms
