// The countdown's rules: the command line, the segment size table, the display texts, the
// colour rules, snapping to the screen's edges and where a media file is found.
#include "countdown/CountdownArguments.h"
#include "countdown/CountdownOptions.h"
#include "countdown/CountdownRules.h"
#include "platform/LocaleFormats.h"
#include "support/TestEnvironment.h"

#include <QtTest>

using Kind = CountdownArguments::Kind;

// Checks the static functions of CountdownRules and CountdownArguments::parse, for the most part
// from tables. Qt Test runs each slot once for every row that the slot of the same name ending in
// _data has added, and QFETCH picks a row's values by column name and type, so names and types
// must agree between the two. A row streams its values in the order of the addColumn calls. The
// media file test has no table; it needs real files and makes them inside a TestEnvironment.
class tst_CountdownRules final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void commandLine_data();
    void commandLine();
    void segmentSize_data();
    void segmentSize();
    void displayText_data();
    void displayText();
    void timeOfDayDropsAmPm_data();
    void timeOfDayDropsAmPm();
    void storedColours_data();
    void storedColours();
    void snapToEdges_data();
    void snapToEdges();
    void mediaFileIsFoundHereOrInTheProgramFolder();
};

void tst_CountdownRules::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<bool>("hasTime");
    QTest::addColumn<int>("hours");
    QTest::addColumn<int>("minutes");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("mediaFile");
    QTest::addColumn<bool>("refused");

    // No arguments and one number both lead to the dialog; hasTime tells them apart, so that
    // 0:00:00 is not taken for a time that was given.
    QTest::newRow("none") << QStringList{} << Kind::Dialog << false << 0 << 0 << 0 << "" << false;
    QTest::newRow("three") << QStringList{"1", "2", "3"} << Kind::Direct << true << 1 << 2 << 3
                           << "" << false;
    // The quote characters are part of the argument here, as a shell may hand them over, and must
    // be gone from the parsed name. The blank inside the path stays.
    QTest::newRow("ten minutes, quoted file")
        << QStringList{"0", "10", "0", "\"C:\\My Music\\ring.wav\""} << Kind::Direct << true << 0
        << 10 << 0 << "C:\\My Music\\ring.wav" << false;
    // Quotes go wherever they stand, not just at the two ends: a"b"c.mp3 becomes abc.mp3.
    QTest::newRow("quotes inside the name")
        << QStringList{"0", "0", "5", "a\"b\"c.mp3"} << Kind::Direct << true << 0 << 0 << 5
        << "abc.mp3" << false;
    QTest::newRow("spaces and letters beyond ASCII")
        << QStringList{"0", "0", "5", "/tmp/Müsik Ströme/ça.wav"} << Kind::Direct << true << 0 << 0
        << 5 << "/tmp/Müsik Ströme/ça.wav" << false;
    QTest::newRow("a fifth argument is ignored")
        << QStringList{"0", "0", "5", "a.wav", "b.wav"} << Kind::Direct << true << 0 << 0 << 5
        << "a.wav" << false;
    QTest::newRow("largest") << QStringList{"23", "59", "59"} << Kind::Direct << true << 23 << 59
                             << 59 << "" << false;
    // Numbers are decimal whatever zeros lead them, so 007 is 7 seconds.
    QTest::newRow("leading zeros")
        << QStringList{"00", "05", "007"} << Kind::Direct << true << 0 << 5 << 7 << "" << false;
    // From here to the empty argument, one bad number among three refuses the whole time: kind
    // falls back to Dialog, hasTime is false and no part of the time is kept.
    QTest::newRow("out of range") << QStringList{"25", "61", "61"} << Kind::Dialog << false << 0
                                  << 0 << 0 << "" << true;
    // 24 is the first hour beyond the range, while 0 and 0 are valid, so this row fails on the
    // hours alone.
    QTest::newRow("24 hours") << QStringList{"24", "0", "0"} << Kind::Dialog << false << 0 << 0 << 0
                              << "" << true;
    QTest::newRow("negative") << QStringList{"0", "-1", "0"} << Kind::Dialog << false << 0 << 0 << 0
                              << "" << true;
    // QString::toInt would take "+1" as 1, so the parser needs a stricter check than a successful
    // conversion.
    QTest::newRow("plus sign") << QStringList{"+1", "0", "0"} << Kind::Dialog << false << 0 << 0
                               << 0 << "" << true;
    QTest::newRow("not a number") << QStringList{"ten", "0", "0"} << Kind::Dialog << false << 0 << 0
                                  << 0 << "" << true;
    QTest::newRow("hexadecimal") << QStringList{"0x1", "0", "0"} << Kind::Dialog << false << 0 << 0
                                 << 0 << "" << true;
    QTest::newRow("decimal point")
        << QStringList{"0", "1.5", "0"} << Kind::Dialog << false << 0 << 0 << 0 << "" << true;
    // This number does not fit in 64 bits either; it must be refused, not wrapped round to some
    // value in range.
    QTest::newRow("huge") << QStringList{"0", "0", "99999999999999999999"} << Kind::Dialog << false
                          << 0 << 0 << 0 << "" << true;
    // The third argument, 5, is valid, yet seconds is expected to be 0: good numbers beside a bad
    // one are dropped too.
    QTest::newRow("empty") << QStringList{"", "0", "5"} << Kind::Dialog << false << 0 << 0 << 0
                           << "" << true;
    // With fewer than three numbers the countdown does not start directly. The numbers fill hours
    // first, then minutes, and the missing ones count as 0, so "2" means 2:00:00.
    QTest::newRow("one number fills the dialog")
        << QStringList{"2"} << Kind::Dialog << true << 2 << 0 << 0 << "" << false;
    QTest::newRow("two numbers, the third counts 0")
        << QStringList{"0", "7"} << Kind::Dialog << true << 0 << 7 << 0 << "" << false;
    QTest::newRow("two numbers, one bad")
        << QStringList{"0", "x"} << Kind::Dialog << false << 0 << 0 << 0 << "" << true;
}

void tst_CountdownRules::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(Kind, kind);
    QFETCH(bool, hasTime);
    QFETCH(int, hours);
    QFETCH(int, minutes);
    QFETCH(int, seconds);
    QFETCH(QString, mediaFile);
    QFETCH(bool, refused);
    const CountdownArguments parsed = CountdownArguments::parse(arguments);
    QCOMPARE(parsed.kind, kind);
    QCOMPARE(parsed.hasTime, hasTime);
    QCOMPARE(parsed.hours, hours);
    QCOMPARE(parsed.minutes, minutes);
    QCOMPARE(parsed.seconds, seconds);
    QCOMPARE(parsed.mediaFile, mediaFile);
    QCOMPARE(!parsed.error.isEmpty(), refused);
    // A refusal has to quote the numbers as they were typed, for example "25 61 61". mid(0, 3)
    // leaves a media file out and stops at the end of a shorter list, so the row with two
    // arguments looks for "0 x".
    if (refused)
        QVERIFY(parsed.error.contains(arguments.mid(0, 3).join(QLatin1Char(' '))));
}

void tst_CountdownRules::segmentSize_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("size");
    // The rows stand in pairs at the two ends of each width range. A limit belongs to the range
    // above it: 99 gives 2 and 100 gives 4.
    QTest::newRow("0") << 0 << 2;
    QTest::newRow("99") << 99 << 2;
    QTest::newRow("100") << 100 << 4;
    QTest::newRow("199") << 199 << 4;
    QTest::newRow("200") << 200 << 6;
    QTest::newRow("299") << 299 << 6;
    QTest::newRow("300") << 300 << 8;
    QTest::newRow("499") << 499 << 8;
    QTest::newRow("500") << 500 << 12;
    QTest::newRow("899") << 899 << 12;
    QTest::newRow("900") << 900 << 24;
    // Beyond 900 the size no longer grows, however wide the display.
    QTest::newRow("4000") << 4000 << 24;
}

void tst_CountdownRules::segmentSize()
{
    QFETCH(int, width);
    QFETCH(int, size);
    QCOMPARE(CountdownRules::segmentSize(width), size);
}

void tst_CountdownRules::displayText_data()
{
    QTest::addColumn<int>("seconds");
    QTest::addColumn<bool>("showHours");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("digits");
    // 3723 is 1 x 3600 + 2 x 60 + 3. The digit count includes the colons, so "01:02:03" counts as
    // 8.
    QTest::newRow("with hours") << 3723 << true << "01:02:03" << 8;
    QTest::newRow("without hours") << 83 << false << "01:23" << 5;
    QTest::newRow("zero") << 0 << true << "00:00:00" << 8;
    // A negative rest is held at zero, so no minus sign can widen the text beyond its 5 places.
    QTest::newRow("below zero shows zero") << -5 << false << "00:00" << 5;
}

void tst_CountdownRules::displayText()
{
    QFETCH(int, seconds);
    QFETCH(bool, showHours);
    QFETCH(QString, text);
    QFETCH(int, digits);
    QCOMPARE(CountdownRules::displayText(seconds, showHours), text);
    QCOMPARE(CountdownRules::digitCount(showHours), digits);
}

void tst_CountdownRules::timeOfDayDropsAmPm_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("text");
    QTest::newRow("24 hours") << "hh:nn:ss" << QTime(14, 5, 9) << "14:05:09";
    // The marker still selects the 12-hour clock, so 14 becomes 2, but neither the marker nor the
    // blank before it is left in the text.
    QTest::newRow("PM after") << "h:nn:ss AMPM" << QTime(14, 5, 9) << "2:05:09";
    QTest::newRow("AM after") << "h:nn:ss AMPM" << QTime(9, 5, 9) << "9:05:09";
    // With the marker in front, the blank after it stays, so the expected text begins with a
    // blank.
    QTest::newRow("AM before") << "AMPM h:nn:ss" << QTime(9, 5, 9) << " 9:05:09";
}

void tst_CountdownRules::timeOfDayDropsAmPm()
{
    QFETCH(QString, format);
    QFETCH(QTime, time);
    QFETCH(QString, text);
    LocaleFormats formats;
    formats.longTimeFormat = format;
    // The formats have no date part, so the date is only filler for QDateTime.
    QCOMPARE(CountdownRules::timeOfDayText(QDateTime(QDate(2007, 1, 1), time), formats), text);
}

void tst_CountdownRules::storedColours_data()
{
    QTest::addColumn<TColor>("digit");
    QTest::addColumn<TColor>("back");
    QTest::addColumn<TColor>("usedDigit");
    QTest::addColumn<TColor>("usedBack");
    const TColor lime = CountdownOpt::Lime;
    const TColor navy = CountdownOpt::Navy;
    QTest::newRow("defaults") << lime << navy << lime << navy;
    // Equal colours would make the digits invisible. The digits then turn lime and the background
    // turns 1, the nearest value to black that is not 0.
    QTest::newRow("both black") << TColor(0) << TColor(0) << lime << TColor(1);
    QTest::newRow("equal") << TColor(0x123456) << TColor(0x123456) << lime << TColor(1);
    QTest::newRow("black background")
        << TColor(0xFFFFFF) << TColor(0) << TColor(0xFFFFFF) << TColor(1);
    // Only the background is kept from being 0; black digits on another background are left as
    // they are.
    QTest::newRow("black digits") << TColor(0) << navy << TColor(0) << navy;
    // A value with bits set above the lower 24 is no colour, and the default of that side alone
    // takes its place.
    QTest::newRow("no colour digits") << TColor(0xFF000000) << navy << lime << navy;
    QTest::newRow("no colour background")
        << TColor(0x0000FF) << TColor(0x80000000) << TColor(0xFF) << navy;
    // Shows the order of the steps: 0xFFFFFFFF is first replaced by navy, 0x800000, which then
    // equals the digits, so the rule for equal colours applies as well. Comparing before replacing
    // would leave navy on navy.
    QTest::newRow("no colour, then equal")
        << TColor(0x800000) << TColor(0xFFFFFFFF) << lime << TColor(1);
}

void tst_CountdownRules::storedColours()
{
    QFETCH(TColor, digit);
    QFETCH(TColor, back);
    QFETCH(TColor, usedDigit);
    QFETCH(TColor, usedBack);
    const CountdownRules::Colours colours = CountdownRules::storedColours(digit, back);
    QCOMPARE(colours.digit, usedDigit);
    QCOMPARE(colours.back, usedBack);
    QCOMPARE(CountdownRules::nonBlack(0), TColor(1));
    QCOMPARE(CountdownRules::nonBlack(0x10), TColor(0x10));
}

void tst_CountdownRules::snapToEdges_data()
{
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QPoint>("snapped");
    // A work area of 1280 x 770 below a 30-pixel panel.
    QTest::newRow("far from every edge") << QRect(300, 300, 200, 100) << QPoint(300, 300);
    // The snapping distance is 20 pixels inclusive; the next row, at 21, stays where it is.
    QTest::newRow("20 from the left") << QRect(20, 300, 200, 100) << QPoint(0, 300);
    QTest::newRow("21 from the left") << QRect(21, 300, 200, 100) << QPoint(21, 300);
    // A frame partly outside the area is pulled back in, 15 pixels here.
    QTest::newRow("past the left") << QRect(-15, 300, 200, 100) << QPoint(0, 300);
    QTest::newRow("near the top") << QRect(300, 40, 200, 100) << QPoint(300, 30);
    // The area ends at x = 1280, so a frame 200 wide rests at 1080; at 1070 its end is 10 pixels
    // short. QRect::right() is one less than x + width, so mixing the two would miss by a pixel.
    QTest::newRow("near the right") << QRect(1070, 300, 200, 100) << QPoint(1080, 300);
    // Both directions snap independently. The area ends at y = 30 + 770 = 800, and 800 - 100 gives
    // 700.
    QTest::newRow("near the bottom right") << QRect(1075, 685, 200, 100) << QPoint(1080, 700);
}

void tst_CountdownRules::snapToEdges()
{
    QFETCH(QRect, frame);
    QFETCH(QPoint, snapped);
    QCOMPARE(CountdownRules::snapToEdges(frame, QRect(0, 30, 1280, 770)), snapped);
}

void tst_CountdownRules::mediaFileIsFoundHereOrInTheProgramFolder()
{
    TestEnvironment env;
    // The file lies in the environment's own home folder, and the bare name below has to lead to
    // it.
    QFile beside(env.homeFile(QStringLiteral("fanfare.wav")));
    QVERIFY(beside.open(QIODevice::WriteOnly));
    // An empty file is enough, since only its presence counts here.
    beside.close();
    QCOMPARE(CountdownRules::existingMediaPath(QStringLiteral("fanfare.wav")),
             QFileInfo(beside).absoluteFilePath());
    QCOMPARE(CountdownRules::existingMediaPath(beside.fileName()),
             QFileInfo(beside).absoluteFilePath());
    // An empty string is the answer for "not found", so callers can test for it without looking at
    // the disk again.
    QCOMPARE(CountdownRules::existingMediaPath(QStringLiteral("missing.wav")), QString());
    QCOMPARE(CountdownRules::existingMediaPath(QString()), QString());
    // A folder is no media file.
    QCOMPARE(CountdownRules::existingMediaPath(env.homePath()), QString());
}

// QTEST_GUILESS_MAIN sets up a QCoreApplication, so no display is needed. The moc file has to be
// included below because the Q_OBJECT class is defined in a .cpp file; without it the meta-object
// is missing when linking.
QTEST_GUILESS_MAIN(tst_CountdownRules)
#include "tst_CountdownRules.moc"
