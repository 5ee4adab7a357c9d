#pragma once

#include <QDate>
#include <QString>

class FilterState;
class GridTable;

// A day as a screen reader says it after the date: "no tasks", "1 task" or "3 tasks" (those
// the filter shows), then the holiday names, if any, after a semicolon.
QString DaySummary(const GridTable& store, const FilterState& filter, const QDate& date,
                   const QString& holidayNames);
