#pragma once

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include <array>
#include <functional>

class FilterState;
class GridTable;

// The options of a web calendar, as the publishing dialog holds them. Colours are 0x00BBGGRR.
struct WebCalendarOptions
{
    QString title = QStringLiteral("Orvenda");
    bool details = true;
    bool includeDone = false;
    bool includeAlarm = false;
    bool includeCategory = true;
    bool dateGenerated = true;
    bool includeTime = true;
    bool withinDay = false;
    bool truncate = false;
    int truncateLength = 50;
    bool categoryWithinDay = true;
    QString fontName = QStringLiteral("Arial");
    int fontSize = 9;
    quint32 backColor = 0xFFFFD9;
    quint32 weekendColor = 0xE0E0E0;
    quint32 headerColor = 0xBBBB00;
    QString homePage;
    QString homeDescription;
    bool mondayFirst = false;
    // Year mode: month pages carry a navigation table over the years first..last.
    bool yearMode = false;
    int startYear = 2003;
    int endYear = 2003;
};

// The pages of a web calendar: month pages (a seven-column grid of the month's days with their
// holidays and tasks, optionally a details table) and year index pages, every line ended by
// CR LF and with the letters 160..255 written as HTML entities. Task texts go in as the user
// wrote them, with their links made clickable.
class WebCalendar final
{
public:
    // The store's dated tasks that pass the filter; the holiday names of a date; today's date
    // for the "generated on" line.
    WebCalendar(const GridTable& store, const FilterState& filter,
                std::function<QString(const QDate&)> holidayNames, const QDate& today);

    void setOptions(const WebCalendarOptions& options) { m_options = options; }
    const WebCalendarOptions& options() const { return m_options; }

    QByteArray monthPage(int year, int month) const;
    QByteArray yearIndexPage(int year) const;
    // The tasks of each month of the year that pass the filter.
    std::array<int, 12> monthlyCounts(int year) const;

    // The HTML of a day's cell: holidays, then one line per task.
    QString HTMLDumpEventDay(const QDate& date) const;
    // One tab-separated line per task of the day: day of month, time (lower case; empty
    // without times), category, alarm, done, text.
    QStringList HTMLDumpEventDetails(const QDate& date) const;

    // "m_yyyy.htm" and "yyyy.htm".
    static QString monthFileName(int year, int month);
    static QString yearFileName(int year);
    // Whether a file name (without its folder) is one that a year's publish writes: a year's
    // index page or one of its month pages.
    static bool isYearPublishName(const QString& fileName);
    // "#rrggbb" of a 0x00BBGGRR colour.
    static QString webColor(quint32 color);
    // Links of the schemes http:, https: and mailto: made into anchors; CR LF into "<br>".
    static QString ConvertToHref(const QString& text);
    // The letters 160..255 as HTML 4.01 entities.
    static QString OutputLine(const QString& line);

private:
    void head(QString& out, bool yearIndex) const;
    void navigation(QString& out, int year) const;
    void details(QString& out, int year, int month) const;
    QString shade(int row, int column) const;
    bool weekendColumn(int column) const;
    const QVector<int>& rowsOf(const QDate& date) const;

    const GridTable& m_store;
    const FilterState& m_filter;
    std::function<QString(const QDate&)> m_holidayNames;
    QDate m_today;
    WebCalendarOptions m_options;
    // The store rows of each day (date serial), in store order.
    QHash<int, QVector<int>> m_rowsByDay;
    // The number of those rows in each month, by year.
    QHash<int, std::array<int, 12>> m_countsByYear;
};
