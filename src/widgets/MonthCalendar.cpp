/*
 * Draws one month as a grid of day cells under an optional title and weekday row, and turns mouse
 * presses and drops into dates. The selected date also decides which month is shown, so setDate()
 * moves both. One layout calculation serves painting, hit testing and partial repaints, which
 * keeps the drawn and the clicked cells the same. Cell colours come from a callback during
 * painting and are remembered by cell index (row * columns + column), so recolour() can later
 * repaint just the cells that changed. Keys are left to the owner.
 */
#include "widgets/MonthCalendar.h"

#include "platform/Clock.h"
#include "platform/DateTimeFormat.h"
#include "platform/LocaleFormats.h"
#include "store/CalendarMath.h"
#include "widgets/Contrast.h"
#include "widgets/MonthCalendarAccessible.h"

#include <QAccessible>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

namespace {

using CalendarMath::GridColumns;
using CalendarMath::GridRows;

// Halfway between two colours: the text of the neighbouring months' days.
QColor blend(const QColor& a, const QColor& b)
{
    return QColor((a.red() + b.red()) / 2, (a.green() + b.green()) / 2, (a.blue() + b.blue()) / 2);
}

// A frame one pixel wide: topLeft on the top and left edges, bottomRight on the others.
void drawFrame(QPainter& painter, const QRect& r, const QColor& topLeft, const QColor& bottomRight)
{
    if (r.width() < 2 || r.height() < 2)
        return;
    // The top and left edges stop one pixel short, so the top right and bottom left corners take
    // the bottomRight colour.
    painter.fillRect(QRect(r.left(), r.top(), r.width() - 1, 1), topLeft);
    painter.fillRect(QRect(r.left(), r.top(), 1, r.height() - 1), topLeft);
    painter.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), bottomRight);
    painter.fillRect(QRect(r.right(), r.top(), 1, r.height()), bottomRight);
}

QString monthName(int month, bool longName)
{
    const LocaleFormats& formats = LocaleFormats::current();
    const QStringList& names = longName ? formats.longMonthNames : formats.shortMonthNames;
    // A list without an entry for the month falls back to its number: month 3 shows as "3".
    return names.value(month - 1, QString::number(month));
}

} // namespace

MonthCalendar::MonthCalendar(QWidget* parent) : QWidget(parent), m_date(Clock::today())
{
    installMonthCalendarAccessibility();
    // Qt does not clear the background before painting with this attribute, so paintEvent() has to
    // fill the whole widget itself: the bevel covers the edge and a plain fill the inside.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    setMouseTracking(true);
    m_selBackground = palette().color(QPalette::Highlight);
    m_selText = palette().color(QPalette::HighlightedText);
    setCalendarFont(font());
    // Until setDropFilter() replaces it, only drags that carry a task row are taken.
    m_dropFilter = [](const QMimeData* data) {
        return data && data->hasFormat(QString(TaskRowMimeType));
    };
}

void MonthCalendar::setDate(const QDate& date)
{
    // Setting the same date again emits nothing, so a slot of dateChanged() may hand the date back
    // without starting a loop.
    if (!date.isValid() || date == m_date)
        return;
    const bool monthMoved = date.year() != m_date.year() || date.month() != m_date.month();
    if (monthMoved) {
        m_date = date;
        // In another month each cell index stands for a different day, so colours remembered by
        // index no longer apply.
        forgetCellColors();
        update();
    } else {
        // Within the month only the cells of the old and the new selected day change.
        update(cellRect(m_date));
        // The old day's cell has to be marked for repaint before this line, while m_date still
        // names it.
        m_date = date;
        update(cellRect(m_date));
    }
    if (QAccessible::isActive()) {
        // The selected cell is the calendar's focus for assistive tools.
        const int index = CalendarMath::cellIndexOf(date, date.year(), date.month(), m_firstDay);
        // The child number is the cell index in the grid, not the day of the month.
        QAccessibleEvent event(this, QAccessible::Focus);
        event.setChild(index);
        QAccessible::updateAccessibility(&event);
    }
    // The signals come last, when the date is stored and the repaint is scheduled, so slots see
    // the new state. A move to another month reports the month first and then the date.
    if (monthMoved)
        Q_EMIT monthChanged(date.year(), date.month());
    Q_EMIT dateChanged(date);
}

QString MonthCalendar::accessibleDayText(const QDate& date) const
{
    if (!date.isValid())
        return {};
    QString text = FormatDate(QStringLiteral("dddddd"), date);
    const QString more = m_describer ? m_describer(date) : QString();
    if (!more.isEmpty())
        text += QStringLiteral(", ") + more;
    return text;
}

void MonthCalendar::setFirstDayOfWeek(Qt::DayOfWeek day)
{
    // Only Sunday and Monday can start a week here; another day, such as Saturday, counts as
    // Monday.
    const Qt::DayOfWeek first = day == Qt::Sunday ? Qt::Sunday : Qt::Monday;
    if (first == m_firstDay)
        return;
    m_firstDay = first;
    forgetCellColors();
    update();
}

void MonthCalendar::setCellColorizer(CellColorizer colorizer)
{
    m_colorizer = std::move(colorizer);
    forgetCellColors();
    update();
}

void MonthCalendar::forgetCellColors()
{
    // The stored colours stay in place but no longer count as known, so the next recolour()
    // repaints the month's cells without comparing them.
    m_paintedKnown.fill(false);
}

// Asks the colorizer again for each day of the shown month and schedules a repaint where the
// answer differs from what paintCell() last recorded. Call it when the data behind the colours
// changed; a new colorizer goes through setCellColorizer().
void MonthCalendar::recolour()
{
    const Geometry geo = geometry();
    for (int index = 0; index < GridRows * GridColumns; ++index) {
        const QDate day = CalendarMath::cellDate(m_date.year(), m_date.month(), index / GridColumns,
                                                 index % GridColumns, m_firstDay);
        if (day.year() != m_date.year() || day.month() != m_date.month())
            continue;
        // A cell whose colours are not known has nothing to compare with and is repainted in any
        // case.
        if (m_paintedKnown[index]) {
            const CellColors now = m_colorizer ? m_colorizer(day) : CellColors{};
            const CellColors& was = m_paintedColors[index];
            if (now.defaultLook == was.defaultLook && now.text == was.text &&
                now.background == was.background)
                continue;
        }
        update(cellRectAt(geo, index / GridColumns, index % GridColumns));
    }
}

// With overCellColors the selection colours also cover a day that has colours of its own; without
// it such a day keeps them when selected.
void MonthCalendar::setSelectionColors(const QColor& background, const QColor& text,
                                       bool overCellColors)
{
    if (background == m_selBackground && text == m_selText &&
        overCellColors == m_selectionOverCells)
        return;
    m_selBackground = background;
    m_selText = text;
    m_selectionOverCells = overCellColors;
    update();
}

void MonthCalendar::setRaised(bool raised)
{
    if (raised == m_raised)
        return;
    m_raised = raised;
    update();
}

void MonthCalendar::setBackgroundColor(const QColor& color)
{
    if (color == m_background)
        return;
    m_background = color;
    update();
}

void MonthCalendar::setHeaderBackgroundColor(const QColor& color)
{
    if (color == m_headerBackground)
        return;
    m_headerBackground = color;
    update();
}

QColor MonthCalendar::backgroundColor() const
{
    // An invalid colour means "follow the theme", so passing QColor() to setBackgroundColor()
    // undoes a fixed background.
    return m_background.isValid() ? m_background : palette().color(QPalette::Button);
}

QColor MonthCalendar::headerBackgroundColor() const
{
    // The headings fall back to the calendar's background first and through it to the theme.
    return m_headerBackground.isValid() ? m_headerBackground : backgroundColor();
}

void MonthCalendar::setCalendarFont(const QFont& font)
{
    // This replaces all three fonts, so a separate day, header or label font must be set after it.
    m_dayFont = font;
    m_headerFont = font;
    m_labelFont = font;
    m_labelFont.setBold(true);
    updateGeometry();
    update();
}

void MonthCalendar::setDayFont(const QFont& font)
{
    m_dayFont = font;
    updateGeometry();
    update();
}

void MonthCalendar::setHeaderFont(const QFont& font)
{
    m_headerFont = font;
    updateGeometry();
    update();
}

void MonthCalendar::setLabelFont(const QFont& font)
{
    m_labelFont = font;
    updateGeometry();
    update();
}

void MonthCalendar::setDayFontPointSize(int points)
{
    // A font sized in pixels reports -1 as its point size, so it never equals the wanted size and
    // the change goes through.
    if (points <= 0 || points == m_dayFont.pointSize())
        return;
    m_dayFont.setPointSize(points);
    updateGeometry();
    update();
}

void MonthCalendar::setLabelFontPointSize(int points)
{
    if (points <= 0 || points == m_labelFont.pointSize())
        return;
    m_labelFont.setPointSize(points);
    updateGeometry();
    update();
}

void MonthCalendar::setRaisedLabels(bool raised)
{
    if (raised == m_raisedLabels)
        return;
    m_raisedLabels = raised;
    update();
}

void MonthCalendar::setCellBevels(bool on)
{
    if (on == m_cellBevels)
        return;
    m_cellBevels = on;
    update();
}

void MonthCalendar::setLabelsVisible(bool visible)
{
    if (visible == m_labelsVisible)
        return;
    m_labelsVisible = visible;
    update();
}

void MonthCalendar::setWeekdayHeadingsVisible(bool visible)
{
    if (visible == m_headingsVisible)
        return;
    m_headingsVisible = visible;
    update();
}

void MonthCalendar::setNeighbourDaysVisible(bool visible)
{
    if (visible == m_neighbourDaysVisible)
        return;
    m_neighbourDaysVisible = visible;
    update();
}

void MonthCalendar::setDropFilter(DropFilter filter)
{
    m_dropFilter = std::move(filter);
}

// Stacks title, headings and grid from the top down, with top as the running edge. A hidden band
// keeps its empty default rectangle, which is how paintEvent() knows to skip it.
MonthCalendar::Geometry MonthCalendar::geometry() const
{
    Geometry geo;
    geo.inner = rect().adjusted(BevelWidth, BevelWidth, -BevelWidth, -BevelWidth);
    int top = geo.inner.top();
    // Labels and headings never take more than their share, so the day cells stay usable.
    if (m_labelsVisible) {
        const int wanted = QFontMetrics(m_labelFont).height() + (m_raisedLabels ? 8 : 2);
        // With an inner height of 100 the title gets at most 20 pixels and the headings at most
        // 14, which leaves 66 or more for the days.
        const int height = qMin(wanted, geo.inner.height() / 5);
        geo.title = QRect(geo.inner.left(), top, geo.inner.width(), height);
        top += height;
    }
    if (m_headingsVisible) {
        const int wanted = QFontMetrics(m_headerFont).height() + 3;
        const int height = qMin(wanted, geo.inner.height() / 7);
        geo.headings = QRect(geo.inner.left(), top, geo.inner.width(), height);
        top += height;
    }
    // QRect::bottom() is the last row inside the rectangle, hence the + 1: a bottom of 102 and a
    // top of 37 leave 66 rows.
    geo.grid = QRect(geo.inner.left(), top, geo.inner.width(), geo.inner.bottom() + 1 - top);
    return geo;
}

QRect MonthCalendar::cellRectAt(const Geometry& geo, int row, int column) const
{
    const QRect& g = geo.grid;
    // Multiplying before dividing makes each cell end where the next begins and spreads the
    // leftover pixels. A grid 100 wide with 7 columns has edges at 0, 14, 28, 42, 57, 71, 85 and
    // 100, so some cells are 15 wide and the others 14.
    const int x0 = g.left() + column * g.width() / GridColumns;
    const int x1 = g.left() + (column + 1) * g.width() / GridColumns;
    const int y0 = g.top() + row * g.height() / GridRows;
    const int y1 = g.top() + (row + 1) * g.height() / GridRows;
    return QRect(x0, y0, x1 - x0, y1 - y0);
}

int MonthCalendar::cellIndexAt(const QPoint& pos) const
{
    const Geometry geo = geometry();
    if (!geo.grid.contains(pos))
        return -1;
    // The cells differ in size by a pixel, so the search asks cellRectAt() for each one instead of
    // dividing the position, which could disagree with the painting at the edges.
    for (int row = 0; row < GridRows; ++row) {
        for (int column = 0; column < GridColumns; ++column) {
            if (cellRectAt(geo, row, column).contains(pos))
                return row * GridColumns + column;
        }
    }
    return -1;
}

QDate MonthCalendar::dateAt(const QPoint& pos) const
{
    const int index = cellIndexAt(pos);
    if (index < 0)
        return {};
    const QDate day = CalendarMath::cellDate(m_date.year(), m_date.month(), index / GridColumns,
                                             index % GridColumns, m_firstDay);
    // A hidden neighbour day gives no date, so it can be neither clicked nor dropped on. Comparing
    // the month is enough, since the grid reaches only into the months next to the shown one.
    if (!m_neighbourDaysVisible && day.month() != m_date.month())
        return {};
    return day;
}

QRect MonthCalendar::cellRect(const QDate& date) const
{
    const int index = CalendarMath::cellIndexOf(date, m_date.year(), m_date.month(), m_firstDay);
    // A day that is not on show gives an empty rectangle.
    if (index < 0 || (!m_neighbourDaysVisible && date.month() != m_date.month()))
        return {};
    return cellRectAt(geometry(), index / GridColumns, index % GridColumns);
}

QSize MonthCalendar::sizeHint() const
{
    const QFontMetrics day(m_dayFont);
    const int cellWidth = day.horizontalAdvance(QStringLiteral("00")) + 14;
    const int cellHeight = day.height() + 6;
    int height = GridRows * cellHeight + 2 * BevelWidth;
    if (m_labelsVisible)
        height += QFontMetrics(m_labelFont).height() + (m_raisedLabels ? 8 : 2);
    if (m_headingsVisible)
        height += QFontMetrics(m_headerFont).height() + 3;
    return QSize(GridColumns * cellWidth + 2 * BevelWidth, height);
}

QSize MonthCalendar::minimumSizeHint() const
{
    // Five pixels a cell still shows where the days lie; the owner shrinks the fonts to suit.
    return QSize(GridColumns * 5 + 2 * BevelWidth, GridRows * 5 + 2 * BevelWidth);
}

// Returns the font unchanged if the sample fits, else shrinks it by half a point at a time until
// it does. At about 3 points it gives up, so the result may still be too large for a tiny cell.
// The answers are cached because each paint asks for the same few fonts.
QFont MonthCalendar::fittedFont(const QFont& font, int maxHeight, int maxWidth,
                                const QString& sample) const
{
    for (const FittedFont& known : m_fittedFonts) {
        if (known.maxHeight == maxHeight && known.maxWidth == maxWidth && known.sample == sample &&
            known.font == font)
            return known.fitted;
    }
    QFont fitted = font;
    // A font sized in pixels has no point size; it is measured as it stands first, and if too
    // large it continues from 7.5 points.
    qreal points = fitted.pointSizeF() > 0 ? fitted.pointSizeF() : 8.0;
    for (;;) {
        const QFontMetrics metrics(fitted);
        // A little overhang of the line height is fine: digits do not use the descent.
        const bool fits =
            metrics.height() <= maxHeight + 2 && metrics.horizontalAdvance(sample) <= maxWidth;
        if (fits || points <= 3.0)
            break;
        points -= 0.5;
        fitted.setPointSizeF(points);
    }
    // Sizes change with every drag of a size bar: keep the cache small.
    if (m_fittedFonts.size() > 16)
        m_fittedFonts.clear();
    m_fittedFonts.push_back({font, maxHeight, maxWidth, sample, fitted});
    return fitted;
}

void MonthCalendar::paintEvent(QPaintEvent* event)
{
    // The painter keeps to the dirty region by itself; what lies wholly outside it is not even
    // drawn: a date change within the month repaints two cells.
    const QRegion& dirty = event->region();
    QPainter painter(this);
    const Geometry geo = geometry();
    painter.fillRect(geo.inner, backgroundColor());
    // The bevel is the only thing outside the inner rectangle, so a repaint of cells alone leaves
    // it out.
    if (!dirty.subtracted(geo.inner).isEmpty())
        paintBevel(painter);
    if (!geo.title.isEmpty() && dirty.intersects(geo.title))
        paintTitle(painter, geo.title);
    if (!geo.headings.isEmpty() && dirty.intersects(geo.headings))
        paintHeadings(painter, geo.headings);
    if (!dirty.intersects(geo.grid))
        return;

    // Rounding never makes another cell smaller than the first, so a font that fits this one fits
    // them all.
    const QRect sample = cellRectAt(geo, 0, 0);
    const QFont font =
        fittedFont(m_dayFont, sample.height() - 2, sample.width() - 2, QStringLiteral("00"));
    // paintCell() draws from these prepared numbers, so they must match the font before the first
    // cell is painted.
    prepareDayNumbers(font);
    painter.setFont(font);
    const QPalette& pal = palette();
    CellLook look;
    // The colours shared by all cells are worked out once for each paint, because finding a
    // readable colour takes a search.
    look.text = Contrast::readable(pal.color(QPalette::WindowText), backgroundColor());
    look.neighbourText = blend(look.text, backgroundColor());
    look.light = pal.color(QPalette::Light);
    look.shade = pal.color(QPalette::Mid);
    look.dropMark = pal.color(QPalette::Highlight);
    // Keeps digits that overhang a very small cell from running into the headings or the bevel.
    painter.setClipRect(geo.grid);
    for (int row = 0; row < GridRows; ++row) {
        for (int column = 0; column < GridColumns; ++column) {
            const QRect cell = cellRectAt(geo, row, column);
            // A skipped cell also keeps its remembered colours, which still describe what is on
            // the screen.
            if (!dirty.intersects(cell))
                continue;
            const QDate day =
                CalendarMath::cellDate(m_date.year(), m_date.month(), row, column, m_firstDay);
            if (!m_neighbourDaysVisible && day.month() != m_date.month())
                continue;
            paintCell(painter, cell, day, row * GridColumns + column, look);
        }
    }
}

void MonthCalendar::paintBevel(QPainter& painter) const
{
    const QPalette& pal = palette();
    const QColor light = pal.color(QPalette::Light);
    const QColor midlight = pal.color(QPalette::Midlight);
    const QColor mid = pal.color(QPalette::Mid);
    const QColor dark = pal.color(QPalette::Dark);
    // Outer ring strongest, inner rings softer, so the edge reads as one bevel.
    const QColor lit[BevelWidth] = {light, light, midlight};
    const QColor shaded[BevelWidth] = {dark, mid, mid};
    QRect ring = rect();
    for (int i = 0; i < BevelWidth; ++i) {
        // Swapping the lit and the shaded side is all that turns a raised edge into a sunken one.
        if (m_raised)
            drawFrame(painter, ring, lit[i], shaded[i]);
        else
            drawFrame(painter, ring, shaded[i], lit[i]);
        ring.adjust(1, 1, -1, -1);
    }
}

void MonthCalendar::paintTitle(QPainter& painter, const QRect& rect) const
{
    // The theme's text on the raised label boxes, readable on a fixed background when flat.
    const QColor text = m_raisedLabels ? palette().color(QPalette::ButtonText)
                                       : Contrast::readable(palette().color(QPalette::ButtonText),
                                                            backgroundColor());
    const QString year = QString::number(m_date.year());
    const int boxPadding = m_raisedLabels ? 4 : 0;
    // The width is fitted to the year alone; a month name that is too long is dealt with further
    // down.
    const QFont font = fittedFont(m_labelFont, rect.height() - boxPadding, rect.width(), year);
    const QFontMetrics metrics(font);
    painter.setFont(font);
    painter.setPen(text);

    QString month = monthName(m_date.month(), true);
    if (m_raisedLabels) {
        const int gap = 3;
        const int monthWidth = metrics.horizontalAdvance(month) + 16;
        const int yearWidth = metrics.horizontalAdvance(year) + 16;
        const int total = monthWidth + gap + yearWidth;
        // The boxes need two spare pixels on each side. A month box of 76, the gap of 3 and a year
        // box of 46 make 125, so the title must be at least 129 wide.
        if (total + 4 <= rect.width()) {
            const int height = qMin(rect.height() - 2, metrics.height() + 4);
            const int top = rect.top() + (rect.height() - height) / 2;
            const int left = rect.left() + (rect.width() - total) / 2;
            const QRect monthBox(left, top, monthWidth, height);
            // QRect::right() is the last column inside the box, so the + 1 makes the gap its full
            // 3 pixels.
            const QRect yearBox(monthBox.right() + 1 + gap, top, yearWidth, height);
            const QPalette& pal = palette();
            for (const QRect& box : {monthBox, yearBox}) {
                painter.fillRect(box, pal.color(QPalette::Button));
                drawFrame(painter, box, pal.color(QPalette::Light), pal.color(QPalette::Dark));
                drawFrame(painter, box.adjusted(1, 1, -1, -1), pal.color(QPalette::Button),
                          pal.color(QPalette::Mid));
            }
            painter.drawText(monthBox, Qt::AlignCenter, month);
            painter.drawText(yearBox, Qt::AlignCenter, year);
            return;
        }
    }
    // Flat, or raised boxes that do not fit: one line of text, shortened as far as needed.
    QString title = month + QLatin1Char(' ') + year;
    // The short month name is tried before the text is cut with an ellipsis, so the year stays
    // readable for longer.
    if (metrics.horizontalAdvance(title) > rect.width() - 2)
        title = monthName(m_date.month(), false) + QLatin1Char(' ') + year;
    title = metrics.elidedText(title, Qt::ElideRight, rect.width() - 2);
    painter.drawText(rect, Qt::AlignCenter, title);
}

void MonthCalendar::paintHeadings(QPainter& painter, const QRect& rect) const
{
    painter.fillRect(rect, headerBackgroundColor());
    const Geometry geo = geometry();
    const QRect sample = cellRectAt(geo, 0, 0);
    // Each heading is a single letter, so a wide one stands in for them all.
    const QFont font =
        fittedFont(m_headerFont, rect.height() - 1, sample.width(), QStringLiteral("W"));
    painter.setFont(font);
    painter.setPen(
        Contrast::readable(palette().color(QPalette::ButtonText), headerBackgroundColor()));
    const LocaleFormats& formats = LocaleFormats::current();
    for (int column = 0; column < GridColumns; ++column) {
        // Sunday, 7, wraps to entry 0 of the names, while Wednesday stays at 3.
        const int weekday = CalendarMath::weekdayOfColumn(column, m_firstDay);
        // The name lists start on Sunday; Qt counts Monday 1 ... Sunday 7.
        const QString name = formats.shortDayNames.value(weekday % 7);
        const QRect cell = cellRectAt(geo, 0, column);
        const QRect box(cell.left(), rect.top(), cell.width(), rect.height() - 1);
        painter.drawText(box, Qt::AlignCenter, name.left(1).toUpper());
    }
    // The dividing line uses the bottom pixel row that the heading boxes leave free.
    painter.fillRect(QRect(rect.left() + 2, rect.bottom(), rect.width() - 4, 1),
                     palette().color(QPalette::Mid));
}

void MonthCalendar::prepareDayNumbers(const QFont& font)
{
    // Laid-out numbers draw many times faster than text laid out on every paint.
    if (m_dayNumbersPrepared && font == m_dayNumbersFont)
        return;
    m_dayNumbersFont = font;
    m_dayNumbersPrepared = true;
    // The day of the month is the index itself, so entry 0 stays unused.
    for (int number = 1; number < static_cast<int>(m_dayNumbers.size()); ++number) {
        m_dayNumbers[number].setText(QString::number(number));
        m_dayNumbers[number].setTextFormat(Qt::PlainText);
        m_dayNumbers[number].prepare(QTransform(), font);
    }
}

// Colours are settled in layers: the calendar's text on its background, then the colorizer's
// colours for a day of the shown month, then the selection. Neighbouring days get the softer text
// and skip the other two. The bevel, the drop mark and the number follow on top of the fill.
void MonthCalendar::paintCell(QPainter& painter, const QRect& rect, const QDate& day, int index,
                              const CellLook& look)
{
    const bool ownMonth = day.year() == m_date.year() && day.month() == m_date.month();
    const bool selected = day == m_date;
    // The theme's text, made readable on a fixed calendar background (the current month's).
    QColor text = look.text;
    QColor fill; // invalid: the calendar background shows through
    if (ownMonth) {
        const CellColors colors = m_colorizer ? m_colorizer(day) : CellColors{};
        // Recorded before the selection is applied, so recolour() compares the colorizer's answers
        // with each other and not with the selection colours.
        m_paintedColors[index] = colors;
        m_paintedKnown[index] = true;
        if (!colors.defaultLook) {
            if (colors.text.isValid())
                text = colors.text;
            if (colors.background.isValid())
                fill = colors.background;
        }
        // A selected day that keeps its own colours is told apart only by its sunken bevel, when
        // bevels are on.
        if (selected && (m_selectionOverCells || colors.defaultLook)) {
            fill = m_selBackground;
            text = m_selText;
        }
    } else {
        text = look.neighbourText;
    }

    // In a cell under 8 pixels either way the bevel would crowd out the number.
    const bool bevel = m_cellBevels && ownMonth && rect.width() >= 8 && rect.height() >= 8;
    // A one-pixel gap keeps neighbouring coloured cells apart.
    const QRect box = rect.width() >= 6 && rect.height() >= 6 ? rect.adjusted(1, 1, -1, -1)
                                                              : rect.adjusted(0, 0, -1, -1);
    if (fill.isValid())
        painter.fillRect(box, fill);
    if (bevel) {
        if (selected)
            drawFrame(painter, box, look.shade, look.light);
        else
            drawFrame(painter, box, look.light, look.shade);
    }
    // Without a drag the target is an invalid date, which equals no cell's day.
    if (day == m_dropTarget) {
        painter.setPen(QPen(look.dropMark, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(box.adjusted(1, 1, -1, -1));
    }
    painter.setPen(text);
    const QStaticText& number = m_dayNumbers[day.day()];
    const QSizeF size = number.size();
    painter.drawStaticText(QPointF(box.left() + (box.width() - size.width()) / 2.0,
                                   box.top() + (box.height() - size.height()) / 2.0),
                           number);
}

void MonthCalendar::handlePress(const QDate& date)
{
    // This must be worked out before setDate() moves m_date to the pressed day, or it would always
    // be false.
    m_pressMovedMonth = date.year() != m_date.year() || date.month() != m_date.month();
    setDate(date);
    // Pressing the day that is already selected changes no date but still reports a click.
    Q_EMIT clicked(date);
}

void MonthCalendar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Cleared even when the press hits no day, so a month change from an earlier press cannot
    // affect a later double click.
    m_pressMovedMonth = false;
    const QDate date = dateAt(event->position().toPoint());
    if (date.isValid())
        handlePress(date);
}

void MonthCalendar::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    // Qt delivers the second press of a double click here and not to mousePressEvent(). If the
    // first press, on 1 May in April's grid, brought up May, the cell under the mouse now holds
    // another day, but doubleClicked() still reports 1 May. Without such a move, a second press on
    // a different day selects that day first.
    const QDate at = dateAt(event->position().toPoint());
    if (!at.isValid())
        return;
    // When the first click moved to another month, the cells moved under the mouse: the double
    // click still means the day that first click chose.
    if (!m_pressMovedMonth && at != m_date)
        handlePress(at);
    m_pressMovedMonth = false;
    Q_EMIT doubleClicked(m_date);
}

void MonthCalendar::keyPressEvent(QKeyEvent* event)
{
    // The owner navigates with the keys: arrows, Page Up/Down, Home and the rest go on to it.
    event->ignore();
}

bool MonthCalendar::acceptsDrop(const QPoint& pos, const QMimeData* data) const
{
    // An empty filter refuses every drop.
    return dateAt(pos).isValid() && m_dropFilter && m_dropFilter(data);
}

void MonthCalendar::setDropTarget(const QDate& date)
{
    // Moving the mouse within one cell repaints nothing.
    if (date == m_dropTarget)
        return;
    m_dropTarget = date;
    update();
}

void MonthCalendar::dragEnterEvent(QDragEnterEvent* event)
{
    // The position does not matter yet: a drag refused on entry gets no move events, so one that
    // enters over the title could never reach a day.
    if (m_dropFilter && m_dropFilter(event->mimeData())) {
        event->acceptProposedAction();
        setDropTarget(dateAt(event->position().toPoint()));
    } else {
        event->ignore();
    }
}

void MonthCalendar::dragMoveEvent(QDragMoveEvent* event)
{
    const QPoint pos = event->position().toPoint();
    if (acceptsDrop(pos, event->mimeData())) {
        event->acceptProposedAction();
        setDropTarget(dateAt(pos));
    } else {
        // This refuses the current spot only; the next move over a day can accept the drag again.
        event->ignore();
        setDropTarget({});
    }
}

void MonthCalendar::dragLeaveEvent(QDragLeaveEvent* event)
{
    setDropTarget({});
    QWidget::dragLeaveEvent(event);
}

void MonthCalendar::dropEvent(QDropEvent* event)
{
    // No leave event follows a drop, so the mark is removed here, whether or not the drop is
    // accepted.
    setDropTarget({});
    const QPoint pos = event->position().toPoint();
    if (!acceptsDrop(pos, event->mimeData())) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // The mime data belongs to the drag, so a slot has to read it during the signal and not keep
    // the pointer.
    Q_EMIT taskDropped(dateAt(pos), event->mimeData());
}

void MonthCalendar::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        update();
    QWidget::changeEvent(event);
}
