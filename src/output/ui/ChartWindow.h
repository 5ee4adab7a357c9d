#pragma once

#include "output/ChartCounts.h"
#include "output/ChartRange.h"
#include "output/ui/ChartCanvas.h"
#include "store/GridTable.h"

#include <QColor>
#include <QDialog>

class FilterState;
class QCheckBox;
class QFrame;
class QPushButton;
class QScrollBar;
class QTabWidget;
class QTableWidget;
class ShadowLabel;

// "Chart of Activity": the dated tasks of a range counted by weekday, half hour, date and
// category, done and not done, on five pages. The range is read from the settings when the
// window is made and written back when it closes. The four charts are drawn by the charts
// module, loaded when the window is first made; without it the window says so once and
// shows the counts in its category list only.
class ChartWindow final : public QDialog
{
    Q_OBJECT
public:
    struct Look
    {
        bool shadows = true;
        QColor done = Qt::cyan;
        QColor notDone = Qt::red;
    };

    ChartWindow(const GridTable& store, const FilterState& filter, const Look& look,
                QWidget* parent = nullptr);

    int chartStart() const { return m_start; }
    int chartEnd() const { return m_end; }
    const ChartCounts& counts() const { return m_counts; }
    // The chart of a page (0 to 3): nullptr without the charts module.
    ChartCanvas* canvas(int page) const;

    // Redraw: counts and series anew.
    void btPlotClick();
    // The date range dialog; on OK the range changes and the charts are drawn again.
    void btDateRangeClick();

    void done(int result) override;

private:
    void PlotReadings();
    void AnimateWindow();
    QWidget* chartPage(ChartCanvas*& canvas, const char* name, QScrollBar* depth,
                       const QList<QCheckBox*>& boxes);
    void restoreGeometry();
    void saveGeometry() const;

    const GridTable& m_store;
    const FilterState& m_filter;
    Look m_look;
    MakeChartCanvas* m_makeCanvas = nullptr;
    int m_start = 0;
    int m_end = 0;
    ChartCounts m_counts;
    GridTable m_gridCat{4, 2};

    ShadowLabel* m_titleLabel = nullptr;
    QTabWidget* m_pages = nullptr;
    // The charts, each owned by its page; nullptr without the charts module.
    ChartCanvas* m_weekdayChart = nullptr;
    ChartCanvas* m_hourChart = nullptr;
    ChartCanvas* m_dayChart = nullptr;
    ChartCanvas* m_categoryChart = nullptr;
    QScrollBar* m_hourDepthBar = nullptr;
    QScrollBar* m_dayDepthBar = nullptr;
    QCheckBox* m_hourDoneBox = nullptr;
    QCheckBox* m_hourNotDoneBox = nullptr;
    QCheckBox* m_dayDoneBox = nullptr;
    QCheckBox* m_dayNotDoneBox = nullptr;
    QCheckBox* m_categoryDoneBox = nullptr;
    QCheckBox* m_categoryNotDoneBox = nullptr;
    QTableWidget* m_categoryTable = nullptr;
    QCheckBox* m_animateBox = nullptr;
    QFrame* m_hintsPanel = nullptr;
};
