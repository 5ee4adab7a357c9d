#include "main/ui/CalendarPanel.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QTableView>
#include <QToolBar>

CalendarPanel::CalendarPanel(QToolBar* monthNav, QWidget* parent)
    : QWidget(parent), m_monthNav(monthNav)
{
    setObjectName(QStringLiteral("pnlCalendars"));
    for (int i = 0; i < 4; ++i) {
        auto* cal = new QCalendarWidget(this);
        cal->setObjectName(QStringLiteral("cal%1").arg(i + 1));
        cal->setNavigationBarVisible(true);
        cal->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        cal->setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
        cal->setGridVisible(false);
        // The main window owns the arrow and page keys.
        if (auto* view = cal->findChild<QTableView*>())
            view->setFocusPolicy(Qt::ClickFocus);
        connect(cal, &QCalendarWidget::clicked, this, [this, i](const QDate& date) {
            m_selected = i;
            alignAround(i, date);
            Q_EMIT dateSelected(date);
        });
        m_cals[i] = cal;
    }
    m_nav = new QWidget(this);
    m_nav->setObjectName(QStringLiteral("pnlNav"));
    auto* navLayout = new QHBoxLayout(m_nav);
    navLayout->setContentsMargins(0, 1, 0, 1);
    navLayout->addStretch();
    navLayout->addWidget(m_monthNav);
    navLayout->addStretch();
    setMinimumSize(150, 150);
}

QDate CalendarPanel::selectedDate() const
{
    return m_cals[m_selected]->selectedDate();
}

void CalendarPanel::setSelectedDate(const QDate& date)
{
    m_selected = 1;
    alignAround(1, date);
}

void CalendarPanel::setFirstDayOfWeek(Qt::DayOfWeek day)
{
    for (QCalendarWidget* cal : m_cals)
        cal->setFirstDayOfWeek(day);
}

void CalendarPanel::alignAround(int selected, const QDate& date)
{
    if (m_syncing)
        return;
    m_syncing = true;
    for (int i = 0; i < 4; ++i) {
        const QDate shown = date.addMonths(i - selected);
        m_cals[i]->setSelectedDate(i == selected ? date : shown);
        m_cals[i]->setCurrentPage(shown.year(), shown.month());
    }
    m_syncing = false;
}

void CalendarPanel::resizeEvent(QResizeEvent*)
{
    resizeCalendars();
}

void CalendarPanel::resizeCalendars()
{
    const int navHeight = m_monthNav->sizeHint().height() + 2;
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
}
