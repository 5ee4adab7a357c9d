/*
 * Checks the options table and the typed read and write functions against a second, hand-written
 * table of types and defaults. The environment fixes the clock, the program's home and the shared
 * folder, because some defaults are computed from them. The tests go from the table itself,
 * through reading empty and unreadable values, to writing typed values and looking at the text
 * they leave in the store. A setting is identified by its section and name together, which the
 * last test proves with a name used in two sections.
 */
#include "settings/Options.h"

#include "platform/Clock.h"
#include "platform/ProgramFolder.h"
#include "platform/SettingsStore.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QHash>
#include <QtTest>

#include <memory>
#include <utility>

namespace {

// A made-up path that only has to be recognisable in results. It differs from the shared folder,
// so a default taken from the wrong one of the two is noticed.
const QString kHome = QStringLiteral("/opt/orvenda-test");
// The shared folder of the install, which holds the default alarm sound.
const QString kShare = QStringLiteral("/opt/orvenda-share");
// Fixes the ChartEnd default, which follows the clock: this date gives 45366.
const QDate kToday(2024, 3, 15);

// The "Options" section as the settings table gives it: type and stored default.
QHash<QString, std::pair<OptionType, QString>> expectedOptions()
{
    using T = OptionType;
    // Bools are stored as "1" and "0", so their defaults are written that way here too.
    const QString on = QStringLiteral("1");
    const QString off = QStringLiteral("0");
    // A hash has no order, so this table checks names, types and defaults but not the sequence of
    // the options.
    QHash<QString, std::pair<T, QString>> table{
        {"FirstTime", {T::Text, "000"}},
        {"Shadows", {T::Bool, on}},
        {"StrikeOut", {T::Bool, on}},
        {"FlyBy", {T::Bool, on}},
        {"Category", {T::Text, ""}},
        {"Confirm", {T::Bool, on}},
        {"DragConfirm", {T::Bool, on}},
        {"DoneColor", {T::Bool, on}},
        {"NotDoneColor", {T::Bool, on}},
        {"HolidayColor", {T::Bool, on}},
        {"MonthColor", {T::Bool, off}},
        {"AutoStart", {T::Bool, off}},
        {"qPopup", {T::Bool, on}},
        {"qIcons", {T::Bool, on}},
        {"DoneColorFG", {T::Color, "0"}},
        {"DoneColorBG", {T::Color, "16776960"}},
        {"NotDoneColorFG", {T::Color, "16777215"}},
        {"NotDoneColorBG", {T::Color, "255"}},
        {"HolidayColorFG", {T::Color, "0"}},
        {"HolidayColorBG", {T::Color, "65535"}},
        {"MonthColorBG", {T::Color, "65280"}},
        {"HintColorBG", {T::Color, "65535"}},
        {"HintColorFG", {T::Color, "0"}},
        {"AlarmMin", {T::Integer, "0"}},
        {"AlarmPath", {T::Text, kShare + "/alarm.wav"}},
        {"PlayAlarm", {T::Bool, on}},
        {"NewTaskAlarm", {T::Bool, on}},
        {"PlayAlarmSound", {T::Bool, on}},
        {"RepeatAlarm", {T::Bool, on}},
        {"SysSound", {T::Bool, off}},
        {"Sunday", {T::Bool, on}},
        {"HourChime", {T::Bool, on}},
        {"HalfChime", {T::Bool, on}},
        {"ExitF4", {T::Bool, on}},
        {"RowHeight", {T::Integer, "16"}},
        {"CalFontName", {T::Text, "Ms Sans Serif"}},
        {"CalFontSize", {T::Integer, "8"}},
        {"GridFontName", {T::Text, "Ms Sans Serif"}},
        {"GridFontSize", {T::Integer, "8"}},
        {"TitleFontName", {T::Text, "Times New Roman"}},
        {"TitleFontSize", {T::Integer, "20"}},
        {"SnoozeIndex", {T::Integer, "1"}},
        {"Days", {T::Integer, "-1"}},
        {"PrintFontName", {T::Text, "Arial"}},
        {"PrintFontSize", {T::Integer, "10"}},
        {"Animate", {T::Bool, on}},
        {"ChartStart", {T::Integer, "35796"}},
        {"ChartEnd", {T::Integer, "45366"}},
        {"MaskPass", {T::Bool, on}},
    };
    // Four fonts with four styles add 16 bools that are off by default, such as "CalFontBold",
    // which brings the table to 65 entries.
    for (const char* font : {"Cal", "Grid", "Title", "Print"}) {
        for (const char* style : {"Bold", "Italic", "Under", "Strike"})
            table.insert(QString::fromLatin1(font) + QStringLiteral("Font") +
                             QString::fromLatin1(style),
                         {T::Bool, off});
    }
    return table;
}

const OptionInfo* findOption(const QString& name)
{
    // The result points into the options table itself and must not be used longer than that table
    // lives. Names are compared exactly, including case.
    for (const OptionInfo& info : optionsTable()) {
        if (info.name() == name)
            return &info;
    }
    // Callers have to check for null, otherwise a mistyped name in a data row would crash the
    // test.
    return nullptr;
}

} // namespace

class tst_Options final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void tableHoldsEveryOptionOnce();
    void freshStoreReadsDefault_data();
    void freshStoreReadsDefault();
    void textThatIsNotANumberReadsDefault_data();
    void textThatIsNotANumberReadsDefault();
    void roundTrip();
    void computedDefaults();
    void valuesLandInTheirSections();

private:
    // Created in init() and released in cleanup(), so each data row starts with an empty store and
    // the same clock.
    std::unique_ptr<TestEnvironment> m_env;
};

void tst_Options::init()
{
    // The time of day is arbitrary, since the tests use only the date.
    m_env = std::make_unique<TestEnvironment>(QDateTime(kToday, QTime(9, 30)));
    QVERIFY(m_env->isValid());
    // Both folders are set before a test reads anything, because the defaults of AlarmPath and
    // LastFolder are built from them.
    qputenv("ORVENDA_HOME", QFile::encodeName(kHome));
    ProgramFolder::setSharedFolder(kShare);
}

void tst_Options::cleanup()
{
    // Process-wide state is put back after every row. Otherwise the folders set by
    // computedDefaults would still be in force for whatever runs next.
    qunsetenv("ORVENDA_HOME");
    qunsetenv("XDG_CONFIG_HOME");
    ProgramFolder::setSharedFolder({});
    m_env.reset();
}

void tst_Options::tableHoldsEveryOptionOnce()
{
    const auto expected = expectedOptions();
    QStringList names;
    for (const OptionInfo& info : optionsTable())
        names << info.name();
    // Three checks together prove that the two tables hold the same names once each. With 65 rows
    // where Days stood twice and Animate was missing, this check and the next would pass, but only
    // 64 names would remain after duplicates are removed.
    QCOMPARE(names.size(), expected.size());
    for (const QString& name : names)
        QVERIFY2(expected.contains(name), qPrintable(name));
    names.removeDuplicates();
    QCOMPARE(names.size(), expected.size());
}

void tst_Options::freshStoreReadsDefault_data()
{
    QTest::addColumn<int>("index");
    // Qt Test calls a data function before init(), so only names and positions are recorded here.
    // Defaults that depend on the clock or the folders are read in the test itself.
    for (int i = 0; i < optionsTable().size(); ++i)
        QTest::newRow(qPrintable(optionsTable()[i].name())) << i;
}

void tst_Options::freshStoreReadsDefault()
{
    QFETCH(int, index);
    const OptionInfo& info = optionsTable()[index];
    const auto expected = expectedOptions();
    // Checked first, because value() on a missing key would return an empty pair and hide the real
    // cause.
    QVERIFY(expected.contains(info.name()));
    const auto [type, text] = expected.value(info.name());

    const SettingsStore store;
    QCOMPARE(info.type(), type);
    // The default is checked twice: as the table states it, and as it comes back from reading a
    // store that has no such value.
    QCOMPARE(info.defaultText(), text);
    QCOMPARE(info.readText(store), text);
}

void tst_Options::textThatIsNotANumberReadsDefault_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("expected");

    QTest::newRow("AlarmMin abc") << "AlarmMin"
                                  << "abc"
                                  << "0";
    // A fraction is not cut to 1 but rejected as a whole, so the default 16 is read.
    QTest::newRow("RowHeight 1.5") << "RowHeight"
                                   << "1.5"
                                   << "16";
    // A value that is present but empty is treated like unreadable text.
    QTest::newRow("Days empty") << "Days"
                                << ""
                                << "-1";
    QTest::newRow("colour by name") << "DoneColorBG"
                                    << "aqua"
                                    << "16776960";
    QTest::newRow("bool as word") << "Shadows"
                                  << "yes"
                                  << "1";
    // MonthColor is off by default, so reading 1 shows that the blanks were skipped and the number
    // was used.
    QTest::newRow("bool with blanks") << "MonthColor"
                                      << " 1 "
                                      << "1";
}

void tst_Options::textThatIsNotANumberReadsDefault()
{
    QFETCH(QString, name);
    QFETCH(QString, stored);
    QFETCH(QString, expected);

    const OptionInfo* info = findOption(name);
    QVERIFY(info);
    SettingsStore store;
    QVERIFY(store.WriteString(QStringLiteral("Options"), name, stored));
    // readText returns the value after conversion, so the result is the corrected text and not
    // what was stored.
    QCOMPARE(info->readText(store), expected);
}

void tst_Options::roundTrip()
{
    SettingsStore store;
    const QString section = QStringLiteral("Options");

    // Each group reads the value back twice, as its type and as raw text, because an error made
    // alike in writing and reading would cancel out in the typed check alone.
    QVERIFY(write(store, Opt::MonthColor, true));
    QCOMPARE(read(store, Opt::MonthColor), true);
    QCOMPARE(store.ReadString(section, QStringLiteral("MonthColor"), QString()), "1");

    QVERIFY(write(store, Opt::Days, 45000));
    QCOMPARE(read(store, Opt::Days), 45000);
    QCOMPARE(store.ReadString(section, QStringLiteral("Days"), QString()), "45000");

    QVERIFY(write(store, Opt::CalFontName, QStringLiteral("DejaVu Sans")));
    QCOMPARE(read(store, Opt::CalFontName), QStringLiteral("DejaVu Sans"));

    // Colours are stored in decimal: 0x123456 becomes 1193046.
    QVERIFY(write(store, Opt::HintColorBG, 0x123456));
    QCOMPARE(read(store, Opt::HintColorBG), TColor(0x123456));
    QCOMPARE(store.ReadString(section, QStringLiteral("HintColorBG"), QString()), "1193046");

    // A system colour has the high bit set and is kept as a negative decimal.
    QVERIFY(write(store, Opt::HintColorFG, 0xFF00000F));
    // Read as a signed 32-bit number, 0xFF00000F is -16777201. Reading has to turn it back into
    // the same unsigned colour.
    QCOMPARE(read(store, Opt::HintColorFG), TColor(0xFF00000F));
    QCOMPARE(store.ReadString(section, QStringLiteral("HintColorFG"), QString()), "-16777201");
}

void tst_Options::computedDefaults()
{
    const SettingsStore store;
    QCOMPARE(read(store, Opt::AlarmPath), kShare + "/alarm.wav");
    QCOMPARE(read(store, Opt::WebCal::LastFolder), kHome);
    QCOMPARE(read(store, Opt::ChartStart), 35796);
    QCOMPARE(read(store, Opt::ChartEnd), 45366);

    // Found at every read, not once.
    qputenv("ORVENDA_HOME", "/srv/elsewhere");
    ProgramFolder::setSharedFolder(QStringLiteral("/srv/shared"));
    // The clock moves on by 291 days, from 15 March to 31 December 2024, and the default grows by
    // the same amount: 45366 + 291 = 45657.
    m_env->clock().set(QDateTime(QDate(2024, 12, 31), QTime(23, 59)));
    QCOMPARE(read(store, Opt::AlarmPath), QStringLiteral("/srv/shared/alarm.wav"));
    QCOMPARE(read(store, Opt::WebCal::LastFolder), QStringLiteral("/srv/elsewhere"));
    QCOMPARE(read(store, Opt::ChartEnd), 45657);

    // A stored value wins over the computed default.
    SettingsStore writable;
    QVERIFY(write(writable, Opt::AlarmPath, QStringLiteral("/home/me/bell.wav")));
    QVERIFY(write(writable, Opt::ChartEnd, 40000));
    // Written through one store object and read through another that was created earlier, so a
    // store must not answer from values it remembered at construction.
    QCOMPARE(read(store, Opt::AlarmPath), QStringLiteral("/home/me/bell.wav"));
    QCOMPARE(read(store, Opt::ChartEnd), 40000);
}

void tst_Options::valuesLandInTheirSections()
{
    SettingsStore store;
    // All writes come before the first check. If two settings shared one place, the later write
    // would overwrite the earlier and a check below would fail.
    QVERIFY(write(store, Opt::Master::Startup, true));
    QVERIFY(write(store, Opt::Filter::Done, false));
    QVERIFY(write(store, Opt::WebCal::Category, false));
    QVERIFY(write(store, Opt::Category, QStringLiteral("Home")));
    QVERIFY(write(store, Opt::Root::YearTop, 55));

    QCOMPARE(store.ReadString(QStringLiteral("Master"), QStringLiteral("Startup"), {}), "1");
    QCOMPARE(store.ReadString(QStringLiteral("Filter"), QStringLiteral("Done"), {}), "0");
    QCOMPARE(store.ReadString(QStringLiteral("WebCal"), QStringLiteral("Category"), {}), "0");
    // Category is a bool under "WebCal" and text under "Options". Only the section keeps them
    // apart.
    QCOMPARE(store.ReadString(QStringLiteral("Options"), QStringLiteral("Category"), {}), "Home");
    // An empty section name addresses values that lie outside the named sections.
    QCOMPARE(store.ReadString(QString(), QStringLiteral("YearTop"), {}), "55");
    QCOMPARE(read(store, Opt::WebCal::Category), false);
    QCOMPARE(read(store, Opt::Category), QStringLiteral("Home"));
}

// Runs without a GUI application, as only stored values are tested.
QTEST_GUILESS_MAIN(tst_Options)
#include "tst_Options.moc"
