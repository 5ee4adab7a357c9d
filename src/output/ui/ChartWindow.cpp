/*
 * Shows how many tasks fall on weekdays, half hours, days and categories, as four charts and a
 * sortable table. A redraw runs in two stages: btPlotClick counts the store over the days m_start
 * to m_end into m_counts and m_gridCat, then PlotReadings turns those results into one ChartPlot
 * per canvas and fills the table. The check boxes and depth bars run the second stage alone, as
 * they change the look and not the counts. Without the charts module the canvases stay null and
 * the table still works. Range and animation choice are read from the settings when the window is
 * built and written back when it closes.
 */
#include "output/ui/ChartWindow.h"

#include "output/ui/ChartCanvas.h"
#include "output/ui/DateRangeDialog.h"
#include "platform/Clock.h"
#include "platform/DateSerial.h"
#include "platform/MessageBoxes.h"
#include "platform/OptionalModule.h"
#include "platform/SettingsStore.h"
#include "settings/Options.h"
#include "widgets/DialogButton.h"
#include "widgets/ModalFocus.h"
#include "widgets/ShadowLabel.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// The last choice of the date range dialog, kept for the run.
ChartRange& lastRange()
{
    static ChartRange range;
    return range;
}

// The charts module's factory, loaded on the first call; nullptr with the reason in *error
// when the module is missing or does not load.
MakeChartCanvas* chartFactory(QString* error)
{
    return OptionalModule::factory<MakeChartCanvas>(QStringLiteral("orvenda_charts"),
                                                    MakeChartCanvasSymbol, error);
}

// Places a day serial on the time axis of a dated chart, at the start of that day in local time,
// as milliseconds since 1970 in UTC.
qint64 msecsOf(int day)
{
    return DateSerial::toDate(day).startOfDay().toMSecsSinceEpoch();
}

// A table item that sorts by number.
QTableWidgetItem* numberItem(const QString& text)
{
    // The value is stored as an int because the table compares items by their display data: as
    // text, "10" would sort before "9".
    auto* item = new QTableWidgetItem;
    item->setData(Qt::DisplayRole, text.toInt());
    return item;
}

} // namespace

// The order of the steps matters. The check boxes and depth bars must exist before the pages that
// take them in, the factory must be loaded before the first chartPage call, and the first count
// runs once all the controls it reads are there.
ChartWindow::ChartWindow(const GridTable& store, const FilterState& filter, const Look& look,
                         QWidget* parent)
    : QDialog(parent), m_store(store), m_filter(filter), m_look(look)
{
    setObjectName(QStringLiteral("frmChart"));
    setWindowTitle(QStringLiteral("Chart of Activity"));
    // Replacing the dialog flags with Qt::Window makes this an ordinary top-level window that can
    // be minimised and maximised.
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);

    SettingsStore settings;
    m_start = read(settings, Opt::ChartStart);
    m_end = read(settings, Opt::ChartEnd);

    m_titleLabel = new ShadowLabel(this);
    m_titleLabel->setObjectName(QStringLiteral("lblTitle"));
    m_titleLabel->setAlignment(Qt::AlignCenter);
    QFont titleFont = m_titleLabel->font();
    titleFont.setPointSize(titleFont.pointSize() + 4);
    titleFont.setBold(true);
    m_titleLabel->setFont(titleFont);
    m_titleLabel->setShadowDepth(look.shadows ? 4 : 1);
    m_titleLabel->setTextColor(look.shadows ? QColor(Qt::blue) : QColor(0, 0, 128));

    const auto box = [this](const char* name, const QString& text) {
        auto* check = new QCheckBox(text, this);
        check->setObjectName(QLatin1String(name));
        // Set before chartPage connects the box, so this does not start a redraw while the window
        // is half built.
        check->setChecked(true);
        return check;
    };
    const auto depth = [this](const char* name) {
        auto* bar = new QScrollBar(Qt::Horizontal, this);
        bar->setObjectName(QLatin1String(name));
        bar->setRange(5, 70);
        bar->setValue(5);
        bar->setFixedWidth(150);
        bar->setToolTip(QStringLiteral("Depth"));
        return bar;
    };
    m_hourDoneBox = box("cbHourDone", QStringLiteral("Done"));
    m_hourNotDoneBox = box("cbHourNotDone", QStringLiteral("Not done"));
    m_dayDoneBox = box("cbDayDone", QStringLiteral("Done"));
    m_dayNotDoneBox = box("cbDayNotDone", QStringLiteral("Not done"));
    m_categoryDoneBox = box("cbCatDone", QStringLiteral("Done"));
    m_categoryNotDoneBox = box("cbCatNotDone", QStringLiteral("Not done"));
    m_hourDepthBar = depth("sbTime");
    m_dayDepthBar = depth("sbDayDay");

    m_categoryTable = new QTableWidget(this);
    m_categoryTable->setObjectName(QStringLiteral("gridCat"));
    m_categoryTable->setColumnCount(4);
    m_categoryTable->setHorizontalHeaderLabels({QStringLiteral("Category"), QStringLiteral("Done"),
                                                QStringLiteral("Not done"),
                                                QStringLiteral("Total")});
    m_categoryTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_categoryTable->verticalHeader()->hide();
    m_categoryTable->horizontalHeader()->setStretchLastSection(true);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    QString moduleError;
    // Loaded once for the four chart pages. A null result is kept and makes chartPage fall back to
    // a label; the reason is reported at the end of the constructor.
    m_makeCanvas = chartFactory(&moduleError);
    // The tab order here must match the list in canvas(), which finds a chart by its tab index.
    m_pages->addTab(chartPage(m_weekdayChart, "chrtWeekView", nullptr, {}),
                    QStringLiteral("Day of week"));
    m_pages->addTab(
        chartPage(m_hourChart, "chrtHourView", m_hourDepthBar, {m_hourDoneBox, m_hourNotDoneBox}),
        QStringLiteral("Hour of day"));
    m_pages->addTab(
        chartPage(m_dayChart, "chrtDayView", m_dayDepthBar, {m_dayDoneBox, m_dayNotDoneBox}),
        QStringLiteral("Day by day"));
    m_pages->addTab(chartPage(m_categoryChart, "chrtCatView", nullptr,
                              {m_categoryDoneBox, m_categoryNotDoneBox}),
                    QStringLiteral("Top 10 Categories"));
    m_pages->addTab(m_categoryTable, QStringLiteral("Category list"));

    const auto button = [this](const QString& text, const char* name, const QString& hint) {
        QPushButton* b = makeDialogButton(text, QLatin1String(name), hint);
        b->setParent(this);
        return b;
    };
    auto* btClose =
        button(QStringLiteral("&Close"), "btClose", QStringLiteral("Return to Orvenda"));
    auto* btPlot = button(QStringLiteral("&Redraw"), "btPlot", QStringLiteral("Redraw screen"));
    auto* btHint =
        button(QStringLiteral("&Hints"), "btHint", QStringLiteral("Hints on graph scroll/zoom"));
    auto* btDateRange = button(QStringLiteral("&Date Range"), "btDateRange",
                               QStringLiteral("Select range of dates"));
    m_animateBox = new QCheckBox(QStringLiteral("&Animate?"), this);
    m_animateBox->setObjectName(QStringLiteral("cbAnimate"));
    m_animateBox->setChecked(read(settings, Opt::Animate));
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(btPlot);
    bottom->addWidget(btDateRange);
    bottom->addWidget(m_animateBox);
    bottom->addStretch();
    bottom->addWidget(btHint);
    bottom->addWidget(btClose);
    // Return goes back to the organiser.
    btClose->setDefault(true);

    // The panel belongs to no layout of the window, so it floats above the pages and has to be
    // sized and placed by hand when it is shown.
    m_hintsPanel = new QFrame(this);
    m_hintsPanel->setObjectName(QStringLiteral("pnlHints"));
    m_hintsPanel->setFrameShape(QFrame::Panel);
    m_hintsPanel->setAutoFillBackground(true);
    auto* hints = new QVBoxLayout(m_hintsPanel);
    auto* hintsTitle = new QLabel(QStringLiteral("Graph Zoom/Navigation Hints"));
    QFont bold = hintsTitle->font();
    bold.setBold(true);
    hintsTitle->setFont(bold);
    hints->addWidget(hintsTitle);
    for (const char* line : {"Left click and drag mouse from upper left to lower right to zoom",
                             "Left click and drag mouse from lower right to upper left to reset",
                             "Right click and drag mouse to move graph"})
        hints->addWidget(new QLabel(QLatin1String(line)));
    QPushButton* hintsOk = makeDialogButton(QStringLiteral("OK"), QStringLiteral("btOK"));
    hints->addWidget(hintsOk, 0, Qt::AlignHCenter);
    // Hidden explicitly, because a child widget otherwise appears together with its window.
    m_hintsPanel->hide();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_titleLabel);
    layout->addWidget(m_pages, 1);
    layout->addLayout(bottom);

    connect(btClose, &QPushButton::clicked, this, &ChartWindow::accept);
    connect(btPlot, &QPushButton::clicked, this, &ChartWindow::btPlotClick);
    connect(btDateRange, &QPushButton::clicked, this, &ChartWindow::btDateRangeClick);
    connect(btHint, &QPushButton::clicked, this, [this] {
        // The size is settled first because the centring uses it: in a window 800 wide, a panel
        // 300 wide goes to x = 250. This is worked out at each click, as the window may have been
        // resized since.
        m_hintsPanel->adjustSize();
        m_hintsPanel->move((width() - m_hintsPanel->width()) / 2,
                           (height() - m_hintsPanel->height()) / 2);
        m_hintsPanel->raise();
        m_hintsPanel->show();
    });
    connect(hintsOk, &QPushButton::clicked, m_hintsPanel, &QWidget::hide);
    // Connected only after the tabs were added: adding the first tab already emits currentChanged,
    // and AnimateWindow reads m_animateBox, which did not exist then.
    connect(m_pages, &QTabWidget::currentChanged, this, &ChartWindow::AnimateWindow);
    connect(m_animateBox, &QCheckBox::clicked, this, &ChartWindow::AnimateWindow);

    restoreGeometry();
    m_pages->setCurrentIndex(0);
    btPlotClick();
    if (!m_makeCanvas)
        MessageBoxes::instance().show(
            MessageBoxes::Kind::Error, windowTitle(),
            QStringLiteral("The charts cannot be drawn: %1\nThe category list shows the counts.")
                .arg(moduleError));
}

// Builds one chart page: tool bar, chart and, where given, a row of controls. With the module
// loaded it stores the new canvas in the caller's member through the reference; without it the
// member is left untouched, so these members must start as null for the later null checks to work.
QWidget* ChartWindow::chartPage(ChartCanvas*& canvas, const char* name, QScrollBar* depth,
                                const QList<QCheckBox*>& boxes)
{
    auto* page = new QWidget;
    auto* tools = new QToolBar(page);
    QWidget* view = nullptr;
    if (m_makeCanvas) {
        canvas = m_makeCanvas(page);
        view = canvas->view();
        using Move = ChartCanvas::Move;
        // Each action copies the canvas pointer, since the reference parameter is gone when the
        // action runs. The view is the context object, so the connection ends when the view is
        // destroyed.
        for (const auto& [text, how] :
             {std::pair{"Zoom in", Move::ZoomIn}, std::pair{"Zoom out", Move::ZoomOut},
              std::pair{"Reset zoom", Move::ResetZoom}, std::pair{"Scroll left", Move::ScrollLeft},
              std::pair{"Scroll right", Move::ScrollRight}})
            tools->addAction(QLatin1String(text), view, [canvas, how] { canvas->move(how); });
    } else {
        auto* missing = new QLabel(QStringLiteral("The charts are not available."), page);
        missing->setAlignment(Qt::AlignCenter);
        view = missing;
        tools->setEnabled(false);
    }
    view->setObjectName(QLatin1String(name));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tools);
    layout->addWidget(view, 1);
    if (depth || !boxes.isEmpty()) {
        auto* row = new QHBoxLayout;
        row->setContentsMargins(5, 0, 5, 4);
        row->setSpacing(5);
        if (depth)
            row->addWidget(depth);
        for (QCheckBox* check : boxes) {
            row->addWidget(check);
            connect(check, &QCheckBox::toggled, this, &ChartWindow::PlotReadings);
        }
        row->addStretch();
        // The controls were made as children of the window; adding the row to the page's layout
        // moves them onto the page.
        layout->addLayout(row);
    }
    if (depth)
        connect(depth, &QScrollBar::valueChanged, this, &ChartWindow::PlotReadings);
    return page;
}

ChartCanvas* ChartWindow::canvas(int page) const
{
    // Same order as the tabs. value() gives null for an index outside the list, which covers the
    // category list (index 4) and no current tab (-1).
    const QList<ChartCanvas*> charts{m_weekdayChart, m_hourChart, m_dayChart, m_categoryChart};
    return charts.value(page);
}

// Counts the store afresh and redraws. This is needed after a change of the date range or of the
// tasks, while a change of look needs PlotReadings alone. Counting comes first because the drawing
// reads m_counts and m_gridCat.
void ChartWindow::btPlotClick()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_counts.PlotReadings(m_store, m_filter, m_start, m_end, m_gridCat);
    PlotReadings();
    AnimateWindow();
    QApplication::restoreOverrideCursor();
}

// Draws from the counts already held and does not touch the store, unlike the method of the same
// name in m_counts. Each `largest` starts at 1, so a range without tasks still has an axis from 0
// to 1.
void ChartWindow::PlotReadings()
{
    const ChartCounts& c = m_counts;
    m_titleLabel->setText(c.title);
    using Kind = ChartPlot::Kind;
    const auto plot = [](ChartCanvas* canvas, const ChartPlot& p) {
        if (canvas)
            canvas->plot(p);
    };

    // Day of week.
    ChartPlot week;
    week.series = {{QStringLiteral("Done"), m_look.done, {}},
                   {QStringLiteral("Not Done"), m_look.notDone, {}}};
    week.categories = ChartCounts::weekdayLabels();
    for (int d = 0; d < 7; ++d) {
        week.series[0].points.append(QPointF(d, c.weekDone[d]));
        week.series[1].points.append(QPointF(d, c.weekNotDone[d]));
        week.largest = std::max({week.largest, c.weekDone[d], c.weekNotDone[d]});
    }
    plot(m_weekdayChart, week);

    // Hour of day: the scroll bar's depth thickens the lines.
    ChartPlot hour;
    // `largest` is taken over both series even when one is hidden, so ticking a box does not
    // change the value handed to the canvas.
    hour.kind = Kind::Lines;
    hour.series = {{QStringLiteral("Done"), m_look.done, {}, m_hourDoneBox->isChecked()},
                   {QStringLiteral("Not done"), m_look.notDone, {}, m_hourNotDoneBox->isChecked()}};
    // One point per half hour of the day. Every slot gets a label for the mouse text, but only h =
    // 0, 4, ... 44 get a tick, which makes twelve labels two hours apart.
    for (int h = 0; h < 48; ++h) {
        hour.series[0].points.append(QPointF(h, c.hourDone[h]));
        hour.series[1].points.append(QPointF(h, c.hourNotDone[h]));
        hour.largest = std::max({hour.largest, c.hourDone[h], c.hourNotDone[h]});
        hour.pointLabels.append(ChartCounts::halfHourLabel(h));
        if (h % 4 == 0)
            hour.ticks.append({ChartCounts::halfHourLabel(h), h});
    }
    hour.xFrom = 0;
    hour.xTo = 47;
    hour.penWidth = 1 + m_hourDepthBar->value() / 10;
    plot(m_hourChart, hour);

    // Day by day.
    ChartPlot day;
    day.kind = Kind::DatedLines;
    day.series = {{QStringLiteral("Done"), m_look.done, {}, m_dayDoneBox->isChecked()},
                  {QStringLiteral("Not Done"), m_look.notDone, {}, m_dayNotDoneBox->isChecked()}};
    // The two series are walked separately, as each has its own list of days and the lists may
    // differ in length.
    for (const auto& p : c.dayDone) {
        day.series[0].points.append(QPointF(msecsOf(p.day), p.count));
        day.largest = std::max(day.largest, p.count);
    }
    for (const auto& p : c.dayNotDone) {
        day.series[1].points.append(QPointF(msecsOf(p.day), p.count));
        day.largest = std::max(day.largest, p.count);
    }
    day.xFrom = msecsOf(m_start);
    // The axis ends at least one day after its start; a range of a single day would otherwise have
    // no width.
    day.xTo = msecsOf(std::max(m_end, m_start + 1));
    // About one date mark per week, held between 2 and 12. With whole-number division, 30 days
    // between start and end give 30 / 7 + 1 = 5, a single day gives 1 and is raised to 2, and 364
    // days give 53 and are cut to 12.
    day.dateTicks = std::clamp((m_end - m_start) / 7 + 1, 2, 12);
    day.penWidth = 1 + m_dayDepthBar->value() / 10;
    plot(m_dayChart, day);

    // Top 10 categories.
    ChartPlot cat;
    cat.kind = Kind::HorizontalBars;
    cat.countTitled = false;
    cat.series = {
        {QStringLiteral("Done"), m_look.done, {}, m_categoryDoneBox->isChecked()},
        {QStringLiteral("Not done"), m_look.notDone, {}, m_categoryNotDoneBox->isChecked()}};
    for (const ChartCounts::Bar& bar : c.topCategories) {
        // Read before the label is appended, so the position equals the index of this bar's label:
        // 0 for the first bar.
        const double at = cat.categories.size();
        cat.categories << bar.label;
        cat.series[0].points.append(QPointF(at, bar.done));
        cat.series[1].points.append(QPointF(at, bar.notDone));
        cat.largest = std::max({cat.largest, bar.done, bar.notDone});
    }
    plot(m_categoryChart, cat);

    // Category list.
    m_categoryTable->setSortingEnabled(false);
    // Row 0 of m_gridCat is skipped, so table row n comes from grid row n + 1. Sorting has to be
    // off while the rows are filled: otherwise setting an item in the sorted column could move its
    // row, and the remaining cells would land in another one.
    m_categoryTable->setRowCount(m_gridCat.rowCount() - 1);
    for (int row = 1; row < m_gridCat.rowCount(); ++row) {
        // The argument orders differ: the grid's cell() takes column then row, the table's
        // setItem() takes row then column.
        m_categoryTable->setItem(row - 1, 0, new QTableWidgetItem(m_gridCat.cell(0, row)));
        for (int column = 1; column < 4; ++column) {
            // An empty count stays a blank cell; numberItem would turn it into 0.
            const QString& text = m_gridCat.cell(column, row);
            m_categoryTable->setItem(row - 1, column,
                                     text.isEmpty() ? new QTableWidgetItem : numberItem(text));
        }
    }
    // Turning sorting back on sorts the new rows at once by the column the header currently marks.
    m_categoryTable->setSortingEnabled(true);
}

// Lets only the chart on the current tab animate. All canvases are switched off first, so the one
// left behind by a tab change stops too. With the box ticked the charts are plotted again, as the
// animation shows only while drawing; on the category list there is no canvas and nothing happens.
void ChartWindow::AnimateWindow()
{
    for (ChartCanvas* c : {m_weekdayChart, m_hourChart, m_dayChart, m_categoryChart})
        if (c)
            c->setAnimated(false);
    if (ChartCanvas* active = canvas(m_pages->currentIndex())) {
        active->setAnimated(m_animateBox->isChecked());
        if (m_animateBox->isChecked())
            PlotReadings();
    }
}

void ChartWindow::btDateRangeClick()
{
    DateRangeDialog dialog(DateSerial::toDate(m_start), DateSerial::toDate(m_end), lastRange(),
                           Clock::today(), this);
    dialog.setTitleShadow(m_look.shadows ? 4 : 1,
                          m_look.shadows ? QColor(Qt::blue) : QColor(0, 0, 128));
    if (execModal(dialog) != QDialog::Accepted)
        return;
    // Reached only when the dialog was accepted; cancelling leaves the range, the remembered
    // choice and the charts as they were. Both ends are set before the recount reads them.
    m_start = DateSerial::fromDate(dialog.start());
    m_end = DateSerial::fromDate(dialog.end());
    lastRange() = dialog.choice();
    btPlotClick();
}

// Applies the stored size and position, replacing what is not set with values fitted to the
// screen. A stored maximised state ends the method early.
void ChartWindow::restoreGeometry()
{
    SettingsStore settings;
    if (read(settings, Opt::MemChart::Maximized)) {
        setWindowState(Qt::WindowMaximized);
        return;
    }
    const QRect screen =
        this->screen() ? this->screen()->availableGeometry() : QRect(0, 0, 1024, 768);
    int height = read(settings, Opt::MemChart::Height);
    int width = read(settings, Opt::MemChart::Width);
    // A size of zero or less counts as not set. On a screen with 1920 by 1080 available this gives
    // 1720 by 880, and small screens still get at least 400 by 300.
    if (height <= 0)
        height = std::max(300, screen.height() - 200);
    if (width <= 0)
        width = std::max(400, screen.width() - 200);
    resize(width, height);
    const int top = read(settings, Opt::MemChart::Top);
    const int left = read(settings, Opt::MemChart::Left);
    // One positive coordinate is enough for the stored position to be used; otherwise the window
    // is centred. Adding the screen's own origin keeps it on the right monitor when that does not
    // start at 0, 0.
    if (top > 0 || left > 0)
        move(left, top);
    else
        move(screen.x() + (screen.width() - width) / 2,
             screen.y() + (screen.height() - height) / 2);
}

void ChartWindow::saveGeometry() const
{
    SettingsStore settings;
    // x() and y() include the window frame, as move() expects, while width() and height() leave it
    // out, as resize() expects, so the values can be handed back unchanged by restoreGeometry.
    write(settings, Opt::MemChart::Top, y());
    write(settings, Opt::MemChart::Left, x());
    write(settings, Opt::MemChart::Height, height());
    write(settings, Opt::MemChart::Width, width());
    write(settings, Opt::MemChart::Maximized, false);
}

// Accepting, rejecting and closing the window all pass through here, so the settings are saved
// whichever way it ends. They are written before the base class hides the window.
void ChartWindow::done(int result)
{
    SettingsStore settings;
    write(settings, Opt::Animate, m_animateBox->isChecked());
    write(settings, Opt::ChartStart, m_start);
    write(settings, Opt::ChartEnd, m_end);
    saveGeometry();
    QDialog::done(result);
}
