/*
 * Checks the path from a stored font record to the QFont used for printing, and back. One test
 * goes through the settings file; the others convert a FontSpec in memory and compare field by
 * field.
 */
#include "settings/PrintFontSettings.h"
#include "settings/ui/PrintFont.h"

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
    // Has to be set before the first read, so that the read finds no stored font and yields the
    // default, Arial at 10 points.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    const QFont fresh = AssignFontSettings(ReadFontSettings());
    QCOMPARE(fresh.family(), QStringLiteral("Arial"));
    QCOMPARE(fresh.pointSize(), 10);
    QVERIFY(!fresh.bold() && !fresh.italic() && !fresh.underline() && !fresh.strikeOut());

    // A weight of -1 means normal to QFont and the last argument is italic, so the font read back
    // must be italic and not bold.
    QVERIFY(SaveFontSettings(printFontSpec(QFont(QStringLiteral("Courier New"), 12, -1, true))));
    const QFont chosen = AssignFontSettings(ReadFontSettings());
    QCOMPARE(chosen.family(), QStringLiteral("Courier New"));
    QCOMPARE(chosen.pointSize(), 12);
    QVERIFY(chosen.italic() && !chosen.bold());
    qunsetenv("XDG_CONFIG_HOME");
}

void tst_PrintFont::conversion_data()
{
    QTest::addColumn<FontSpec>("stored");
    // The four style flags are left out here and follow in the order bold, italic, underline,
    // strike-out in the rows below.
    QTest::newRow("plain") << FontSpec{QStringLiteral("Arial"), 10};
    QTest::newRow("bold underline")
        << FontSpec{QStringLiteral("Times New Roman"), 14, true, false, true, false};
    QTest::newRow("italic strike-out")
        << FontSpec{QStringLiteral("DejaVu Sans"), 8, false, true, false, true};
}

void tst_PrintFont::conversion()
{
    QFETCH(FontSpec, stored);
    const QFont font = AssignFontSettings(stored);
    QCOMPARE(font.family(), stored.name);
    QCOMPARE(font.pointSize(), stored.size);
    QCOMPARE(font.bold(), stored.bold);
    QCOMPARE(font.italic(), stored.italic);
    QCOMPARE(font.underline(), stored.underline);
    QCOMPARE(font.strikeOut(), stored.strikeOut);
    // The way back must give an equal record, otherwise saving an unchanged font would alter it.
    QCOMPARE(printFontSpec(font), stored);
}

void tst_PrintFont::unusableSizePrintsAtDefault()
{
    // QFont takes no point size of zero or less, so the conversion has to supply 10 itself.
    QCOMPARE(AssignFontSettings({QStringLiteral("Arial"), 0}).pointSize(), 10);
    QCOMPARE(AssignFontSettings({QStringLiteral("Arial"), -3}).pointSize(), 10);
}

QTEST_MAIN(tst_PrintFont)
#include "tst_PrintFont.moc"
