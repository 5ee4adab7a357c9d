#include "output/ui/ChartWindow.h"

#include "output/ui/DateRangeDialog.h"
#include "platform/Clock.h"
#include "platform/DateSerial.h"
#include "platform/SettingsStore.h"
#include "settings/Options.h"
#include "widgets/ModalFocus.h"
#include "widgets/ShadowLabel.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QDateTimeAxis>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHorizontalBarSeries>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>

namespace {

// The last choice of the date range dialog, kept for the run.
ChartRange& lastRange()
{
    static ChartRange range;
    return range;
}

QChart* makeChart(const char* name)
{
    auto* chart = new QChart;
    chart->setObjectName(QLatin1String(name));
    chart->legend()->setAlignment(Qt::AlignBottom);
    return chart;
}

qint64 msecsOf(int day)
{
    return DateSerial::toDate(day).startOfDay().toMSecsSinceEpoch();
}

// A table item that sorts by number.
// A count axis from 0 to the largest count, marked at whole numbers only.
QValueAxis* countAxis(int largest, bool titled)
{
    auto* axis = new QValueAxis;
    if (titled)
        axis->setTitleText(QStringLiteral("Frequency"));
    int step = 1;
    while (largest / step > 10)
        step *= largest / step > 50 ? 5 : 2;
    const int top = (largest + step - 1) / step * step;
    axis->setRange(0, top);
    axis->setTickCount(top / step + 1);
    axis->setLabelFormat(QStringLiteral("%d"));
    return axis;
}

QTableWidgetItem* numberItem(const QString& text)
{
    auto* item = new QTableWidgetItem;
    item->setData(Qt::DisplayRole, text.toInt());
    return item;
}

} // namespace

ChartWindow::ChartWindow(const GridTable& store, const FilterState& filter, const Look& look,
                         QWidget* parent)
    : QDialog(parent), m_store(store), m_filter(filter), m_look(look)
{
    setObjectName(QStringLiteral("frmChart"));
    setWindowTitle(QStringLiteral("Chart of Activity"));
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);

    SettingsStore settings;
    m_start = read(settings, Opt::ChartStart);
    m_end = read(settings, Opt::ChartEnd);

    lblTitle = new ShadowLabel(this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblTitle->setAlignment(Qt::AlignCenter);
    QFont titleFont = lblTitle->font();
    titleFont.setPointSize(titleFont.pointSize() + 4);
    titleFont.setBold(true);
    lblTitle->setFont(titleFont);
    lblTitle->setShadowDepth(look.shadows ? 4 : 1);
    lblTitle->setTextColor(look.shadows ? QColor(Qt::blue) : QColor(0, 0, 128));

    chrtWeek = makeChart("chrtWeek");
    chrtHour = makeChart("chrtHour");
    chrtDay = makeChart("chrtDay");
    chrtCat = makeChart("chrtCat");

    const auto box = [this](const char* name, const QString& text) {
        auto* check = new QCheckBox(text, this);
        check->setObjectName(QLatin1String(name));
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
    cbHourDone = box("cbHourDone", QStringLiteral("Done"));
    cbHourNotDone = box("cbHourNotDone", QStringLiteral("Not done"));
    cbDayDone = box("cbDayDone", QStringLiteral("Done"));
    cbDayNotDone = box("cbDayNotDone", QStringLiteral("Not done"));
    cbCatDone = box("cbCatDone", QStringLiteral("Done"));
    cbCatNotDone = box("cbCatNotDone", QStringLiteral("Not done"));
    sbTime = depth("sbTime");
    sbDayDay = depth("sbDayDay");

    gridCat = new QTableWidget(this);
    gridCat->setObjectName(QStringLiteral("gridCat"));
    gridCat->setColumnCount(4);
    gridCat->setHorizontalHeaderLabels({QStringLiteral("Category"), QStringLiteral("Done"),
                                        QStringLiteral("Not done"), QStringLiteral("Total")});
    gridCat->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridCat->verticalHeader()->hide();
    gridCat->horizontalHeader()->setStretchLastSection(true);

    pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("PageControl1"));
    pages->addTab(chartPage(chrtWeek, "chrtWeekView", nullptr, {}), QStringLiteral("Day of week"));
    pages->addTab(chartPage(chrtHour, "chrtHourView", sbTime, {cbHourDone, cbHourNotDone}),
                  QStringLiteral("Hour of day"));
    pages->addTab(chartPage(chrtDay, "chrtDayView", sbDayDay, {cbDayDone, cbDayNotDone}),
                  QStringLiteral("Day by day"));
    pages->addTab(chartPage(chrtCat, "chrtCatView", nullptr, {cbCatDone, cbCatNotDone}),
                  QStringLiteral("Top 10 Categories"));
    pages->addTab(gridCat, QStringLiteral("Category list"));

    const auto button = [this](const QString& text, const char* name, const QString& hint) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        b->setToolTip(hint);
        b->setAutoDefault(false);
        return b;
    };
    auto* btClose =
        button(QStringLiteral("&Close"), "btClose", QStringLiteral("Return to Orvenda"));
    auto* btPlot = button(QStringLiteral("&Redraw"), "btPlot", QStringLiteral("Redraw screen"));
    auto* btHint =
        button(QStringLiteral("&Hints"), "btHint", QStringLiteral("Hints on graph scroll/zoom"));
    auto* btDateRange = button(QStringLiteral("&Date Range"), "btDateRange",
                               QStringLiteral("Select range of dates"));
    cbAnimate = new QCheckBox(QStringLiteral("&Animate?"), this);
    cbAnimate->setObjectName(QStringLiteral("cbAnimate"));
    cbAnimate->setChecked(read(settings, Opt::Animate));
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(btPlot);
    bottom->addWidget(btDateRange);
    bottom->addWidget(cbAnimate);
    bottom->addStretch();
    bottom->addWidget(btHint);
    bottom->addWidget(btClose);

    pnlHints = new QFrame(this);
    pnlHints->setObjectName(QStringLiteral("pnlHints"));
    pnlHints->setFrameShape(QFrame::Panel);
    pnlHints->setAutoFillBackground(true);
    auto* hints = new QVBoxLayout(pnlHints);
    auto* hintsTitle = new QLabel(QStringLiteral("Graph Zoom/Navigation Hints"));
    QFont bold = hintsTitle->font();
    bold.setBold(true);
    hintsTitle->setFont(bold);
    hints->addWidget(hintsTitle);
    for (const char* line : {"Left click and drag mouse from upper left to lower right to zoom",
                             "Left click and drag mouse from lower right to upper left to reset",
                             "Right click and drag mouse to move graph"})
        hints->addWidget(new QLabel(QLatin1String(line)));
    auto* hintsOk = new QPushButton(QStringLiteral("OK"));
    hintsOk->setObjectName(QStringLiteral("btOK"));
    hints->addWidget(hintsOk, 0, Qt::AlignHCenter);
    pnlHints->hide();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblTitle);
    layout->addWidget(pages, 1);
    layout->addLayout(bottom);

    connect(btClose, &QPushButton::clicked, this, &ChartWindow::accept);
    connect(btPlot, &QPushButton::clicked, this, &ChartWindow::btPlotClick);
    connect(btDateRange, &QPushButton::clicked, this, &ChartWindow::btDateRangeClick);
    connect(btHint, &QPushButton::clicked, this, [this] {
        pnlHints->adjustSize();
        pnlHints->move((width() - pnlHints->width()) / 2, (height() - pnlHints->height()) / 2);
        pnlHints->raise();
        pnlHints->show();
    });
    connect(hintsOk, &QPushButton::clicked, pnlHints, &QWidget::hide);
    connect(pages, &QTabWidget::currentChanged, this, &ChartWindow::AnimateWindow);
    connect(cbAnimate, &QCheckBox::clicked, this, &ChartWindow::AnimateWindow);

    restoreGeometry();
    pages->setCurrentIndex(0);
    btPlotClick();
}

QWidget* ChartWindow::chartPage(QChart* chart, const char* name, QScrollBar* depth,
                                const QList<QCheckBox*>& boxes)
{
    auto* page = new QWidget;
    auto* view = new QChartView(chart, page);
    view->setObjectName(QLatin1String(name));
    view->setRenderHint(QPainter::Antialiasing);
    view->setRubberBand(QChartView::RectangleRubberBand);
    m_views.append(view);
    auto* tools = new QToolBar(page);
    tools->addAction(QStringLiteral("Zoom in"), chart, [chart] { chart->zoomIn(); });
    tools->addAction(QStringLiteral("Zoom out"), chart, [chart] { chart->zoomOut(); });
    tools->addAction(QStringLiteral("Reset zoom"), chart, [chart] { chart->zoomReset(); });
    tools->addAction(QStringLiteral("Scroll left"), chart, [chart] { chart->scroll(-40, 0); });
    tools->addAction(QStringLiteral("Scroll right"), chart, [chart] { chart->scroll(40, 0); });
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
        layout->addLayout(row);
    }
    if (depth)
        connect(depth, &QScrollBar::valueChanged, this, &ChartWindow::PlotReadings);
    return page;
}

QChart* ChartWindow::chart(int page) const
{
    const QList<QChart*> charts{chrtWeek, chrtHour, chrtDay, chrtCat};
    return charts.value(page);
}

void ChartWindow::btPlotClick()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_counts.PlotReadings(m_store, m_filter, m_start, m_end, m_gridCat);
    PlotReadings();
    AnimateWindow();
    QApplication::restoreOverrideCursor();
}

void ChartWindow::PlotReadings()
{
    const ChartCounts& c = m_counts;
    lblTitle->setText(c.title);
    const auto clear = [](QChart* chart) {
        chart->removeAllSeries();
        for (QAbstractAxis* axis : chart->axes()) {
            chart->removeAxis(axis);
            delete axis;
        }
    };
    const auto bars = [this](const QString& doneName, const QString& notDoneName) {
        auto* done = new QBarSet(doneName);
        done->setObjectName(QStringLiteral("Done"));
        done->setColor(m_look.done);
        auto* notDone = new QBarSet(notDoneName);
        notDone->setColor(m_look.notDone);
        return std::pair{done, notDone};
    };

    // Day of week.
    clear(chrtWeek);
    auto [weekDone, weekNotDone] = bars(QStringLiteral("Done"), QStringLiteral("Not Done"));
    int weekMax = 1;
    for (int d = 0; d < 7; ++d) {
        *weekDone << c.weekDone[d];
        *weekNotDone << c.weekNotDone[d];
        weekMax = std::max({weekMax, c.weekDone[d], c.weekNotDone[d]});
    }
    auto* weekSeries = new QBarSeries;
    weekSeries->append(weekDone);
    weekSeries->append(weekNotDone);
    chrtWeek->addSeries(weekSeries);
    auto* weekAxis = new QBarCategoryAxis;
    weekAxis->append(ChartCounts::weekdayLabels());
    chrtWeek->addAxis(weekAxis, Qt::AlignBottom);
    weekSeries->attachAxis(weekAxis);
    auto* weekValues = countAxis(weekMax, true);
    chrtWeek->addAxis(weekValues, Qt::AlignLeft);
    weekSeries->attachAxis(weekValues);

    // Hour of day: the scroll bar's depth thickens the lines.
    clear(chrtHour);
    serHourDone = new QLineSeries;
    serHourDone->setName(QStringLiteral("Done"));
    serHourNotDone = new QLineSeries;
    serHourNotDone->setName(QStringLiteral("Not done"));
    int hourMax = 1;
    for (int h = 0; h < 48; ++h) {
        serHourDone->append(h, c.hourDone[h]);
        serHourNotDone->append(h, c.hourNotDone[h]);
        hourMax = std::max({hourMax, c.hourDone[h], c.hourNotDone[h]});
    }
    auto* hourAxis = new QCategoryAxis;
    hourAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    for (int h = 0; h < 48; h += 4)
        hourAxis->append(ChartCounts::halfHourLabel(h), h);
    hourAxis->setRange(0, 47);
    auto* hourValues = countAxis(hourMax, true);
    chrtHour->addAxis(hourAxis, Qt::AlignBottom);
    chrtHour->addAxis(hourValues, Qt::AlignLeft);
    const int hourPen = 1 + sbTime->value() / 10;
    for (auto [series, color, check] :
         {std::tuple{serHourDone, m_look.done, cbHourDone},
          std::tuple{serHourNotDone, m_look.notDone, cbHourNotDone}}) {
        chrtHour->addSeries(series);
        series->attachAxis(hourAxis);
        series->attachAxis(hourValues);
        series->setPen(QPen(color, hourPen));
        series->setPointsVisible(true);
        series->setVisible(check->isChecked());
        connect(series, &QLineSeries::hovered, this, [series](const QPointF& point, bool state) {
            if (state)
                QToolTip::showText(
                    QCursor::pos(),
                    QStringLiteral("%1: %2 at %3")
                        .arg(series->name())
                        .arg(int(point.y() + 0.5))
                        .arg(ChartCounts::halfHourLabel(std::clamp(int(point.x() + 0.5), 0, 47))));
        });
    }

    // Day by day.
    clear(chrtDay);
    serDayDone = new QLineSeries;
    serDayDone->setName(QStringLiteral("Done"));
    serDayNotDone = new QLineSeries;
    serDayNotDone->setName(QStringLiteral("Not Done"));
    int dayMax = 1;
    for (const auto& p : c.dayDone) {
        serDayDone->append(msecsOf(p.day), p.count);
        dayMax = std::max(dayMax, p.count);
    }
    for (const auto& p : c.dayNotDone) {
        serDayNotDone->append(msecsOf(p.day), p.count);
        dayMax = std::max(dayMax, p.count);
    }
    auto* dateAxis = new QDateTimeAxis;
    dateAxis->setFormat(QStringLiteral("dd/MMM/yyyy"));
    dateAxis->setRange(DateSerial::toDate(m_start).startOfDay(),
                       DateSerial::toDate(std::max(m_end, m_start + 1)).startOfDay());
    dateAxis->setTickCount(std::clamp((m_end - m_start) / 7 + 1, 2, 12));
    dateAxis->setLabelsAngle(-45);
    auto* dayValues = countAxis(dayMax, true);
    chrtDay->addAxis(dateAxis, Qt::AlignBottom);
    chrtDay->addAxis(dayValues, Qt::AlignLeft);
    const int dayPen = 1 + sbDayDay->value() / 10;
    for (auto [series, color, check] : {std::tuple{serDayDone, m_look.done, cbDayDone},
                                        std::tuple{serDayNotDone, m_look.notDone, cbDayNotDone}}) {
        chrtDay->addSeries(series);
        series->attachAxis(dateAxis);
        series->attachAxis(dayValues);
        series->setPen(QPen(color, dayPen));
        series->setPointsVisible(true);
        series->setVisible(check->isChecked());
    }

    // Top 10 categories.
    clear(chrtCat);
    auto [catDone, catNotDone] = bars(QStringLiteral("Done"), QStringLiteral("Not done"));
    QStringList labels;
    int catMax = 1;
    for (const ChartCounts::Bar& bar : c.topCategories) {
        labels << bar.label;
        *catDone << bar.done;
        *catNotDone << bar.notDone;
        catMax = std::max({catMax, bar.done, bar.notDone});
    }
    auto* catSeries = new QHorizontalBarSeries;
    if (cbCatDone->isChecked())
        catSeries->append(catDone);
    else
        delete catDone;
    if (cbCatNotDone->isChecked())
        catSeries->append(catNotDone);
    else
        delete catNotDone;
    chrtCat->addSeries(catSeries);
    auto* catAxis = new QBarCategoryAxis;
    catAxis->append(labels.isEmpty() ? QStringList{QString()} : labels);
    chrtCat->addAxis(catAxis, Qt::AlignLeft);
    catSeries->attachAxis(catAxis);
    auto* catValues = countAxis(catMax, false);
    chrtCat->addAxis(catValues, Qt::AlignBottom);
    catSeries->attachAxis(catValues);

    // Category list.
    gridCat->setSortingEnabled(false);
    gridCat->setRowCount(m_gridCat.rowCount() - 1);
    for (int row = 1; row < m_gridCat.rowCount(); ++row) {
        gridCat->setItem(row - 1, 0, new QTableWidgetItem(m_gridCat.cell(0, row)));
        for (int column = 1; column < 4; ++column) {
            const QString& text = m_gridCat.cell(column, row);
            gridCat->setItem(row - 1, column,
                             text.isEmpty() ? new QTableWidgetItem : numberItem(text));
        }
    }
    gridCat->setSortingEnabled(true);
}

void ChartWindow::AnimateWindow()
{
    const auto options = cbAnimate->isChecked() ? QChart::SeriesAnimations : QChart::NoAnimation;
    for (QChart* c : {chrtWeek, chrtHour, chrtDay, chrtCat})
        c->setAnimationOptions(QChart::NoAnimation);
    if (QChart* active = chart(pages->currentIndex())) {
        active->setAnimationOptions(options);
        if (options != QChart::NoAnimation)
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
    m_start = DateSerial::fromDate(dialog.start());
    m_end = DateSerial::fromDate(dialog.end());
    lastRange() = dialog.choice();
    btPlotClick();
}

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
    if (height <= 0)
        height = std::max(300, screen.height() - 200);
    if (width <= 0)
        width = std::max(400, screen.width() - 200);
    resize(width, height);
    const int top = read(settings, Opt::MemChart::Top);
    const int left = read(settings, Opt::MemChart::Left);
    if (top > 0 || left > 0)
        move(left, top);
    else
        move(screen.x() + (screen.width() - width) / 2,
             screen.y() + (screen.height() - height) / 2);
}

void ChartWindow::saveGeometry() const
{
    SettingsStore settings;
    write(settings, Opt::MemChart::Top, y());
    write(settings, Opt::MemChart::Left, x());
    write(settings, Opt::MemChart::Height, height());
    write(settings, Opt::MemChart::Width, width());
    write(settings, Opt::MemChart::Maximized, false);
}

void ChartWindow::done(int result)
{
    SettingsStore settings;
    write(settings, Opt::Animate, cbAnimate->isChecked());
    write(settings, Opt::ChartStart, m_start);
    write(settings, Opt::ChartEnd, m_end);
    saveGeometry();
    QDialog::done(result);
}
