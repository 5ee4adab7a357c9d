#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

class FilterState;
class GridTable;

// The numbers of the activity charts: the dated tasks of a range of days (both ends
// inclusive) that pass the filter, counted by weekday, by half hour, by date group and by
// category, each split into done and not done. Drawing is left to the chart window.
class ChartCounts final
{
public:
    struct Point
    {
        int day = 0; // date serial of the plotted date
        int count = 0;
    };
    struct Bar
    {
        QString label;
        int done = 0;
        int notDone = 0;
    };

    // The store groups by part of a month when it has 99 tasks or more and the range spans
    // 100 days or more; otherwise by day.
    static bool groupsByMonthPart(const GridTable& store, int chartStart, int chartEnd);
    // The day of month a month-part group whose first task is on `day` is plotted at.
    static int monthPartPlotDay(int day);
    // A store row takes part: its day lies in the range and it passes the filter.
    static bool IsEventOkToChart(const GridTable& store, int row, int chartStart, int chartEnd,
                                 const FilterState& filter);

    // Counts everything; the category list `gridCat` keeps its row count, its cells are
    // cleared and refilled.
    void PlotReadings(const GridTable& store, const FilterState& filter, int chartStart,
                      int chartEnd, GridTable& gridCat);

    // "All tasks from <date> through <date>", or "Filtered tasks ..."
    QString title;
    bool monthParts = false;
    std::array<int, 7> weekDone{}; // Sunday first
    std::array<int, 7> weekNotDone{};
    std::array<int, 48> hourDone{}; // half hours from midnight
    std::array<int, 48> hourNotDone{};
    std::vector<Point> dayDone;
    std::vector<Point> dayNotDone;
    // The first ten categories of the list (in the order first met), with their counts.
    std::vector<Bar> topCategories;

    // Labels of the weekday bars (short day names) and of the half hours (short time format).
    static QStringList weekdayLabels();
    static QString halfHourLabel(int halfHour);

private:
    // Writes the category counts into the list: one row per category, from row 1.
    static void AddToGrid(GridTable& gridCat, const std::vector<Bar>& categories);
};
