/*
 * Shows twelve month calendars of one year in a grid, with a row of buttons below, and lets the
 * user pick a date by mouse or keyboard. One calendar is the current one, and its date is the
 * selection. Navigation first changes the calendars through showYear or setCurrentDate and then
 * calls selectionChanged, which repaints the selection and tells the owner through the hooks. Key
 * presses on calendars and buttons pass through the event filter, and each resize lays the grid
 * out again.
 */
#include "output/ui/YearViewWindow.h"

#include "widgets/DialogButton.h"
#include "widgets/WindowGeometry.h"

#include "platform/Clock.h"
#include "settings/Options.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const WindowGeometry kGeometry{Opt::Root::YearLeft, Opt::Root::YearTop, Opt::Root::YearWidth,
                               Opt::Root::YearHeight};

// Keeps the day within the month: day 29 carried from February 2024 to 2023 becomes the 28th,
// where a plain QDate would be invalid.
QDate clampedDate(int year, int month, int day)
{
    const QDate first(year, month, 1);
    return QDate(year, month, std::clamp(day, 1, first.daysInMonth()));
}

} // namespace

// Selects the start date directly and not through selectionChanged, so opening the view does not
// call the selectDate hook and the status bar starts with the key hint.
YearViewWindow::YearViewWindow(const QDate& selected, Qt::DayOfWeek firstDay, int calendarFontSize,
                               Hooks hooks, QWidget* parent)
    : QDialog(parent), m_hooks(std::move(hooks)), m_fontSize(calendarFontSize)
{
    setObjectName(QStringLiteral("frmYear"));
    setWindowTitle(QStringLiteral("12-month Calendar"));
    setSizeGripEnabled(true);
    QApplication::setOverrideCursor(Qt::WaitCursor);

    m_area = new QWidget;
    m_area->setObjectName(QStringLiteral("pnlCalendars"));
    // An invalid date would give no usable year or month, so the view then opens on today.
    const QDate start = selected.isValid() ? selected : Clock::today();
    m_year = start.year();
    for (int month = 1; month <= 12; ++month) {
        auto* cal = new MonthCalendar(m_area);
        cal->setObjectName(QStringLiteral("cal%1").arg(month));
        cal->setNeighbourDaysVisible(false);
        cal->setFirstDayOfWeek(firstDay);
        cal->setDate(clampedDate(m_year, month, 1));
        // The colours are looked up at painting time, so a repaint is enough to show changed
        // filters. Until the first layout has set m_drawReady, and when there is no hook, the
        // cells keep the default colours.
        cal->setCellColorizer([this](const QDate& date) {
            if (!m_drawReady || !m_hooks.cellColors)
                return MonthCalendar::CellColors{};
            return m_hooks.cellColors(date);
        });
        if (m_hooks.calendarBackground) {
            const QColor background = m_hooks.calendarBackground(cal->date());
            cal->setBackgroundColor(background);
            cal->setHeaderBackgroundColor(background);
        }
        // The calendars and buttons receive the key presses while they have the focus, so the
        // window watches them to handle navigation keys first.
        cal->installEventFilter(this);
        connect(cal, &MonthCalendar::clicked, this, [this, cal] { selectionChanged(cal); });
        connect(cal, &MonthCalendar::doubleClicked, this, [this] { accept(); });
        m_calendars[month - 1] = cal;
    }

    m_buttonRow = new QWidget(m_area);
    m_buttonRow->setObjectName(QStringLiteral("pnlButtons"));
    m_priorButton = makeDialogButton(QStringLiteral("&Prior"), QStringLiteral("btPrior"),
                                     QStringLiteral("Prior year"));
    m_nextButton = makeDialogButton(QStringLiteral("&Next"), QStringLiteral("btNext"),
                                    QStringLiteral("Next year"));
    m_todayButton = makeDialogButton(QStringLiteral("&Today"), QStringLiteral("btToday"),
                                     QStringLiteral("Ctrl-Home - go to today"));
    m_filterButton = makeDialogButton(QStringLiteral("&Filter"), QStringLiteral("btFilter"),
                                      QStringLiteral("Filter"));
    m_printButton = makeDialogButton(QStringLiteral("P&rint"), QStringLiteral("btPrint"),
                                     QStringLiteral("Print the tasks of the year"));
    auto* buttons = new QHBoxLayout(m_buttonRow);
    buttons->setContentsMargins(2, 2, 2, 2);
    for (QPushButton* button :
         {m_priorButton, m_nextButton, m_todayButton, m_filterButton, m_printButton}) {
        buttons->addWidget(button);
        button->installEventFilter(this);
    }
    // The click handler calls the print hook without testing it, and an empty std::function
    // throws, so the button must stay hidden when there is none. By now the layout has given the
    // button a parent, so showing it opens no separate window.
    m_printButton->setVisible(bool(m_hooks.print));
    buttons->addStretch();
    connect(m_printButton, &QPushButton::clicked, this, [this] { m_hooks.print(m_year); });
    connect(m_priorButton, &QPushButton::clicked, this, &YearViewWindow::priorYear);
    connect(m_nextButton, &QPushButton::clicked, this, &YearViewWindow::nextYear);
    connect(m_todayButton, &QPushButton::clicked, this, &YearViewWindow::goToToday);
    connect(m_filterButton, &QPushButton::clicked, this, &YearViewWindow::showFilters);

    m_statusBar = new QStatusBar;
    m_statusBar->setObjectName(QStringLiteral("StatusBar1"));
    m_statusBar->setSizeGripEnabled(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_area, 1);
    layout->addWidget(m_statusBar);

    // Restored once the calendars and the button row exist, because a resize lays them all out.
    kGeometry.restore(this, QSize(200, 150));

    m_current = calendar(start.month());
    m_current->setDate(start);
    m_current->setSelectionColors(palette().color(QPalette::Highlight),
                                  palette().color(QPalette::HighlightedText));
    for (MonthCalendar* cal : m_calendars)
        if (cal != m_current)
            cal->setSelectionColors(palette().color(QPalette::Button),
                                    palette().color(QPalette::WindowText), false);
    updateCaption();
    updateFilterButton();
    m_current->setFocus();
    QApplication::restoreOverrideCursor();
    m_statusBar->showMessage(QStringLiteral("Use the arrow keys to move from date to date"));
}

// Covers a view that is destroyed without being closed through done; m_closed prevents a second
// save.
YearViewWindow::~YearViewWindow()
{
    if (!m_closed)
        kGeometry.save(this);
}

QDate YearViewWindow::selectedDate() const
{
    return m_current->date();
}

// Accepting and rejecting both end here, so the window's place is saved whatever the result, and
// only once.
void YearViewWindow::done(int result)
{
    if (!m_closed) {
        m_closed = true;
        kGeometry.save(this);
    }
    QDialog::done(result);
}

// Moves every calendar to the same month and day of the given year, shortening the day where
// needed. It neither changes m_current nor calls the selectDate hook, so callers must follow with
// selectionChanged.
void YearViewWindow::showYear(int year)
{
    m_year = year;
    for (int month = 1; month <= 12; ++month) {
        MonthCalendar* cal = calendar(month);
        cal->setDate(clampedDate(year, month, cal->date().day()));
        if (m_hooks.calendarBackground) {
            // The background is asked for again because it may depend on the date, and the
            // calendar's date has just changed.
            const QColor background = m_hooks.calendarBackground(cal->date());
            cal->setBackgroundColor(background);
            cal->setHeaderBackgroundColor(background);
        }
    }
    updateCaption();
}

void YearViewWindow::updateCaption()
{
    setWindowTitle(QStringLiteral("Yearly calendar for %1").arg(m_year));
}

// Makes one calendar current: it gets the highlight colours, the other eleven the plain button
// colours. The hooks run last, so that the status text can reflect the date just handed to
// selectDate.
void YearViewWindow::selectionChanged(MonthCalendar* current)
{
    m_current = current;
    const QColor face = palette().color(QPalette::Button);
    for (MonthCalendar* cal : m_calendars) {
        if (cal == m_current)
            cal->setSelectionColors(palette().color(QPalette::Highlight),
                                    palette().color(QPalette::HighlightedText));
        else
            cal->setSelectionColors(face, palette().color(QPalette::WindowText), false);
        cal->update();
    }
    if (m_hooks.selectDate)
        m_hooks.selectDate(m_current->date());
    if (m_hooks.statusText)
        m_statusBar->showMessage(m_hooks.statusText());
}

// Finds the calendar by month alone, so the date must lie in the year on display; goToToday shows
// the right year first for this reason. Callers then run selectionChanged to move the highlight
// and inform the owner.
void YearViewWindow::setCurrentDate(const QDate& date)
{
    MonthCalendar* cal = calendar(date.month());
    cal->setDate(date);
    m_current = cal;
    m_current->setFocus();
}

void YearViewWindow::priorYear()
{
    showYear(m_year - 1);
    selectionChanged(m_current);
}

void YearViewWindow::nextYear()
{
    showYear(m_year + 1);
    selectionChanged(m_current);
}

void YearViewWindow::goToToday()
{
    const QDate today = Clock::today();
    if (m_year != today.year())
        showYear(today.year());
    setCurrentDate(today);
    updateCaption();
    selectionChanged(m_current);
}

void YearViewWindow::showFilters()
{
    if (m_hooks.showFilters)
        m_hooks.showFilters();
    // The cells fetch their colours while painting, so every month has to be repainted to show the
    // new filters.
    for (MonthCalendar* cal : m_calendars)
        cal->update();
    updateFilterButton();
}

void YearViewWindow::updateFilterButton()
{
    const bool on = m_hooks.filtersActive && m_hooks.filtersActive();
    m_filterButton->setIcon(on ? m_hooks.filterOnIcon : m_hooks.filterOffIcon);
}

// Returns true when the key has been used up; false lets the focused widget handle it.
bool YearViewWindow::handleKey(int key, Qt::KeyboardModifiers modifiers)
{
    const QDate date = m_current->date();
    const int month = date.month();
    if (key == Qt::Key_Home && (modifiers & Qt::ControlModifier)) {
        goToToday();
        return true;
    }
    // Arrow keys on the numeric keypad carry KeypadModifier and must still work. With any other
    // modifier the key is left alone, which is why Ctrl+Home is tested earlier.
    if (modifiers & ~Qt::KeypadModifier)
        return false;
    int step = 0;
    switch (key) {
    case Qt::Key_Left:
        step = -1;
        break;
    case Qt::Key_Right:
        step = 1;
        break;
    case Qt::Key_Up:
        step = -7;
        break;
    case Qt::Key_Down:
        step = 7;
        break;
    case Qt::Key_PageUp:
        if (month == 1) {
            showYear(m_year - 1);
        } else {
            m_current = calendar(month - 1);
            m_current->setFocus();
        }
        selectionChanged(m_current);
        return true;
    case Qt::Key_PageDown:
        if (month == 12) {
            showYear(m_year + 1);
            setCurrentDate(QDate(m_year, 12, 1));
        } else {
            setCurrentDate(QDate(m_year, month + 1, 1));
        }
        selectionChanged(m_current);
        return true;
    default:
        return false;
    }
    // The step may cross into another month: Up on 1 March 2025 gives 22 February, and
    // setCurrentDate then moves the focus to that calendar.
    const QDate moved = date.addDays(step);
    // The arrows stop at the ends of the year.
    if (moved.year() == m_year)
        setCurrentDate(moved);
    selectionChanged(m_current);
    return true;
}

bool YearViewWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Return on a day takes its date and closes the view, as a double-click does.
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Only the calendars take Return this way. On a button it passes on, so that the button
        // can respond to it.
        if (enter && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
            std::find(m_calendars.begin(), m_calendars.end(), watched) != m_calendars.end()) {
            accept();
            return true;
        }
        if (handleKey(key->key(), key->modifiers()))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void YearViewWindow::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    resizeCalendars();
}

// Lays out four columns by three rows. For an area 800 wide the width is 201 and the columns start
// at 0, 200, 400 and 600; with a height of 200 the rows start at 0, 201 and 402, and the buttons
// at 603.
void YearViewWindow::resizeCalendars()
{
    // Keeps the colour hook from being called for cells painted while the sizes and fonts are
    // still changing.
    m_drawReady = false;
    const int buttonHeight = m_buttonRow->sizeHint().height();
    const int width = m_area->width() / 4 + 1;
    // The floor of 1 keeps the height positive when the window is lower than its button row.
    const int height = std::max(1, (m_area->height() - buttonHeight) / 3);
    for (int index = 0; index < 12; ++index) {
        const int column = index % 4;
        const int row = index / 4;
        // Each calendar overlaps its left neighbour by one pixel; rows one pixel apart.
        const int left = column * (width - 1);
        const int top = row * (height + 1);
        m_calendars[index]->setGeometry(left, top, width, height);
    }
    m_buttonRow->setGeometry(0, 3 * (height + 1), m_area->width(), buttonHeight);

    // Small calendars drop detail step by step: weekday headings need more than 106 pixels, labels
    // more than 50, and raised labels at least 75. The font follows: height 40 gives 4 points, 60
    // gives 6, and 80 the configured size.
    const bool headings = height > 106;
    const bool labels = height > 50;
    const bool raised = height >= 75;
    const int size = height < 50 ? 4 : (height < 75 ? 6 : m_fontSize);
    for (MonthCalendar* cal : m_calendars) {
        cal->setWeekdayHeadingsVisible(headings);
        cal->setLabelsVisible(labels);
        cal->setRaisedLabels(raised);
        cal->setDayFontPointSize(size);
        cal->setLabelFontPointSize(size);
    }
    // From here on the colours are available, and the repaint below replaces cells that were drawn
    // with the defaults.
    m_drawReady = true;
    for (MonthCalendar* cal : m_calendars)
        cal->update();
}
