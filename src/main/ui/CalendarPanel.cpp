/*
 * Lays out four month calendars two by two and keeps them on consecutive months around the
 * selected one. A click or a call that sets a date first picks the calendar and gives it the date;
 * the other three dates are derived from it, and the backgrounds from the dates. No separate copy
 * of the selected date is kept: it is read from the selected calendar.
 */
#include "main/ui/CalendarPanel.h"

#include "store/CalendarMath.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QToolBar>

CalendarPanel::CalendarPanel(QToolBar* monthNav, QWidget* parent)
    : QWidget(parent), m_monthNav(monthNav)
{
    setObjectName(QStringLiteral("pnlCalendars"));
    for (int i = 0; i < 4; ++i) {
        auto* cal = new MonthCalendar(this);
        cal->setObjectName(QStringLiteral("cal%1").arg(i + 1));
        connect(cal, &MonthCalendar::clicked, this, [this, i](const QDate& date) {
            // The calendars are realigned before the signal goes out, so receivers already find
            // the new date in selectedDate().
            selectCalendar(i, date);
            Q_EMIT dateSelected(date);
        });
        connect(cal, &MonthCalendar::doubleClicked, this,
                [this](const QDate& date) { Q_EMIT dayDoubleClicked(date); });
        connect(cal, &MonthCalendar::taskDropped, this,
                [this, i](const QDate& date, const QMimeData* data) {
                    Q_EMIT taskDropped(i, date, data);
                });
        cal->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(cal, &QWidget::customContextMenuRequested, this, [this, cal](const QPoint& at) {
            // Looked up at each request, so the menu can be set after construction; until then
            // nothing opens.
            if (m_popupMenu)
                m_popupMenu->popup(cal->mapToGlobal(at));
        });
        m_cals[i] = cal;
    }
    m_nav = new QWidget(this);
    m_nav->setObjectName(QStringLiteral("pnlNav"));
    auto* navLayout = new QHBoxLayout(m_nav);
    navLayout->setContentsMargins(0, 1, 0, 1);
    navLayout->addStretch();
    // The layout makes the bar a child of m_nav, which owns it from here on. It must not be null,
    // as resizeCalendars reads its size hint.
    navLayout->addWidget(m_monthNav);
    navLayout->addStretch();
    setMinimumSize(120, 120);
    // Touches all four calendars, so it has to come after the loop that builds them.
    select(1);
}

QDate CalendarPanel::selectedDate() const
{
    return m_cals[m_selected]->date();
}

void CalendarPanel::showOnSecond(const QDate& date)
{
    // Must come first: setSelectedDate compares with, and moves, whichever calendar is selected.
    select(1);
    setSelectedDate(date);
}

void CalendarPanel::selectCalendar(int index, const QDate& date)
{
    select(index);
    m_cals[index]->setDate(date);
    updateAppropriateMonth();
}

void CalendarPanel::setSelectedDate(const QDate& date)
{
    // A move changes no task: the days keep their marks. The same date again is a request to
    // show the tables anew, and recolours.
    const bool moved = date != selectedDate();
    m_cals[m_selected]->setDate(date);
    updateAppropriateMonth(!moved);
}

void CalendarPanel::setFirstDayOfWeek(Qt::DayOfWeek day)
{
    for (MonthCalendar* cal : m_cals)
        cal->setFirstDayOfWeek(day);
}

void CalendarPanel::setCellColorizer(const MonthCalendar::CellColorizer& colorizer)
{
    for (MonthCalendar* cal : m_cals)
        cal->setCellColorizer(colorizer);
}

void CalendarPanel::setDayDescriber(const MonthCalendar::DayDescriber& describer)
{
    for (MonthCalendar* cal : m_cals)
        cal->setDayDescriber(describer);
}

void CalendarPanel::setBackgroundRule(std::function<QColor(const QDate&)> rule)
{
    m_backgroundRule = std::move(rule);
    ColorAllCalendars();
}

void CalendarPanel::setCalendarFont(const QFont& font)
{
    for (MonthCalendar* cal : m_cals) {
        cal->setFont(font);
        cal->setCalendarFont(font);
    }
    // Day and label sizes derive from the calendars' font, so they are worked out again here.
    resizeCalendars();
}

void CalendarPanel::ColorAllCalendars(bool all)
{
    for (int i = 0; i < 4; ++i) {
        if (!all && i != m_selected)
            continue;
        MonthCalendar* cal = m_cals[i];
        if (m_backgroundRule) {
            const QColor background = m_backgroundRule(cal->date());
            cal->setBackgroundColor(background);
            cal->setHeaderBackgroundColor(background);
        }
        // Only the days whose colours changed are painted again.
        cal->recolour();
    }
}

// Changes only the index and the looks; the callers set the date and realign the others
// afterwards. The index must be 0 to 3, as m_cals is read with it unchecked.
void CalendarPanel::select(int index)
{
    m_selected = index;
    for (int i = 0; i < 4; ++i) {
        const bool selected = i == index;
        m_cals[i]->setRaised(selected);
        if (selected)
            m_cals[i]->setSelectionColors(palette().color(QPalette::Highlight),
                                          palette().color(QPalette::HighlightedText), true);
        else
            m_cals[i]->setSelectionColors(palette().color(QPalette::Button),
                                          palette().color(QPalette::ButtonText), false);
    }
}

void CalendarPanel::updateAppropriateMonth(bool recolour)
{
    // A call that arrives while the dates are being set is dropped, so the chain below is not
    // restarted halfway.
    if (m_syncing)
        return;
    m_syncing = true;
    // Each date is taken from its neighbour, nearest first: with 15 May in index 1, index 0 gets
    // 15 April, index 2 gets 15 June and index 3 gets 15 July. Another order would build on dates
    // not yet moved.
    for (int i = m_selected - 1; i >= 0; --i)
        m_cals[i]->setDate(CalendarMath::addMonthsClamped(m_cals[i + 1]->date(), -1));
    for (int i = m_selected + 1; i < 4; ++i)
        m_cals[i]->setDate(CalendarMath::addMonthsClamped(m_cals[i - 1]->date(), 1));
    m_syncing = false;
    if (recolour) {
        ColorAllCalendars();
        return;
    }
    // A calendar that moved to another month is painted whole, in fresh colours; within a
    // month only the cells of the old and the new selected day are painted again.
    if (!m_backgroundRule)
        return;
    for (MonthCalendar* cal : m_cals) {
        const QColor background = m_backgroundRule(cal->date());
        cal->setBackgroundColor(background);
        cal->setHeaderBackgroundColor(background);
    }
}

void CalendarPanel::resizeEvent(QResizeEvent*)
{
    resizeCalendars();
}

void CalendarPanel::resizeCalendars()
{
    const int navHeight = m_monthNav->sizeHint().height() + 2;
    // For a panel of 300 by 260 and a bar hint 24 high, navHeight is 26, w is 146 and h is 116.
    // The second column starts at x 146 and the second row at y 115, so neighbours share a
    // one-pixel edge. Without the bar, h is worked out again from the full height.
    const int w = std::max(1, (width() - 8) / 2);
    int h = std::max(1, (height() - navHeight - 1) / 2);
    const bool showNav = (h > 100 || w > 100) && m_monthNav->sizeHint().width() < width();
    if (!showNav)
        h = std::max(1, height() / 2);
    m_cals[0]->setGeometry(1, 0, w, h);
    m_cals[1]->setGeometry(w, 0, w, h);
    m_cals[2]->setGeometry(1, h - 1, w, h);
    m_cals[3]->setGeometry(w, h - 1, w, h);
    m_nav->setVisible(showNav);
    if (showNav)
        m_nav->setGeometry(0, height() - navHeight, width(), navHeight);

    const bool small = h < 50 || w < 70;
    const bool medium = !small && (h < 100 || w < 120);
    for (MonthCalendar* cal : m_cals) {
        cal->setWeekdayHeadingsVisible(h > 106);
        cal->setLabelsVisible(h > 50);
        cal->setRaisedLabels(!small && !medium);
        cal->setCellBevels(h >= 110 && w >= 140);
        if (small)
            cal->setDayFontPointSize(4);
        else if (medium)
            cal->setDayFontPointSize(6);
        else
            cal->setDayFontPointSize(cal->font().pointSize());
        // The first calendar is handled first in this loop, so its day font is already the new one
        // when the labels take its size.
        cal->setLabelFontPointSize(m_cals[0]->dayFont().pointSize());
    }
}
