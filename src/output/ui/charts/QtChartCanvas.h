#pragma once

#include "output/ui/ChartCanvas.h"

#include <QChartView>

// The charts module's canvas: a Qt Charts view with its chart, redrawn from a ChartPlot.
// Rubber band zooming with the mouse; the window's tool buttons zoom and scroll too.
class QtChartCanvas final : public QChartView, public ChartCanvas
{
public:
    explicit QtChartCanvas(QWidget* parent);

    QWidget* view() override { return this; }
    void plot(const ChartPlot& plot) override;
    void setAnimated(bool animated) override;
    bool animated() const override;
    void move(Move how) override;

private:
    void plotBars(const ChartPlot& plot);
    void plotLines(const ChartPlot& plot);
};
