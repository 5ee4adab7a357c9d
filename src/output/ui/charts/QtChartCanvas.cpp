/*
 * Draws a ChartPlot into the view's own chart, as bars or as lines. Each call of plot() first
 * empties the chart, then builds new series and axes from the plot, so nothing of the previous
 * drawing is carried over. Bars and lines share one count axis, whose step grows with the largest
 * count. Series and axes are put into the chart before they are attached to each other, because
 * attachAxis works only between members of the same chart. Zooming, scrolling and animation act on
 * the chart itself and need no new plot.
 */
#include "output/ui/charts/QtChartCanvas.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QHorizontalBarSeries>
#include <QLineSeries>
#include <QToolTip>
#include <QValueAxis>

namespace {

// A count axis from 0 to the largest count, marked at whole numbers only.
QValueAxis* countAxis(int largest, bool titled)
{
    auto* axis = new QValueAxis;
    if (titled)
        axis->setTitleText(QStringLiteral("Frequency"));
    // The step grows until at most ten steps cover the largest count. For 37 it goes 1, 2, 4 and
    // stops, as 37 / 4 is 9; for 600 it goes 1, 5, 25, 50, 100.
    int step = 1;
    while (largest / step > 10)
        step *= largest / step > 50 ? 5 : 2;
    // Rounded up to a whole number of steps, so that each mark falls on a multiple of the step: 37
    // with step 4 gives a top of 40 and 11 marks, zero included.
    const int top = (largest + step - 1) / step * step;
    axis->setRange(0, top);
    axis->setTickCount(top / step + 1);
    axis->setLabelFormat(QStringLiteral("%d"));
    return axis;
}

} // namespace

QtChartCanvas::QtChartCanvas(QWidget* parent) : QChartView(new QChart, parent)
{
    chart()->legend()->setAlignment(Qt::AlignBottom);
    setRenderHint(QPainter::Antialiasing);
    setRubberBand(QChartView::RectangleRubberBand);
}

void QtChartCanvas::plot(const ChartPlot& plot)
{
    QChart* c = chart();
    c->removeAllSeries();
    // removeAllSeries deletes the series, but removeAxis hands the axis back to the caller, so it
    // has to be deleted here or each redraw would leak its axes.
    for (QAbstractAxis* axis : c->axes()) {
        c->removeAxis(axis);
        delete axis;
    }
    if (plot.kind == ChartPlot::Kind::Bars || plot.kind == ChartPlot::Kind::HorizontalBars)
        plotBars(plot);
    else
        plotLines(plot);
}

void QtChartCanvas::plotBars(const ChartPlot& plot)
{
    const bool lying = plot.kind == ChartPlot::Kind::HorizontalBars;
    QAbstractBarSeries* series = lying ? static_cast<QAbstractBarSeries*>(new QHorizontalBarSeries)
                                       : static_cast<QAbstractBarSeries*>(new QBarSeries);
    for (const ChartPlot::Series& values : plot.series) {
        // A hidden series is left out altogether, so the remaining bars of a category share its
        // width. Hidden lines are added and only made invisible.
        if (!values.visible)
            continue;
        auto* set = new QBarSet(values.name);
        set->setColor(values.color);
        // Only the y values are used: a bar's category follows from its position in the list, so
        // the points must be in the order of the categories.
        for (const QPointF& point : values.points)
            *set << point.y();
        series->append(set);
    }
    QChart* c = chart();
    c->addSeries(series);
    auto* categories = new QBarCategoryAxis;
    categories->append(plot.categories.isEmpty() ? QStringList{QString()} : plot.categories);
    c->addAxis(categories, lying ? Qt::AlignLeft : Qt::AlignBottom);
    series->attachAxis(categories);
    auto* counts = countAxis(plot.largest, plot.countTitled);
    c->addAxis(counts, lying ? Qt::AlignBottom : Qt::AlignLeft);
    series->attachAxis(counts);
}

void QtChartCanvas::plotLines(const ChartPlot& plot)
{
    QChart* c = chart();
    QAbstractAxis* along = nullptr;
    if (plot.kind == ChartPlot::Kind::DatedLines) {
        auto* dates = new QDateTimeAxis;
        dates->setFormat(QStringLiteral("dd/MMM/yyyy"));
        // The x values of a dated plot are milliseconds since the epoch, held as floating-point
        // numbers.
        dates->setRange(QDateTime::fromMSecsSinceEpoch(qint64(plot.xFrom)),
                        QDateTime::fromMSecsSinceEpoch(qint64(plot.xTo)));
        dates->setTickCount(plot.dateTicks);
        dates->setLabelsAngle(-45);
        along = dates;
    } else {
        auto* marks = new QCategoryAxis;
        marks->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
        // The ticks must come in rising order with distinct labels, since QCategoryAxis ignores a
        // repeated label or a value not above the last one.
        for (const auto& [label, x] : plot.ticks)
            marks->append(label, x);
        marks->setRange(plot.xFrom, plot.xTo);
        along = marks;
    }
    auto* counts = countAxis(plot.largest, plot.countTitled);
    c->addAxis(along, Qt::AlignBottom);
    c->addAxis(counts, Qt::AlignLeft);
    for (const ChartPlot::Series& values : plot.series) {
        auto* series = new QLineSeries;
        series->setName(values.name);
        series->append(values.points);
        c->addSeries(series);
        series->attachAxis(along);
        series->attachAxis(counts);
        series->setPen(QPen(values.color, plot.penWidth));
        series->setPointsVisible(true);
        series->setVisible(values.visible);
        if (plot.pointLabels.isEmpty())
            continue;
        // Copied for the lambda, which runs long after the plot reference has gone.
        const QStringList labels = plot.pointLabels;
        connect(series, &QLineSeries::hovered, this,
                [series, labels](const QPointF& point, bool state) {
                    if (!state)
                        return;
                    // The x value is taken as an index into the labels and rounded to the nearest
                    // point, so 2.8 gives label 3. The clamp keeps a position beyond either end on
                    // a real label; it needs a non-empty list, which the test above ensures.
                    const auto at =
                        std::clamp(qsizetype(point.x() + 0.5), qsizetype(0), labels.size() - 1);
                    QToolTip::showText(QCursor::pos(), QStringLiteral("%1: %2 at %3")
                                                           .arg(series->name())
                                                           .arg(int(point.y() + 0.5))
                                                           .arg(labels.at(at)));
                });
    }
}

void QtChartCanvas::setAnimated(bool animated)
{
    chart()->setAnimationOptions(animated ? QChart::SeriesAnimations : QChart::NoAnimation);
}

bool QtChartCanvas::animated() const
{
    return chart()->animationOptions() != QChart::NoAnimation;
}

void QtChartCanvas::move(Move how)
{
    QChart* c = chart();
    switch (how) {
    case Move::ZoomIn:
        c->zoomIn();
        break;
    case Move::ZoomOut:
        c->zoomOut();
        break;
    case Move::ResetZoom:
        c->zoomReset();
        break;
    case Move::ScrollLeft:
        // The distance is in pixels, so a scroll covers fewer values the further the chart is
        // zoomed in.
        c->scroll(-40, 0);
        break;
    case Move::ScrollRight:
        c->scroll(40, 0);
        break;
    }
}

// C linkage keeps the exported name unmangled, so the function can be looked up by that name in a
// loaded library. A parent, if given, owns the canvas.
extern "C" Q_DECL_EXPORT ChartCanvas* orvenda_make_chart_canvas(QWidget* parent)
{
    return new QtChartCanvas(parent);
}
