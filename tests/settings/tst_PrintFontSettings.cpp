/*
 * Checks that the print font survives saving and reading, and under which keys its parts are
 * stored. Each test and each data row gets its own test folders, so ReadFontSettings() starts from
 * the defaults until SaveFontSettings() has run.
 */
#include "settings/PrintFontSettings.h"

#include "platform/SettingsStore.h"
#include "support/ScopedTestFolders.h"

#include <QFile>
#include <QtTest>

#include <optional>

#include <memory>

using FontSpec = OptionValues::FontSpec;

class tst_PrintFontSettings final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // emplace() builds new folders before every row as well, so no row can pass on a font that an
    // earlier one saved.
    void init() { m_folders.emplace(); }
    void cleanup() { m_folders.reset(); }

    void defaults();
    void roundTrip_data();
    void roundTrip();
    void storedForm();

private:
    std::optional<ScopedTestFolders> m_folders;
};

void tst_PrintFontSettings::defaults()
{
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments. The next check shows that reading alone creates no settings file.
    QCOMPARE(ReadFontSettings(), (FontSpec{QStringLiteral("Arial"), 10}));
    QVERIFY(!QFile::exists(SettingsStore::filePath()));
}

void tst_PrintFontSettings::roundTrip_data()
{
    QTest::addColumn<FontSpec>("font");

    QTest::newRow("defaults") << FontSpec{QStringLiteral("Arial"), 10};
    QTest::newRow("every style") << FontSpec{
        QStringLiteral("Courier New"), 12, true, true, true, true};
    QTest::newRow("each flag alone")
        << FontSpec{QStringLiteral("DejaVu Sans"), 9, false, true, false, false};
    QTest::newRow("strike-out alone")
        << FontSpec{QStringLiteral("Liberation Serif"), 24, false, false, false, true};
}

void tst_PrintFontSettings::roundTrip()
{
    QFETCH(FontSpec, font);
    QVERIFY(SaveFontSettings(font));
    QCOMPARE(ReadFontSettings(), font);
}

// A round trip cannot notice two keys swapped in both reading and writing, so this test looks at
// the keys themselves. The flags true, false, true, false must arrive as 1, 0, 1, 0 for bold,
// italic, underline and strike-out.
void tst_PrintFontSettings::storedForm()
{
    QVERIFY(SaveFontSettings({QStringLiteral("Courier New"), 14, true, false, true, false}));
    const SettingsStore store;
    const QString options = QStringLiteral("Options");
    QCOMPARE(store.ReadString(options, QStringLiteral("PrintFontName"), {}),
             QStringLiteral("Courier New"));
    QCOMPARE(store.ReadString(options, QStringLiteral("PrintFontSize"), {}), QStringLiteral("14"));
    QCOMPARE(store.ReadString(options, QStringLiteral("PrintFontBold"), {}), QStringLiteral("1"));
    QCOMPARE(store.ReadString(options, QStringLiteral("PrintFontItalic"), {}), QStringLiteral("0"));
    QCOMPARE(store.ReadString(options, QStringLiteral("PrintFontUnder"), {}), QStringLiteral("1"));
    QCOMPARE(store.ReadString(options, QStringLiteral("PrintFontStrike"), {}), QStringLiteral("0"));
}

QTEST_GUILESS_MAIN(tst_PrintFontSettings)
#include "tst_PrintFontSettings.moc"
