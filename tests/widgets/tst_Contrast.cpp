/*
 * Checks the contrast calculation on known colour pairs, then the function that adjusts a colour
 * until it is readable, and finally widgets that draw text. The widget tests render a heading or a
 * calendar into an image and search its pixels, so they judge what is really painted and not just
 * the colour that was set. Dark theme cases need a changed colour, while a pair that is already
 * readable must come through untouched.
 */
#include "widgets/Contrast.h"
#include "widgets/MonthCalendar.h"
#include "widgets/ShadowLabel.h"

#include <QApplication>
#include <QImage>
#include <QPalette>
#include <QTest>

namespace {

// A dark theme: light text on dark windows and buttons.
QPalette darkPalette()
{
    // Setting a role without naming a group covers the active, inactive and disabled groups, so a
    // widget grabbed without being shown or focused gets the same colours.
    QPalette pal;
    const QColor window(0x2b, 0x2b, 0x2b);
    const QColor text(0xe8, 0xe8, 0xe8);
    for (auto role : {QPalette::Window, QPalette::Button, QPalette::Base, QPalette::AlternateBase})
        pal.setColor(role, window);
    for (auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        pal.setColor(role, text);
    // The factors are percentages of the window's brightness 43: about 65 for Light, 52 for Mid
    // and 29 for Dark, which keeps the usual order of shades around the window colour.
    pal.setColor(QPalette::Light, window.lighter(150));
    pal.setColor(QPalette::Mid, window.lighter(120));
    pal.setColor(QPalette::Dark, window.darker(150));
    return pal;
}

// The best contrast any painted pixel of the area has with the background: the core of the
// text's strokes, where antialiasing leaves the pen's own colour.
double bestTextContrast(const QImage& image, const QRect& area, const QColor& background)
{
    // Starts at 1.0, the ratio of a colour with itself, so an empty area returns 1.0. The area is
    // in image pixels and must lie inside the image; its right and bottom edges are included.
    double best = 1.0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            best = std::max(best, Contrast::ratio(QColor(image.pixel(x, y)), background));
    return best;
}

} // namespace

class tst_Contrast final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void ratios_data();
    void ratios();
    void readableKeepsOrAdjusts_data();
    void readableKeepsOrAdjusts();
    void headingOnDarkWindow_data();
    void headingOnDarkWindow();
    void headingOnLightWindowUnchanged();
    void calendarDayOnFixedBackground();
};

void tst_Contrast::ratios_data()
{
    QTest::addColumn<QColor>("a");
    QTest::addColumn<QColor>("b");
    QTest::addColumn<double>("expected");
    QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
    QTest::newRow("same colour") << QColor(Qt::red) << QColor(Qt::red) << 1.0;
    // The ratio is (lighter + 0.05) / (darker + 0.05) on relative luminance. White is 1 and red
    // 0.2126, so 1.05 / 0.2626 gives 3.998.
    QTest::newRow("white on red") << QColor(Qt::white) << QColor(Qt::red) << 3.998;
    QTest::newRow("blue on white") << QColor(Qt::blue) << QColor(Qt::white) << 8.592;
}

void tst_Contrast::ratios()
{
    QFETCH(QColor, a);
    QFETCH(QColor, b);
    QFETCH(double, expected);
    QVERIFY2(qAbs(Contrast::ratio(a, b) - expected) < 0.01,
             qPrintable(QString::number(Contrast::ratio(a, b))));
    // The order of the arguments must not matter, so callers need not know which colour is the
    // lighter one.
    QCOMPARE(Contrast::ratio(a, b), Contrast::ratio(b, a));
}

void tst_Contrast::readableKeepsOrAdjusts_data()
{
    QTest::addColumn<QColor>("color");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<bool>("kept");
    QTest::newRow("black on light yellow") << QColor(Qt::black) << QColor(248, 252, 201) << true;
    QTest::newRow("light text on light yellow")
        << QColor(0xe8, 0xe8, 0xe8) << QColor(248, 252, 201) << false;
    // Blue on this grey has a ratio of only about 1.65 and navy about 1.13, so both must be
    // changed.
    QTest::newRow("blue on dark grey") << QColor(Qt::blue) << QColor(0x2b, 0x2b, 0x2b) << false;
    QTest::newRow("navy on dark grey") << QColor(Qt::darkBlue) << QColor(0x2b, 0x2b, 0x2b) << false;
    // Two bright colours: the ratio is about 0.857 / 0.765 = 1.12, so here it is the text's
    // lightness that works against it.
    QTest::newRow("light text on lime") << QColor(0xe8, 0xe8, 0xe8) << QColor(Qt::green) << false;
}

void tst_Contrast::readableKeepsOrAdjusts()
{
    QFETCH(QColor, color);
    QFETCH(QColor, background);
    QFETCH(bool, kept);
    const QColor shown = Contrast::readable(color, background);
    // Checks both directions: a readable colour must come back identical, and an unreadable one
    // must differ. The minimum ratio then has to hold in either case.
    QCOMPARE(shown == color, kept);
    QVERIFY(Contrast::ratio(shown, background) >= Contrast::MinimumRatio);
    // A blue heading stays blue, only lighter.
    if (color == QColor(Qt::blue))
        QVERIFY(shown.blue() > shown.red() && shown.blue() > shown.green());
}

void tst_Contrast::headingOnDarkWindow_data()
{
    QTest::addColumn<QColor>("color");
    QTest::newRow("blue") << QColor(Qt::blue);
    QTest::newRow("navy") << QColor(Qt::darkBlue);
}

void tst_Contrast::headingOnDarkWindow()
{
    QFETCH(QColor, color);
    ShadowLabel label;
    label.setPalette(darkPalette());
    label.setAutoFillBackground(true);
    // Large bold strokes are wide enough to have solid pixels inside. Thin text could consist of
    // blended edge pixels only, which would lower the measured contrast.
    QFont font = label.font();
    font.setPointSize(24);
    font.setBold(true);
    label.setFont(font);
    // Without a shadow the heading's own strokes are what gets measured, not a shadow pixel that
    // happens to stand out.
    label.setShadowDepth(0);
    // Set after the palette and left unadjusted by the test, so the label itself has to lighten
    // the colour when it paints.
    label.setTextColor(color);
    label.setText(QStringLiteral("Monday"));
    label.resize(300, 60);
    // Grabbing renders the widget without showing it, so no window has to appear.
    const QImage image = label.grab().toImage();
    const QColor background = darkPalette().color(QPalette::Window);
    QVERIFY(bestTextContrast(image, image.rect(), background) >= Contrast::MinimumRatio);
}

// The counterpart to the dark window: red on white has a ratio of 3.998 in the table above, and
// the label is expected to leave that pair alone.
void tst_Contrast::headingOnLightWindowUnchanged()
{
    ShadowLabel label;
    QPalette light;
    light.setColor(QPalette::Window, Qt::white);
    label.setPalette(light);
    label.setAutoFillBackground(true);
    QFont font = label.font();
    font.setPointSize(24);
    font.setBold(true);
    label.setFont(font);
    label.setShadowDepth(0);
    label.setTextColor(Qt::red);
    label.setText(QStringLiteral("PAST"));
    label.resize(300, 60);
    const QImage image = label.grab().toImage();
    // The red heading keeps its red: some pixel is pure red.
    bool red = false;
    // Both loops stop at the first exact match. Blended edge pixels never equal pure red, so a
    // single hit means that the pen colour was kept.
    for (int y = 0; y < image.height() && !red; ++y)
        for (int x = 0; x < image.width() && !red; ++x)
            red = QColor(image.pixel(x, y)) == QColor(Qt::red);
    QVERIFY(red);
}

void tst_Contrast::calendarDayOnFixedBackground()
{
    // The current month's light green behind days in the theme's light text.
    MonthCalendar cal;
    cal.setPalette(darkPalette());
    // Labels, weekday headings and bevels are turned off to leave fewer pixels that could score in
    // place of a day number.
    cal.setLabelsVisible(false);
    cal.setWeekdayHeadingsVisible(false);
    cal.setCellBevels(false);
    QFont font = cal.font();
    font.setPointSize(20);
    font.setBold(true);
    cal.setCalendarFont(font);
    const QColor green(0xc0, 0xff, 0xc0);
    // The theme's light text on this green has a ratio of only about 1.07, so the day cannot pass
    // unless the calendar adjusts the text to the background it was given.
    cal.setBackgroundColor(green);
    cal.setDate(QDate(2024, 5, 1));
    // Gives 356 by 246 pixels, room for seven columns of about 50 and six rows of about 40. It
    // comes before the grab and cellRect so that both use the same size.
    cal.resize(7 * 50 + 6, 6 * 40 + 6);
    const QImage image = cal.grab().toImage();
    const QRect day = cal.cellRect(QDate(2024, 5, 15));
    // An empty rectangle would score 1.0 and look like a contrast failure, so a day without a cell
    // is reported here first.
    QVERIFY(!day.isEmpty());
    // Two pixels are cut from each side to keep the cell's border out of the search, since a dark
    // line there could pass for readable text.
    QVERIFY(bestTextContrast(image, day.adjusted(2, 2, -2, -2), green) >= Contrast::MinimumRatio);
}

QTEST_MAIN(tst_Contrast)
#include "tst_Contrast.moc"
