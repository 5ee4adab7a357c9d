#pragma once

#include <QDate>
#include <QString>
#include <QTime>

#include <optional>

// The dates and times orvenda-cli reads on its command line.
namespace CliDates {

// "2026-12-15", "today", "tomorrow", "yesterday", "+3" / "-3" (days from today), or a weekday
// name ("mon", "monday": the next such day, today included). Nothing for anything else,
// an impossible date such as 2026-02-30 included.
std::optional<QDate> parseDate(const QString& text, const QDate& today);

// "9:30", "14:05", "2pm", "2:30pm", "12am" (hours 0-23, or 1-12 with am/pm; seconds, as in
// "14:05:30", are dropped). Nothing for anything else.
std::optional<QTime> parseTime(const QString& text);
// Whether the word has the shape of a time ("25:00", "9:75", "13pm" do), valid or not: such a
// word is meant as a time, never as the first word of a task's text.
bool looksLikeTime(const QString& text);

} // namespace CliDates
