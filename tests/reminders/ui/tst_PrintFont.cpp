/*
 * Checks the conversion between the stored font description and QFont in both directions. One test
 * goes the whole way through the settings file, from saving to reading back; the others convert in
 * memory only. The settings location comes from XDG_CONFIG_HOME, which has to be set before the
 * first read.
 */
#include "reminders/PrintFontSettings.h"
#include "reminders/ui/PrintFont.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using FontSpec = OptionValues::FontSpec;

class tst_PrintFont final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void storedFontBecomesQFont();
    void conversion_data();
    void conversion();
    void unusableSizePrintsAtDefault();
};

void tst_PrintFont::storedFontBecomesQFont()
{
    QTemporaryDir config;
    // Set before any settings call, so that the user's own settings are neither read nor
    // overwritten and the first read finds nothing stored.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    const QFont fresh = AssignFontSettings(ReadFontSettings());
    QCOMPARE(fresh.family(), QStringLiteral("Arial"));
    QCOMPARE(fresh.pointSize(), 10);
    QVERIFY(!fresh.bold() && !fresh.italic() && !fresh.underline() && !fresh.strikeOut());

    // The weight -1 leaves QFont's default weight, so only italic is set, and the checks below can
    // tell it from bold.
    QVERIFY(SaveFontSettings(printFontSpec(QFont(QStringLiteral("Courier New"), 12, -1, true))));
    const QFont chosen = AssignFontSettings(ReadFontSettings());
    QCOMPARE(chosen.family(), QStringLiteral("Courier New"));
    QCOMPARE(chosen.pointSize(), 12);
    QVERIFY(chosen.italic() && !chosen.bold());
    // The folder is deleted when this test returns, so the variable must not go on pointing to it.
    qunsetenv("XDG_CONFIG_HOME");
}

void tst_PrintFont::conversion_data()
{
    QTest::addColumn<FontSpec>("spec");
    QTest::newRow("plain") << FontSpec{QStringLiteral("Arial"), 10};
    // The four flags are bold, italic, underline and strike-out, in that order. The two rows set
    // opposite pairs, so swapped neighbours would show.
    QTest::newRow("bold underline")
        << FontSpec{QStringLiteral("Times New Roman"), 14, true, false, true, false};
    QTest::newRow("italic strike-out")
        << FontSpec{QStringLiteral("DejaVu Sans"), 8, false, true, false, true};
}

void tst_PrintFont::conversion()
{
    QFETCH(FontSpec, spec);
    const QFont font = AssignFontSettings(spec);
    // QFont::family() returns the family asked for, not the one matched, so the fonts need not be
    // installed.
    QCOMPARE(font.family(), spec.name);
    QCOMPARE(font.pointSize(), spec.size);
    QCOMPARE(font.bold(), spec.bold);
    QCOMPARE(font.italic(), spec.italic);
    QCOMPARE(font.underline(), spec.underline);
    QCOMPARE(font.strikeOut(), spec.strikeOut);
    QCOMPARE(printFontSpec(font), spec);
}

void tst_PrintFont::unusableSizePrintsAtDefault()
{
    // QFont takes only point sizes above zero, so 0 and -3 are replaced by 10, the size a fresh
    // store gives.
    QCOMPARE(AssignFontSettings({QStringLiteral("Arial"), 0}).pointSize(), 10);
    QCOMPARE(AssignFontSettings({QStringLiteral("Arial"), -3}).pointSize(), 10);
}

QTEST_MAIN(tst_PrintFont)
#include "tst_PrintFont.moc"
