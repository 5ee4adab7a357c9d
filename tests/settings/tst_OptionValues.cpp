/*
 * Checks how OptionValues loads, corrects, signals and saves the program's options. Each test gets
 * a new TestEnvironment, puts text in the store or leaves it empty, calls ReadSettings and then
 * compares the typed values held in memory. Saving is judged from outside: the settings file is
 * parsed as raw text for the order of names, a second OptionValues reads the result back, and the
 * message box log shows what the user was told. ReadSettings has to come after the stored text and
 * the autostart entry are in place, because the values are taken over at that call.
 */
#include "settings/OptionValues.h"

#include "platform/Autostart.h"
#include "platform/MessageBoxes.h"
#include "platform/ProgramFolder.h"
#include "platform/SettingsStore.h"
#include "platform/Shell.h"
#include "platform/Sound.h"
#include "support/Files.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

#include <optional>

#include <memory>

namespace {

// The value names of the settings file's "Options" section, in file order.
QStringList optionsSectionNames()
{
    // The file is parsed by hand instead of through SettingsStore, because the order of the lines
    // is what the caller wants to compare.
    QStringList names;
    bool inOptions = false;
    const QList<QByteArray> lines = fileBytes(SettingsStore::filePath()).split('\n');
    for (const QByteArray& raw : lines) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(u'[')) {
            // Each header line sets the flag afresh, so names from a section that follows
            // "Options" are not collected. The comparison ignores case but needs the whole header
            // to match.
            inOptions =
                line.compare(QStringLiteral("[SOFTWARE\\Quillmere Corporation\\Task\\Options]"),
                             Qt::CaseInsensitive) == 0;
        } else if (inOptions && line.contains(u'=')) {
            // Only the text before the first '=' is kept, so a value that itself contains '=' does
            // not spoil the name.
            names.append(line.section(u'=', 0, 0));
        }
    }
    return names;
}

// A held value as the store keeps it.
QString heldText(const OptionValues& values, const QString& name)
{
    // Only options that SaveSettings is expected to write are searched. A name outside that list
    // falls through to the marker text at the end, which makes the comparison fail visibly.
    for (const OptionInfo& option : OptionValues::savedOptions()) {
        if (option.name() != name)
            continue;
        // The setting is a variant of pointers to typed settings, so the visitor is compiled once
        // per type and each branch must give a QString.
        return std::visit(
            [&](auto* s) {
                // The value is const, so decay_t has to strip the const before the type tests
                // below can match.
                const auto value = values.value(*s);
                using T = std::decay_t<decltype(value)>;
                // Bools become 1 or 0. Colours and integers share the last branch, where the cast
                // to int turns a colour with the high bit set into a negative number: 0x8000000F
                // gives -2147483633.
                if constexpr (std::is_same_v<T, QString>)
                    return value;
                else if constexpr (std::is_same_v<T, bool>)
                    return QString::number(value ? 1 : 0);
                else
                    return QString::number(static_cast<int>(value));
            },
            option.setting);
    }
    return QStringLiteral("<not held>");
}

} // namespace

class tst_OptionValues final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls init and cleanup around every test function and every data row, so no row sees
    // what an earlier one stored.
    void init() { m_env.emplace(); }
    void cleanup() { m_env.reset(); }

    void freshStoreGivesDefaults();
    void storedValues_data();
    void storedValues();
    void startAtLogin_data();
    void startAtLogin();
    void saveSettingsOrder();
    void saveFailureShownOnce();
    void changesAreSignalledAndKeptForTheRun();

private:
    // Optional, so that the environment can be built and destroyed for each row while the test
    // object itself lives on.
    std::optional<TestEnvironment> m_env;
};

void tst_OptionValues::freshStoreGivesDefaults()
{
    OptionValues values;
    values.ReadSettings();
    for (const OptionInfo& option : OptionValues::savedOptions()) {
        // Compares typed values, not text, so each setting is held against its own defaultValue().
        const bool isDefault = std::visit(
            [&](auto* s) { return values.value(*s) == s->defaultValue(); }, option.setting);
        QVERIFY2(isDefault, qPrintable(option.name()));
    }
    QCOMPARE(values.value(Opt::AlarmPath),
             ProgramFolder::sharedFilePath(QStringLiteral("alarm.wav")));
    QCOMPARE(values.value(Opt::DoneColorBG), Opt::Aqua);
    QCOMPARE(values.value(Opt::RowHeight), 16);
    QCOMPARE(values.font(OptionValues::FontKind::Title),
             (OptionValues::FontSpec{QStringLiteral("Times New Roman"), 20}));
    QVERIFY(values.value(Opt::PlayAlarmSound));
    QVERIFY(!values.value(Opt::SysSound));
    // "FirstTime" still reads "000": the start-at-login box shows checked.
    QVERIFY(values.startAtLogin());
    // Reading writes nothing.
    QVERIFY(!QFile::exists(SettingsStore::filePath()));
    QVERIFY(!QFile::exists(Autostart::path()));
}

void tst_OptionValues::storedValues_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("expected");
    QTest::newRow("AlarmMin not a number") << "AlarmMin"
                                           << "abc"
                                           << "0";
    // A number outside the range moves to the nearest limit, here 500 to 120, while text that is
    // no number falls back to the default.
    QTest::newRow("AlarmMin above its range") << "AlarmMin"
                                              << "500"
                                              << "120";
    // The leading blank is skipped for a number. The last row shows that text options keep theirs.
    QTest::newRow("AlarmMin in range") << "AlarmMin"
                                       << " 15"
                                       << "15";
    QTest::newRow("RowHeight below its range") << "RowHeight"
                                               << "3"
                                               << "8";
    QTest::newRow("colour with the high bit") << "HintColorBG"
                                              << "-2147483633"
                                              << "-2147483633";
    // Confirm is on by default, so unreadable text gives 1.
    QTest::newRow("bool not a number") << "Confirm"
                                       << "yes"
                                       << "1";
    QTest::newRow("bool off") << "Confirm"
                              << "0"
                              << "0";
    QTest::newRow("text kept as stored") << "Category"
                                         << " Work "
                                         << " Work ";
}

void tst_OptionValues::storedValues()
{
    QFETCH(QString, name);
    QFETCH(QString, stored);
    QFETCH(QString, expected);
    SettingsStore store;
    // Written before OptionValues reads, since ReadSettings is what converts and limits the stored
    // text.
    QVERIFY(store.WriteString(QStringLiteral("Options"), name, stored));

    OptionValues values;
    values.ReadSettings();
    QCOMPARE(heldText(values, name), expected);
}

void tst_OptionValues::startAtLogin_data()
{
    QTest::addColumn<QString>("firstTime");
    QTest::addColumn<bool>("entry");
    QTest::addColumn<bool>("expected");
    // Without an entry the answer depends on FirstTime: "000" counts as a first start and gives
    // true, while "first" means the options were saved before, so the missing entry is taken as
    // the user's choice.
    QTest::newRow("first start, no entry") << "000" << false << true;
    QTest::newRow("saved before, no entry") << "first" << false << false;
    QTest::newRow("saved before, entry") << "first" << true << true;
}

void tst_OptionValues::startAtLogin()
{
    QFETCH(QString, firstTime);
    QFETCH(bool, entry);
    QFETCH(bool, expected);
    SettingsStore store;
    write(store, Opt::FirstTime, firstTime);
    OptionValues values;
    // The entry must exist before ReadSettings, which is where its presence is looked up.
    if (entry)
        QVERIFY(Autostart::write(true));
    values.ReadSettings();
    QCOMPARE(values.startAtLogin(), expected);
}

void tst_OptionValues::saveSettingsOrder()
{
    OptionValues values;
    values.ReadSettings();
    // Two changes from the defaults, one plain value and one font, so that the checks below can
    // tell saved values from defaults.
    values.setValue(Opt::Category, QStringLiteral("Work"));
    values.setFont(OptionValues::FontKind::Grid, {QStringLiteral("DejaVu Sans"), 11, true});
    values.SaveSettings();

    // The list has 53 names: 35 single options, then six values for each of three fonts. Options
    // such as SnoozeIndex or Days also belong to this section but are not written by SaveSettings,
    // so one of them turning up here fails the test.
    const QStringList expected{
        "FirstTime",       "Shadows",        "Confirm",        "DragConfirm",   "Category",
        "DoneColor",       "NotDoneColor",   "HolidayColor",   "MonthColor",    "AutoStart",
        "qPopup",          "qIcons",         "DoneColorFG",    "DoneColorBG",   "NotDoneColorFG",
        "NotDoneColorBG",  "HolidayColorFG", "HolidayColorBG", "MonthColorBG",  "HintColorBG",
        "HintColorFG",     "AlarmMin",       "StrikeOut",      "FlyBy",         "AlarmPath",
        "PlayAlarm",       "NewTaskAlarm",   "PlayAlarmSound", "RepeatAlarm",   "SysSound",
        "Sunday",          "HourChime",      "HalfChime",      "ExitF4",        "RowHeight",
        "CalFontName",     "CalFontSize",    "CalFontBold",    "CalFontItalic", "CalFontUnder",
        "CalFontStrike",   "GridFontName",   "GridFontSize",   "GridFontBold",  "GridFontItalic",
        "GridFontUnder",   "GridFontStrike", "TitleFontName",  "TitleFontSize", "TitleFontBold",
        "TitleFontItalic", "TitleFontUnder", "TitleFontStrike"};
    QCOMPARE(optionsSectionNames(), expected);

    const SettingsStore store;
    // Read as "000" before the save. From now on the autostart entry alone decides what
    // startAtLogin() reports.
    QCOMPARE(read(store, Opt::FirstTime), QStringLiteral("first"));
    QCOMPARE(read(store, Opt::Category), QStringLiteral("Work"));
    QCOMPARE(read(store, Opt::GridFontSize), 11);
    QVERIFY(read(store, Opt::GridFontBold));
    // The box read checked on the first start, so the entry is made.
    QVERIFY(Autostart::isEnabled());
    QVERIFY(m_env->boxes().log().isEmpty());

    // A new object has nothing in memory, so its values can come only from the store.
    OptionValues again;
    again.ReadSettings();
    QCOMPARE(again.font(OptionValues::FontKind::Grid), values.font(OptionValues::FontKind::Grid));
    QVERIFY(again.startAtLogin());
}

void tst_OptionValues::saveFailureShownOnce()
{
    // A settings folder that cannot be made: every write fails.
    const QString blocker = m_env->configFile(QStringLiteral("file"));
    QVERIFY(writeFileBytes(blocker, "x"));
    // The path runs through a regular file, so no folder can be created below it.
    qputenv("XDG_CONFIG_HOME", (blocker + QStringLiteral("/config")).toUtf8());

    OptionValues values;
    values.ReadSettings();
    values.SaveSettings();
    // The log must equal a list of one entry. One box for each value that could not be written
    // would make it longer and fail.
    QCOMPARE(m_env->boxes().log(),
             QStringList{QStringLiteral("Error: ") + OptionValues::saveFailureMessage()});
    QVERIFY(OptionValues::saveFailureMessage().startsWith(
        QStringLiteral("Orvenda is attempting to save your settings in the registry under the key "
                       "HKEY_CURRENT_USER\\Software\\Quillmere Corporation\\Task.  Perhaps")));
}

void tst_OptionValues::changesAreSignalledAndKeptForTheRun()
{
    OptionValues values;
    values.ReadSettings();
    QSignalSpy spy(&values, &OptionValues::changed);
    // The first call changes the default and is signalled. The second sets the same value again
    // and must stay silent.
    values.setValue(Opt::PlayAlarm, false);
    values.setValue(Opt::PlayAlarm, false);
    // Above the limit, so the value is cut to MaxRowHeight but still counts as a change.
    values.setValue(Opt::RowHeight, 99);
    values.setStartAtLogin(false);
    // Four calls give three signals, and the first argument of each is the name of the value that
    // changed.
    QCOMPARE(spy.size(), 3);
    QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("PlayAlarm"));
    QCOMPARE(spy.at(1).at(0).toString(), QStringLiteral("RowHeight"));
    QCOMPARE(spy.at(2).at(0).toString(), QString(OptionValues::StartAtLoginName));
    QVERIFY(!values.value(Opt::PlayAlarm));
    QCOMPARE(values.value(Opt::RowHeight), OptionValues::MaxRowHeight);

    // Held values are not written until SaveSettings; values owned elsewhere go to the store.
    OptionValues other;
    other.ReadSettings();
    QVERIFY(other.value(Opt::PlayAlarm));
    // SnoozeIndex bypasses the held values: it reaches the store without SaveSettings, and the
    // other object sees it although it called ReadSettings earlier.
    values.setValue(Opt::SnoozeIndex, 4);
    QCOMPARE(read(SettingsStore(), Opt::SnoozeIndex), 4);
    QCOMPARE(other.value(Opt::SnoozeIndex), 4);
    QCOMPARE(spy.last().at(0).toString(), QStringLiteral("SnoozeIndex"));
}

// No widget is created here, so a QCoreApplication is enough. The moc include is needed because
// the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(tst_OptionValues)
#include "tst_OptionValues.moc"
