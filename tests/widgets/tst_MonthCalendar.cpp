/*
 * Checks a month grid widget through its public calls and through events sent to it: which day
 * lies under a pixel, what a click, drop or key causes, which signals follow, what is painted and
 * what a screen reader is told. Each test builds its own calendar, so no selection or setting of
 * one calendar carries over to the next. Many tests fix the cell size with makePlain() and aim at
 * cells with centre(), then compare return values, signal spies or pixels of a grabbed image. The
 * two repaint tests also wait for the window to be exposed and let pending events run, because
 * paint events arrive through the event loop.
 */
#include "widgets/MonthCalendar.h"

#include "platform/LocaleFormats.h"

#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QMimeData>
#include <QPaintEvent>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

namespace {

// A calendar whose grid fills the inside of its bevel exactly: cells of 30 x 20 pixels from
// (3, 3), labels and headings hidden.
constexpr int CellW = 30;
constexpr int CellH = 20;

void makePlain(MonthCalendar& cal)
{
    cal.setLabelsVisible(false);
    cal.setWeekdayHeadingsVisible(false);
    // The 6 is the bevel, 3 pixels on either side, which gives 216 x 126. Without a remainder to
    // share out, all cells have the same size, and centre() depends on that.
    cal.resize(7 * CellW + 6, 6 * CellH + 6);
}

// Valid only after makePlain(); row and column count from 0. centre(2, 4) is (138, 53). With May
// 2024 shown in a Sunday week the cell's day is 28 April plus row * 7 + column days, here 18 days
// later: 16 May.
QPoint centre(int row, int column)
{
    return QPoint(3 + column * CellW + CellW / 2, 3 + row * CellH + CellH / 2);
}

// Records the keys that reach it.
class KeySink final : public QWidget
{
public:
    QList<int> keys;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // QTest::keyClick() with the Ctrl modifier also sends a press of the Ctrl key itself.
        // Dropping it leaves one entry for each key under test.
        if (event->key() != Qt::Key_Control)
            keys << event->key();
    }
};

// Sends the double-click event alone, without the presses and releases that surround it in real
// use, so a test can count what this one event causes. sendEvent() returns after the widget has
// handled it.
void sendDoubleClick(QWidget* widget, const QPoint& pos)
{
    QMouseEvent event(QEvent::MouseButtonDblClick, pos, widget->mapToGlobal(pos), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// Drags the data over the point and drops it there; true when the drop was accepted.
bool dragAndDrop(QWidget* widget, const QPoint& pos, const QMimeData* data)
{
    QDragEnterEvent enter(pos, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &enter);
    // A widget that refuses the drag when it enters gets no move and no drop, as in a real drag.
    // Whether the move was accepted is not looked at; only the answer to the drop counts from here
    // on.
    if (!enter.isAccepted())
        return false;
    QDragMoveEvent move(pos, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
    QDropEvent drop(QPointF(pos), Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &drop);
    return drop.isAccepted();
}

// Collects the region that paint events of a widget cover.
class PaintRecorder final : public QObject
{
public:
    // Create the recorder only after the window is exposed and pending events are processed,
    // otherwise the first full paint counts as part of the change under test.
    explicit PaintRecorder(QWidget* widget) { widget->installEventFilter(this); }
    QRegion painted;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent*>(event)->region();
        // False lets the event go on to the widget, which still paints itself.
        return false;
    }
};

} // namespace

// Qt Test runs the private slots in the order of their declaration. A slot ending in _data fills
// the table for the slot of the same name, which then runs once for each row.
class tst_MonthCalendar final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void dateAtCellCentres_data();
    void dateAtCellCentres();
    void labelsAndHeadingsTakeTheTop();
    void setDateSignals();
    void clickOnOwnMonthDay();
    void clickOnNeighbouringDayMovesMonth();
    void doubleClickAfterMonthMove();
    void colorizerAskedForOwnMonthDaysOnly();
    void cellColours_data();
    void cellColours();
    void bevelRaisedAndLowered();
    void repaintsWhatTheChangeTouches_data();
    void repaintsWhatTheChangeTouches();
    void recolourKeepsThePaintedColours();
    void drops_data();
    void drops();
    void navigationKeysReachParent_data();
    void navigationKeysReachParent();
    void screenReaderReadsDays();
};

void tst_MonthCalendar::initTestCase()
{
    // QSignalSpy keeps signal arguments as QVariant, so the pointer type that taskDropped carries
    // has to be known to the meta-type system before drops() spies on it and reads it back.
    qRegisterMetaType<const QMimeData*>();
}

void tst_MonthCalendar::dateAtCellCentres_data()
{
    QTest::addColumn<int>("firstDay");
    QTest::addColumn<bool>("neighbours");
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<QDate>("expected");

    const int sun = Qt::Sunday;
    const int mon = Qt::Monday;
    // May 2024 starts on a Wednesday.
    QTest::newRow("first cell, Sunday week") << sun << true << centre(0, 0) << QDate(2024, 4, 28);
    // With Monday first the whole grid shifts by one column: the first cell moves from 28 to 29
    // April, and the 1st from column 3 to column 2.
    QTest::newRow("first cell, Monday week") << mon << true << centre(0, 0) << QDate(2024, 4, 29);
    QTest::newRow("the 1st, Sunday week") << sun << true << centre(0, 3) << QDate(2024, 5, 1);
    QTest::newRow("the 1st, Monday week") << mon << true << centre(0, 2) << QDate(2024, 5, 1);
    QTest::newRow("middle") << sun << true << centre(2, 4) << QDate(2024, 5, 16);
    QTest::newRow("last cell") << sun << true << centre(5, 6) << QDate(2024, 6, 8);
    QTest::newRow("grid's first pixel") << sun << true << QPoint(3, 3) << QDate(2024, 4, 28);
    QTest::newRow("second column's first pixel")
        << sun << true << QPoint(3 + CellW, 3) << QDate(2024, 4, 29);
    // The cells cover x from 3 to 212 and y from 3 to 122, so this is (212, 122), the last pixel
    // that still belongs to a day. The row for the right of the grid uses x = 214, which is
    // already bevel.
    QTest::newRow("grid's last pixel")
        << sun << true << QPoint(2 + 7 * CellW, 2 + 6 * CellH) << QDate(2024, 6, 8);
    QTest::newRow("on the bevel") << sun << true << QPoint(1, 1) << QDate();
    QTest::newRow("right of the grid") << sun << true << QPoint(4 + 7 * CellW, 30) << QDate();
    // A hidden neighbouring day gives an invalid date, just like a point outside the grid. The
    // cells of the shown month keep their places, as the next row checks.
    QTest::newRow("hidden neighbouring day") << sun << false << centre(0, 0) << QDate();
    QTest::newRow("own day, neighbours hidden")
        << sun << false << centre(0, 3) << QDate(2024, 5, 1);
}

void tst_MonthCalendar::dateAtCellCentres()
{
    QFETCH(int, firstDay);
    QFETCH(bool, neighbours);
    QFETCH(QPoint, pos);
    QFETCH(QDate, expected);

    MonthCalendar cal;
    makePlain(cal);
    cal.setDate(QDate(2024, 5, 14));
    cal.setFirstDayOfWeek(Qt::DayOfWeek(firstDay));
    cal.setNeighbourDaysVisible(neighbours);
    QCOMPARE(cal.dateAt(pos), expected);
    // The way back must agree: the rectangle reported for the day contains the point that led to
    // it. Rows that expect no day have no rectangle to check.
    if (expected.isValid())
        QVERIFY(cal.cellRect(expected).contains(pos));
}

void tst_MonthCalendar::labelsAndHeadingsTakeTheTop()
{
    MonthCalendar cal;
    cal.resize(300, 220);
    cal.setDate(QDate(2024, 5, 14));
    // Inside the bevel the grid is 294 pixels wide, so a column takes 42 and x = 150 lies in
    // column 3. That is 1 May in a week starting on Sunday, which this test takes as the default.
    // The point shows a day only once both the labels and the headings are gone.
    const QPoint nearTop(150, 5);
    QVERIFY(!cal.dateAt(nearTop).isValid());
    cal.setLabelsVisible(false);
    QVERIFY(!cal.dateAt(nearTop).isValid());
    cal.setWeekdayHeadingsVisible(false);
    QCOMPARE(cal.dateAt(nearTop), QDate(2024, 5, 1));
    // With both shown, the six rows still reach the bottom.
    cal.setLabelsVisible(true);
    cal.setWeekdayHeadingsVisible(true);
    // (296, 216) is the last pixel inside the 3 pixel bevel of a 300 x 220 widget, so it must
    // belong to the last cell even while the top is taken.
    QCOMPARE(cal.dateAt(QPoint(296, 216)), QDate(2024, 6, 8));
    QVERIFY(cal.cellRect(QDate(2024, 4, 28)).top() > 30);
}

void tst_MonthCalendar::setDateSignals()
{
    MonthCalendar cal;
    cal.setDate(QDate(2024, 5, 14));
    // The spies are attached after the first setDate(), so the counts below start at zero for a
    // calendar that already shows May 2024.
    QSignalSpy dates(&cal, &MonthCalendar::dateChanged);
    QSignalSpy months(&cal, &MonthCalendar::monthChanged);

    cal.setDate(QDate(2024, 5, 20));
    QCOMPARE(dates.count(), 1);
    QCOMPARE(dates.at(0).at(0).toDate(), QDate(2024, 5, 20));
    QCOMPARE(months.count(), 0);

    // Neither the date already selected nor an invalid one emits anything, and the invalid one
    // leaves the selection as it was.
    cal.setDate(QDate(2024, 5, 20));
    cal.setDate(QDate());
    QCOMPARE(dates.count(), 1);
    QCOMPARE(cal.date(), QDate(2024, 5, 20));

    // Same month number of another year is another month.
    cal.setDate(QDate(2025, 5, 20));
    QCOMPARE(months.count(), 1);
    QCOMPARE(months.at(0).at(0).toInt(), 2025);
    QCOMPARE(months.at(0).at(1).toInt(), 5);
    QCOMPARE(dates.count(), 2);
}

void tst_MonthCalendar::clickOnOwnMonthDay()
{
    MonthCalendar cal;
    makePlain(cal);
    cal.setDate(QDate(2024, 5, 14));
    cal.show();
    QSignalSpy dates(&cal, &MonthCalendar::dateChanged);
    QSignalSpy months(&cal, &MonthCalendar::monthChanged);
    QSignalSpy clicks(&cal, &MonthCalendar::clicked);
    QSignalSpy doubles(&cal, &MonthCalendar::doubleClicked);

    // Row 3, column 1 is 22 days after 28 April, which is 20 May. The month stays the same, so
    // only dateChanged and clicked are expected.
    QTest::mouseClick(&cal, Qt::LeftButton, Qt::NoModifier, centre(3, 1));
    QCOMPARE(cal.date(), QDate(2024, 5, 20));
    QCOMPARE(dates.count(), 1);
    QCOMPARE(dates.at(0).at(0).toDate(), QDate(2024, 5, 20));
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(clicks.at(0).at(0).toDate(), QDate(2024, 5, 20));
    QCOMPARE(months.count(), 0);

    // A click on the selected day reports the click but no date change.
    QTest::mouseClick(&cal, Qt::LeftButton, Qt::NoModifier, centre(3, 1));
    QCOMPARE(clicks.count(), 2);
    QCOMPARE(dates.count(), 1);
    sendDoubleClick(&cal, centre(3, 1));
    QCOMPARE(doubles.count(), 1);
    QCOMPARE(doubles.at(0).at(0).toDate(), QDate(2024, 5, 20));

    // Other buttons and clicks outside the cells change nothing.
    QTest::mouseClick(&cal, Qt::RightButton, Qt::NoModifier, centre(0, 4));
    QTest::mouseClick(&cal, Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
    QCOMPARE(cal.date(), QDate(2024, 5, 20));
    QCOMPARE(clicks.count(), 2);
}

void tst_MonthCalendar::clickOnNeighbouringDayMovesMonth()
{
    MonthCalendar cal;
    makePlain(cal);
    cal.setDate(QDate(2024, 5, 14));
    cal.show();
    // One log shared by three signals records their order, which separate spies could not show.
    // Receivers of dateChanged and clicked can rely on monthChanged having come first.
    QStringList log;
    connect(&cal, &MonthCalendar::monthChanged, this,
            [&](int y, int m) { log << QStringLiteral("month %1-%2").arg(y).arg(m); });
    connect(&cal, &MonthCalendar::dateChanged, this,
            [&](const QDate& d) { log << QStringLiteral("date ") + d.toString(Qt::ISODate); });
    connect(&cal, &MonthCalendar::clicked, this,
            [&](const QDate& d) { log << QStringLiteral("click ") + d.toString(Qt::ISODate); });

    QTest::mouseClick(&cal, Qt::LeftButton, Qt::NoModifier, centre(5, 6));
    QCOMPARE(cal.date(), QDate(2024, 6, 8));
    QCOMPARE(log, QStringList({QStringLiteral("month 2024-6"), QStringLiteral("date 2024-06-08"),
                               QStringLiteral("click 2024-06-08")}));
    // The grid now shows June, which starts on a Saturday.
    QCOMPARE(cal.dateAt(centre(0, 6)), QDate(2024, 6, 1));

    // With the neighbouring days hidden, their cells do not react.
    cal.setNeighbourDaysVisible(false);
    log.clear();
    // In the June grid this cell stands for 26 May. With neighbours hidden it must give no signal
    // at all, not even clicked.
    QTest::mouseClick(&cal, Qt::LeftButton, Qt::NoModifier, centre(0, 0));
    QVERIFY(log.isEmpty());
}

void tst_MonthCalendar::doubleClickAfterMonthMove()
{
    MonthCalendar cal;
    makePlain(cal);
    cal.setDate(QDate(2024, 5, 14));
    cal.show();
    QSignalSpy doubles(&cal, &MonthCalendar::doubleClicked);
    QSignalSpy clicks(&cal, &MonthCalendar::clicked);

    // The first click moves to April; the second half of the double click lands on the cell
    // that now shows another day, but means the day first clicked.
    QTest::mouseClick(&cal, Qt::LeftButton, Qt::NoModifier, centre(0, 0));
    QCOMPARE(cal.date(), QDate(2024, 4, 28));
    // April 2024 starts on a Monday, so after the move the first cell shows 31 March. Taking the
    // day under the pointer now would report 31 March and move the month a second time.
    sendDoubleClick(&cal, centre(0, 0));
    QCOMPARE(doubles.count(), 1);
    QCOMPARE(doubles.at(0).at(0).toDate(), QDate(2024, 4, 28));
    QCOMPARE(cal.date(), QDate(2024, 4, 28));
    // The double click adds no second clicked signal.
    QCOMPARE(clicks.count(), 1);
}

void tst_MonthCalendar::colorizerAskedForOwnMonthDaysOnly()
{
    MonthCalendar cal;
    cal.resize(300, 220);
    cal.setDate(QDate(2024, 2, 10));
    QList<QDate> asked;
    cal.setCellColorizer([&](const QDate& date) {
        // The grid has 42 cells, and February 2024 fills 29 of them. A day may be asked for more
        // than once while painting, so the list is sorted and stripped of repeats before it is
        // counted.
        asked << date;
        return MonthCalendar::CellColors{};
    });
    cal.grab();
    std::sort(asked.begin(), asked.end());
    asked.erase(std::unique(asked.begin(), asked.end()), asked.end());
    QCOMPARE(asked.size(), 29);
    QCOMPARE(asked.first(), QDate(2024, 2, 1));
    QCOMPARE(asked.last(), QDate(2024, 2, 29));
}

void tst_MonthCalendar::cellColours_data()
{
    QTest::addColumn<QDate>("selected");
    QTest::addColumn<bool>("selectionOverCells");
    QTest::addColumn<QDate>("probe");
    QTest::addColumn<QColor>("expected");
    QTest::addColumn<QColor>("expectedText");

    // These colours repeat the ones cellColours() hands to the calendar and its colorizer, so a
    // change here has to be made there too.
    const QColor marked(200, 40, 40);
    const QColor markedText(0, 255, 0);
    const QColor selectionText(255, 255, 0);
    const QColor plainText = QApplication::palette().color(QPalette::WindowText);
    const QColor selection(10, 20, 160);
    const QColor background(250, 240, 200);
    const QDate markedDay(2024, 5, 20);
    const QDate plainDay(2024, 5, 14);
    // The colorizer marks the 20th only.
    QTest::newRow("marked day") << plainDay << true << markedDay << marked << markedText;
    QTest::newRow("unmarked day takes the calendar background")
        << plainDay << true << QDate(2024, 5, 21) << background << plainText;
    QTest::newRow("selected unmarked day")
        << plainDay << true << plainDay << selection << selectionText;
    QTest::newRow("selected unmarked day, selection under cell colours")
        << plainDay << false << plainDay << selection << selectionText;
    // Only a day that is both selected and marked depends on the flag: with true the selection
    // colours win, with false the colorizer's. A selected day without colours of its own shows the
    // selection either way.
    QTest::newRow("selected marked day")
        << markedDay << true << markedDay << selection << selectionText;
    QTest::newRow("selected marked day, selection under cell colours")
        << markedDay << false << markedDay << marked << markedText;
}

void tst_MonthCalendar::cellColours()
{
    QFETCH(QDate, selected);
    QFETCH(bool, selectionOverCells);
    QFETCH(QDate, probe);
    QFETCH(QColor, expected);
    QFETCH(QColor, expectedText);

    MonthCalendar cal;
    cal.resize(300, 220);
    cal.setCellBevels(false);
    // The search below needs a pixel of exactly the text colour. Smoothed edges blend with the
    // fill and do not match, so the strokes must be thick enough to have fully covered pixels.
    QFont big = cal.dayFont();
    big.setPointSize(14);
    cal.setDayFont(big);
    cal.setBackgroundColor(QColor(250, 240, 200));
    cal.setDate(selected);
    cal.setSelectionColors(QColor(10, 20, 160), QColor(255, 255, 0), selectionOverCells);
    cal.setCellColorizer([](const QDate& date) {
        MonthCalendar::CellColors colors;
        if (date.day() == 20) {
            colors.defaultLook = false;
            colors.background = QColor(200, 40, 40);
            colors.text = QColor(0, 255, 0);
        }
        return colors;
    });

    const QImage image = cal.grab().toImage();
    const QRect cell = cal.cellRect(probe);
    QVERIFY(!cell.isEmpty());
    // A corner of the cell lies clear of the day number.
    QCOMPARE(image.pixel(cell.left() + 3, cell.top() + 3), expected.rgb());

    // The day number is drawn in the text colour that goes with the fill.
    bool found = false;
    for (int y = cell.top(); y <= cell.bottom() && !found; ++y)
        for (int x = cell.left(); x <= cell.right() && !found; ++x)
            found = image.pixel(x, y) == expectedText.rgb();
    QVERIFY(found);
}

void tst_MonthCalendar::bevelRaisedAndLowered()
{
    MonthCalendar cal;
    cal.resize(200, 160);
    const QPalette& pal = cal.palette();
    cal.setRaised(true);
    QImage image = cal.grab().toImage();
    // Opposite corners stand for the two edge pairs: raised has the light edge at the top left and
    // the dark one at the bottom right, lowered swaps them.
    QCOMPARE(image.pixel(0, 0), pal.color(QPalette::Light).rgb());
    QCOMPARE(image.pixel(199, 159), pal.color(QPalette::Dark).rgb());
    cal.setRaised(false);
    image = cal.grab().toImage();
    QCOMPARE(image.pixel(0, 0), pal.color(QPalette::Dark).rgb());
    QCOMPARE(image.pixel(199, 159), pal.color(QPalette::Light).rgb());
}

void tst_MonthCalendar::repaintsWhatTheChangeTouches_data()
{
    QTest::addColumn<QDate>("to");
    QTest::addColumn<bool>("whole");

    // Shown first: 14 May 2024.
    QTest::newRow("a day of the same month") << QDate(2024, 5, 29) << false;
    QTest::newRow("the next day") << QDate(2024, 5, 15) << false;
    QTest::newRow("another month") << QDate(2024, 6, 14) << true;
    QTest::newRow("the same month of another year") << QDate(2025, 5, 14) << true;
}

void tst_MonthCalendar::repaintsWhatTheChangeTouches()
{
    QFETCH(QDate, to);
    QFETCH(bool, whole);

    MonthCalendar cal;
    makePlain(cal);
    const QDate from(2024, 5, 14);
    cal.setDate(from);
    cal.show();
    QVERIFY(QTest::qWaitForWindowExposed(&cal));
    QCoreApplication::processEvents();
    PaintRecorder recorder(&cal);
    cal.setDate(to);
    // A move within the month leaves the grid in place, so only the old and the new cell may be
    // painted. From 14 to 15 May these are neighbours and join to one area of 60 x 20 pixels at
    // (63, 43). Any extra pixel fails the comparison.
    const QRegion expected =
        whole ? QRegion(cal.rect()) : QRegion(cal.cellRect(from)) + QRegion(cal.cellRect(to));
    QTRY_COMPARE(recorder.painted, expected);
}

void tst_MonthCalendar::recolourKeepsThePaintedColours()
{
    MonthCalendar cal;
    makePlain(cal);
    cal.setDate(QDate(2024, 5, 14));
    QColor marked(200, 40, 40);
    // The colour is captured by reference, so assigning to it later changes the colorizer's answer
    // without the calendar being told. recolour() is what makes it ask again.
    cal.setCellColorizer([&marked](const QDate& date) {
        MonthCalendar::CellColors colors;
        if (date.day() == 20) {
            colors.defaultLook = false;
            colors.background = marked;
        }
        return colors;
    });
    cal.show();
    QVERIFY(QTest::qWaitForWindowExposed(&cal));
    QCoreApplication::processEvents();
    PaintRecorder recorder(&cal);

    // Nothing changed: nothing is painted.
    cal.recolour();
    QCoreApplication::processEvents();
    QVERIFY(recorder.painted.isEmpty());

    // The 20th changes colour: its cell alone is painted, in the new colour.
    marked = QColor(20, 160, 40);
    cal.recolour();
    const QRect cell = cal.cellRect(QDate(2024, 5, 20));
    QTRY_COMPARE(recorder.painted, QRegion(cell));
    // grab() paints the whole calendar and so sends paint events of its own. It has to come after
    // the recorded region has been compared.
    QCOMPARE(cal.grab().toImage().pixelColor(cell.topLeft() + QPoint(2, 2)), marked);
}

void tst_MonthCalendar::drops_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("acceptText");
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<QDate>("expected");

    const QString taskRow = QString(MonthCalendar::TaskRowMimeType);
    const QString text = QStringLiteral("text/plain");
    QTest::newRow("task row on a day") << taskRow << false << centre(4, 2) << QDate(2024, 5, 28);
    QTest::newRow("task row on a neighbouring day")
        << taskRow << false << centre(5, 0) << QDate(2024, 6, 2);
    // The point lies on the left bevel beside the third row. It does not matter whether the
    // calendar refuses at the enter or at the drop, since dragAndDrop() returns false for both.
    QTest::newRow("task row on the bevel") << taskRow << false << QPoint(1, 60) << QDate();
    QTest::newRow("other data refused") << text << false << centre(4, 2) << QDate();
    QTest::newRow("other data let in by a filter")
        << text << true << centre(1, 1) << QDate(2024, 5, 6);
}

void tst_MonthCalendar::drops()
{
    QFETCH(QString, format);
    QFETCH(bool, acceptText);
    QFETCH(QPoint, pos);
    QFETCH(QDate, expected);

    MonthCalendar cal;
    makePlain(cal);
    cal.setDate(QDate(2024, 5, 14));
    // Without a filter only the calendar's own task row format gets in. The filter here decides by
    // content instead and admits plain text.
    if (acceptText)
        cal.setDropFilter([](const QMimeData* data) { return data->hasText(); });
    QSignalSpy dropped(&cal, &MonthCalendar::taskDropped);
    QMimeData data;
    data.setData(format, QByteArray("row"));

    QCOMPARE(dragAndDrop(&cal, pos, &data), expected.isValid());
    QCOMPARE(dropped.count(), expected.isValid() ? 1 : 0);
    if (expected.isValid()) {
        QCOMPARE(dropped.at(0).at(0).toDate(), expected);
        // The signal passes on the very object that was dropped, so the receiver can read the
        // row's data from it.
        QCOMPARE(dropped.at(0).at(1).value<const QMimeData*>(), &data);
    }
    // A drop does not move the selection by itself: the owner decides.
    QCOMPARE(cal.date(), QDate(2024, 5, 14));
}

void tst_MonthCalendar::navigationKeysReachParent_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");

    QTest::newRow("Left") << int(Qt::Key_Left) << int(Qt::NoModifier);
    QTest::newRow("Right") << int(Qt::Key_Right) << int(Qt::NoModifier);
    QTest::newRow("Up") << int(Qt::Key_Up) << int(Qt::NoModifier);
    QTest::newRow("Down") << int(Qt::Key_Down) << int(Qt::NoModifier);
    QTest::newRow("PageUp") << int(Qt::Key_PageUp) << int(Qt::NoModifier);
    QTest::newRow("Ctrl+PageDown") << int(Qt::Key_PageDown) << int(Qt::ControlModifier);
    QTest::newRow("Ctrl+Home") << int(Qt::Key_Home) << int(Qt::ControlModifier);
}

void tst_MonthCalendar::navigationKeysReachParent()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);

    KeySink parent;
    // The parent owns the calendar and deletes it. Qt offers a key event that a widget ignores to
    // its parent, and this is how the key gets to the sink.
    auto* cal = new MonthCalendar(&parent);
    cal->setDate(QDate(2024, 5, 14));
    QSignalSpy dates(cal, &MonthCalendar::dateChanged);
    QTest::keyClick(cal, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(parent.keys, QList<int>({key}));
    // The key must not also move the selection, or it would act twice once the parent handles it.
    QCOMPARE(dates.count(), 0);
}

void tst_MonthCalendar::screenReaderReadsDays()
{
    LocaleFormats formats;
    // The expected cell names below follow this format: dddd gives Thursday, d gives 16 and mmmm
    // gives May.
    formats.longDateFormat = QStringLiteral("dddd, d mmmm yyyy");
    LocaleFormats::setCurrent(formats);
    MonthCalendar cal;
    makePlain(cal);
    cal.setNeighbourDaysVisible(false);
    cal.setDate(QDate(2024, 5, 16));
    cal.setDayDescriber([](const QDate& date) {
        return date.day() == 16 ? QStringLiteral("2 tasks; Ascension") : QStringLiteral("no tasks");
    });
    cal.show();
    QVERIFY(QTest::qWaitForWindowExposed(&cal));

    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(&cal);
    QVERIFY(table);
    QCOMPARE(table->role(), QAccessible::Table);
    QCOMPARE(table->text(QAccessible::Name), QStringLiteral("May 2024"));
    // Hidden neighbouring days count as well, so a child's index is always row * 7 + column.
    QCOMPARE(table->childCount(), 42);

    // The 16th of May 2024 (a Thursday) sits in row 2, column 4 of a Sunday week.
    QAccessibleInterface* day = table->child(2 * 7 + 4);
    QVERIFY(day);
    QCOMPARE(day->role(), QAccessible::Cell);
    QCOMPARE(day->text(QAccessible::Name),
             QStringLiteral("Thursday, 16 May 2024, 2 tasks; Ascension"));
    QVERIFY(day->state().selected);
    QCOMPARE(table->indexOfChild(day), 2 * 7 + 4);
    // With no separate cursor in the grid, the selected day is the child reported as having the
    // focus. The checks compare pointers, so each route to a day has to give the same interface
    // object.
    QCOMPARE(table->focusChild(), day);
    QCOMPARE(day->parent(), table);
    QCOMPARE(table->childAt(cal.mapToGlobal(centre(2, 4)).x(), cal.mapToGlobal(centre(2, 4)).y()),
             day);
    // Screen readers work in screen coordinates. The cell starts at (123, 43) in the calendar and
    // is mapped from there.
    QCOMPARE(day->rect(),
             QRect(cal.mapToGlobal(QPoint(3 + 4 * CellW, 3 + 2 * CellH)), QSize(CellW, CellH)));

    QAccessibleInterface* other = table->child(2 * 7 + 5);
    QCOMPARE(other->text(QAccessible::Name), QStringLiteral("Friday, 17 May 2024, no tasks"));
    QVERIFY(!other->state().selected);
    // A hidden day of April is there but invisible.
    QVERIFY(table->child(0)->state().invisible);
    QVERIFY(!day->state().invisible);

    // The same two interface objects are asked again, so their state must follow the calendar and
    // not be kept from the time they were created.
    cal.setDate(QDate(2024, 5, 17));
    QVERIFY(other->state().selected);
    QVERIFY(!day->state().selected);
}

// The class with Q_OBJECT is declared in this source file, so the generated moc code has to be
// included below it.
QTEST_MAIN(tst_MonthCalendar)
#include "tst_MonthCalendar.moc"
