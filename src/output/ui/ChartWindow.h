#pragma once

#include "output/ChartCounts.h"
#include "output/ChartRange.h"
#include "store/GridTable.h"

#include <QColor>
#include <QDialog>

class FilterState;
class QChart;
class QChartView;
class QCheckBox;
class QFrame;
class QLineSeries;
class QPushButton;
class QScrollBar;
class QTabWidget;
class QTableWidget;
class ShadowLabel;

// "Chart of Activity": the dated tasks of a range counted by weekday, half hour, date and
// category, done and not done, on five pages. The range is read from the settings when the
// window is made and written back when it closes.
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
    QChart* chart(int page) const;

    // Redraw: counts and series anew.
    void btPlotClick();
    // The date range dialog; on OK the range changes and the charts are drawn again.
    void btDateRangeClick();

    void done(int result) override;

private:
    void PlotReadings();
    void AnimateWindow();
    QWidget* chartPage(QChart* chart, const char* name, QScrollBar* depth,
                       const QList<QCheckBox*>& boxes);
    void restoreGeometry();
    void saveGeometry() const;

    const GridTable& m_store;
    const FilterState& m_filter;
    Look m_look;
    int m_start = 0;
    int m_end = 0;
    ChartCounts m_counts;
    GridTable m_gridCat{4, 2};

    ShadowLabel* lblTitle = nullptr;
    QTabWidget* pages = nullptr;
    QChart* chrtWeek = nullptr;
    QChart* chrtHour = nullptr;
    QChart* chrtDay = nullptr;
    QChart* chrtCat = nullptr;
    QList<QChartView*> m_views;
    QLineSeries* serHourDone = nullptr;
    QLineSeries* serHourNotDone = nullptr;
    QLineSeries* serDayDone = nullptr;
    QLineSeries* serDayNotDone = nullptr;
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
