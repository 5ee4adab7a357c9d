#pragma once

#include <QColor>
#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <utility>

class QWidget;

// What one chart of the activity window shows, in plain numbers and labels.
struct ChartPlot
{
    enum class Kind
    {
        Bars,           // one bar per category and series
        HorizontalBars, // the same, lying
        Lines,          // x is a number, labelled at `ticks`
        DatedLines      // x is a time in milliseconds since 1970 (UTC)
    };
    struct Series
    {
        QString name;
        QColor color;
        // Bars: the y of point i is the value of category i.
        QList<QPointF> points;
        // A hidden bar series is left out; a hidden line is drawn invisible.
        bool visible = true;
    };

    Kind kind = Kind::Bars;
    QList<Series> series;
    // Bar charts: the labels of the category axis.
    QStringList categories;
    // Lines: the labels along x and where they stand; `pointLabels` names x = 0, 1, ... in the
    // text shown when the mouse is over a point.
    QList<std::pair<QString, double>> ticks;
    QStringList pointLabels;
    // Lines and dated lines: the range of x, and for dated lines the number of date marks.
    double xFrom = 0;
    double xTo = 0;
    int dateTicks = 2;
    // The count axis runs from 0 to at least this; titled "Frequency" when countTitled.
    int largest = 1;
    bool countTitled = true;
    int penWidth = 1;
};

// One chart of the activity window. Made by the charts module (orvenda_charts, Qt Charts),
// which the window loads when it first opens; the canvas is a widget owned by its parent.
class ChartCanvas
{
public:
    enum class Move
    {
        ZoomIn,
        ZoomOut,
        ResetZoom,
        ScrollLeft,
        ScrollRight
    };

    virtual ~ChartCanvas() = default;
    virtual QWidget* view() = 0;
    // Draws `plot` in place of what was shown.
    virtual void plot(const ChartPlot& plot) = 0;
    // Whether the series are drawn growing.
    virtual void setAnimated(bool animated) = 0;
    virtual bool animated() const = 0;
    virtual void move(Move how) = 0;
};

// The module's factory function: a new canvas, a child widget of `parent`.
using MakeChartCanvas = ChartCanvas*(QWidget* parent);
inline constexpr char MakeChartCanvasSymbol[] = "orvenda_make_chart_canvas";
