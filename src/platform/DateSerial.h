#pragma once

#include <QDate>
#include <QDateTime>

// Dates as whole days since 30 December 1899 (day 0); a time of day is the fraction of a day.
namespace DateSerial {

int fromDate(const QDate& date);
QDate toDate(int serial);
double fromDateTime(const QDateTime& dateTime);
QDateTime toDateTime(double serial);

} // namespace DateSerial
