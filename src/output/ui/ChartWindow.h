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

    ShadowLabel* lblTitle = nullptr;
    QTabWidget* pages = nullptr;
    // The charts, each owned by its page; nullptr without the charts module.
    ChartCanvas* chrtWeek = nullptr;
    ChartCanvas* chrtHour = nullptr;
    ChartCanvas* chrtDay = nullptr;
    ChartCanvas* chrtCat = nullptr;
    QScrollBar* sbTime = nullptr;
    QScrollBar* sbDayDay = nullptr;
    QCheckBox* cbHourDone = nullptr;
    QCheckBox* cbHourNotDone = nullptr;
    QCheckBox* cbDayDone = nullptr;
    QCheckBox* cbDayNotDone = nullptr;
    QCheckBox* cbCatDone = nullptr;
    QCheckBox* cbCatNotDone = nullptr;
    QTableWidget* gridCat = nullptr;
    QCheckBox* cbAnimate = nullptr;
    QFrame* pnlHints = nullptr;
};
