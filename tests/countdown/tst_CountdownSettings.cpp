// The countdown's values under its own key: names, defaults, the first-run proposal, the
// colour rules on stored values and the message when they cannot be saved.
#include "countdown/CountdownOptions.h"
#include "countdown/CountdownSettings.h"
#include "platform/SettingsStore.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QtTest>

namespace {

// Sends values through CountdownSettings and looks at the raw texts beneath it. The helpers open
// the same key with a SettingsStore, so a test can check the names and text forms that were
// written, or plant texts that CountdownSettings would not write itself. Each test makes its
// TestEnvironment before it touches the store, because the expectations start from a store without
// values. Messages to the user are read from the environment's box log.
SettingsStore clepsaStore()
{
    return SettingsStore(QStringLiteral("Software\\Quillmere Corporation\\Clepsa"));
}

// The fallback text tells a value that was not written from one that was written empty.
QString stored(const char* name)
{
    return clepsaStore().ReadString(QStringLiteral("Options"), QLatin1String(name),
                                    QStringLiteral("<absent>"));
}

// QVERIFY returns from this helper only: after a failure the test is marked as failed, but the
// calling slot goes on. It also needs a function that returns void.
void store(const char* name, const QString& text)
{
    QVERIFY(clepsaStore().WriteString(QStringLiteral("Options"), QLatin1String(name), text));
}

// Makes the settings file a folder, so that no value can be written.
void breakSettingsFile()
{
    // This has to come before the first value is written, since mkpath fails once a file stands at
    // that path. It makes the parent folders too.
    QVERIFY(QDir().mkpath(SettingsStore::filePath()));
}

} // namespace

class tst_CountdownSettings final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void defaults();
    void checksAreStoredUnderTheirNames();
    void storedColours_data();
    void storedColours();
    void firstRunProposesFanfareOnce();
    void storedMediaIsNotReplaced();
    void startValuesAreStored();
    void failedSaveSaysSoOnce();
};

void tst_CountdownSettings::defaults()
{
    TestEnvironment env;
    CountdownSettings settings;
    const CountdownChecks checks = settings.readChecks();
    QCOMPARE(checks.repeat, false);
    QCOMPARE(checks.stayOnTop, true);
    QCOMPARE(checks.showHours, true);
    QCOMPARE(checks.transparent, false);
    QCOMPARE(checks.showButtons, true);
    QCOMPARE(checks.showBorder, true);
    QCOMPARE(checks.maximize, false);
    // In a TColor the lowest byte is red and the third is blue, so these defaults are full green
    // and half-bright blue.
    QCOMPARE(checks.digitColour, TColor(0x00FF00));
    QCOMPARE(checks.backColour, TColor(0x800000));
    QCOMPARE(settings.placementText(), QString());
    // Reading writes nothing.
    QVERIFY(!QFile::exists(SettingsStore::filePath()));
}

void tst_CountdownSettings::checksAreStoredUnderTheirNames()
{
    TestEnvironment env;
    CountdownSettings settings;
    CountdownChecks checks;
    // Every field is set to something other than its default, so a value lost on saving or reading
    // cannot pass unnoticed.
    checks.repeat = true;
    checks.stayOnTop = false;
    checks.showHours = false;
    checks.transparent = true;
    checks.showButtons = false;
    checks.showBorder = false;
    checks.maximize = true;
    checks.digitColour = 0x0000FF;
    checks.backColour = 0x00FFFF;
    QVERIFY(settings.saveChecks(checks));
    // Saving the checks also writes this marker, which is not a field of CountdownChecks.
    QCOMPARE(stored("FirstTime"), QStringLiteral("first"));
    QCOMPARE(stored("Repeat"), QStringLiteral("1"));
    QCOMPARE(stored("StayOnTop"), QStringLiteral("0"));
    QCOMPARE(stored("ShowHours"), QStringLiteral("0"));
    QCOMPARE(stored("Transparent"), QStringLiteral("1"));
    QCOMPARE(stored("ShowButtons"), QStringLiteral("0"));
    QCOMPARE(stored("ShowBorder"), QStringLiteral("0"));
    QCOMPARE(stored("Maximize"), QStringLiteral("1"));
    // Colours are stored as decimal text: 0x0000FF is 255 and 0x00FFFF is 65535.
    QCOMPARE(stored("ColorDigit"), QStringLiteral("255"));
    QCOMPARE(stored("ColorBack"), QStringLiteral("65535"));
    const CountdownChecks back = settings.readChecks();
    QCOMPARE(back.repeat, true);
    QCOMPARE(back.stayOnTop, false);
    QCOMPARE(back.showHours, false);
    QCOMPARE(back.transparent, true);
    QCOMPARE(back.showButtons, false);
    QCOMPARE(back.showBorder, false);
    QCOMPARE(back.maximize, true);
    QCOMPARE(back.digitColour, TColor(0x0000FF));
    QCOMPARE(back.backColour, TColor(0x00FFFF));
    QVERIFY(env.boxes().log().isEmpty());
}

void tst_CountdownSettings::storedColours_data()
{
    // The stored side is text, so that rows can hold what is no number at all.
    QTest::addColumn<QString>("digit");
    QTest::addColumn<QString>("back");
    QTest::addColumn<TColor>("usedDigit");
    QTest::addColumn<TColor>("usedBack");
    // The two are equal, so the digits become lime, and the background becomes 1 instead of 0.
    QTest::newRow("both 0") << "0"
                            << "0" << TColor(0x00FF00) << TColor(1);
    QTest::newRow("equal") << "255"
                           << "255" << TColor(0x00FF00) << TColor(1);
    QTest::newRow("black background") << "255"
                                      << "0" << TColor(255) << TColor(1);
    // Text that is not a decimal number gives the default, and the prefix 0x does not make "0x80"
    // readable.
    QTest::newRow("garbage") << "lime"
                             << "0x80" << TColor(0x00FF00) << TColor(0x800000);
    // Taken as 32 bits these are 0xFFFFFFFF and 0xFF000000. Both have the top byte set, so neither
    // counts as a colour and the defaults are used.
    QTest::newRow("negative") << "-1"
                              << "-16777216" << TColor(0x00FF00) << TColor(0x800000);
    // Blanks around a number do not spoil it.
    QTest::newRow("blanks around") << " 255 "
                                   << " 65280" << TColor(255) << TColor(65280);
}

void tst_CountdownSettings::storedColours()
{
    QFETCH(QString, digit);
    QFETCH(QString, back);
    QFETCH(TColor, usedDigit);
    QFETCH(TColor, usedBack);
    TestEnvironment env;
    store("ColorDigit", digit);
    store("ColorBack", back);
    const CountdownChecks checks = CountdownSettings().readChecks();
    QCOMPARE(checks.digitColour, usedDigit);
    QCOMPARE(checks.backColour, usedBack);
}

void tst_CountdownSettings::firstRunProposesFanfareOnce()
{
    TestEnvironment env;
    CountdownSettings settings;
    const CountdownStartValues first = settings.readStartValues();
    QCOMPARE(first.hours, 0);
    QCOMPARE(first.minutes, 5);
    QCOMPARE(first.seconds, 0);
    QCOMPARE(first.mediaFile, QStringLiteral("fanfare.wav"));
    QCOMPARE(first.message, QString());
    // Unlike reading the checks, reading the start values writes: the marker records that the
    // proposal has been made.
    QCOMPARE(stored("Virgin"), QStringLiteral("Nope"));
    // Nothing was saved in between, so it is the marker alone that keeps the second reading from
    // proposing the file again.
    QCOMPARE(settings.readStartValues().mediaFile, QString());
}

void tst_CountdownSettings::storedMediaIsNotReplaced()
{
    TestEnvironment env;
    store("Media", QStringLiteral("/music/bell.mp3"));
    QCOMPARE(CountdownSettings().readStartValues().mediaFile, QStringLiteral("/music/bell.mp3"));
    // With a media file already stored there is no proposal, and the marker stays unwritten.
    QCOMPARE(stored("Virgin"), QStringLiteral("<absent>"));
}

void tst_CountdownSettings::startValuesAreStored()
{
    TestEnvironment env;
    CountdownSettings settings;
    QVERIFY(settings.saveStartValues(
        {1, 2, 3, QStringLiteral("/tmp/Müsik/ça va.wav"), QStringLiteral("Tea is ready")}));
    QCOMPARE(stored("FirstTime"), QStringLiteral("first"));
    // Saving sets the marker as well, even when no start values were read before, so a later
    // reading makes no proposal.
    QCOMPARE(stored("Virgin"), QStringLiteral("Nope"));
    QCOMPARE(stored("HH"), QStringLiteral("1"));
    QCOMPARE(stored("MM"), QStringLiteral("2"));
    QCOMPARE(stored("SS"), QStringLiteral("3"));
    QCOMPARE(stored("Media"), QStringLiteral("/tmp/Müsik/ça va.wav"));
    QCOMPARE(stored("Message"), QStringLiteral("Tea is ready"));
    const CountdownStartValues back = settings.readStartValues();
    QCOMPARE(back.mediaFile, QStringLiteral("/tmp/Müsik/ça va.wav"));
    QCOMPARE(back.message, QStringLiteral("Tea is ready"));
}

void tst_CountdownSettings::failedSaveSaysSoOnce()
{
    TestEnvironment env;
    breakSettingsFile();
    CountdownSettings settings;
    // The caller learns of the failure from the result, and the user from the message.
    QVERIFY(!settings.saveChecks(CountdownChecks{}));
    QVERIFY(!settings.saveStartValues(CountdownStartValues{}));
    const QString message = QStringLiteral(
        "Error: Clepsa is attempting to save your settings in the registry under the key "
        "HKEY_CURRENT_USER\\Software\\Quillmere Corporation\\Clepsa.  Perhaps an anti-virus "
        "program is disallowing legitimate use of the windows registry?");
    // Each failed save shows the message one time: two calls, two entries. The comparison is
    // exact, so the two blanks before "Perhaps" count.
    QCOMPARE(env.boxes().log(), (QStringList{message, message}));
}

QTEST_GUILESS_MAIN(tst_CountdownSettings)
#include "tst_CountdownSettings.moc"
