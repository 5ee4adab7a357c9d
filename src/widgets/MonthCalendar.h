#pragma once

#include <QColor>
#include <QDate>
#include <QFont>
#include <QLatin1String>
#include <QStaticText>
#include <QWidget>

#include <array>
#include <functional>
#include <vector>

class QMimeData;

// A painted month grid: month and year labels, single-letter weekday headings and 6 rows of day
// cells, the days of the neighbouring months included. It has no navigation of its own: the
// owner sets its date, its colours and its sizing switches, and is told of clicks, double-clicks
// and drops. The keys it does not need (arrows, Page Up/Down, Home ...) go on to the parent.
class MonthCalendar final : public QWidget
{
    Q_OBJECT

public:
    // The drag format of a task row dragged from the day list or the to-do list.
    static constexpr QLatin1String TaskRowMimeType{"application/x-orvenda-task-row"};
    // Width of the bevel around the whole calendar.
    static constexpr int BevelWidth = 3;

    // The colours of one day cell of the calendar's own month; defaultLook leaves the cell as
    // the calendar draws it by itself.
    struct CellColors
    {
        QColor text;
        QColor background;
        bool defaultLook = true;
    };
    using CellColorizer = std::function<CellColors(const QDate&)>;
    using DropFilter = std::function<bool(const QMimeData*)>;
    // What a screen reader says of a day after its date: its tasks, its holidays.
    using DayDescriber = std::function<QString(const QDate&)>;

    explicit MonthCalendar(QWidget* parent = nullptr);

    // The selected day; the shown month is always its month.
    QDate date() const { return m_date; }
    // Moves the selection (invalid dates are ignored); reports monthChanged first when the month
    // changes, then dateChanged.
    void setDate(const QDate& date);

    Qt::DayOfWeek firstDayOfWeek() const { return m_firstDay; }
    // Qt::Sunday or Qt::Monday (any other day is taken as Monday).
    void setFirstDayOfWeek(Qt::DayOfWeek day);

    // Asked for the colours of each own-month day cell while painting; none: default look.
    void setCellColorizer(CellColorizer colorizer);
    // Asks the colorizer again for every own-month day and repaints the cells whose colours
    // changed since they were last painted (all of them when the calendar was never painted).
    void recolour();

    // Colours of the selected day. With overCellColors they replace whatever the colorizer
    // gives the selected day; without, they show only where the colorizer leaves the selected
    // day in the default look (so a marked day keeps its marking).
    void setSelectionColors(const QColor& background, const QColor& text,
                            bool overCellColors = true);
    QColor selectionBackground() const { return m_selBackground; }
    QColor selectionText() const { return m_selText; }

    // Raised (true) or lowered bevel around the whole calendar.
    void setRaised(bool raised);
    bool isRaised() const { return m_raised; }

    // Background of the whole calendar and of the weekday headings; an invalid colour restores
    // the palette's button colour (the heading then follows the calendar background).
    void setBackgroundColor(const QColor& color);
    void setHeaderBackgroundColor(const QColor& color);
    QColor backgroundColor() const;
    QColor headerBackgroundColor() const;

    // One font for the labels, weekday headings and day numbers.
    void setCalendarFont(const QFont& font);
    void setDayFont(const QFont& font);
    void setHeaderFont(const QFont& font);
    void setLabelFont(const QFont& font);
    QFont dayFont() const { return m_dayFont; }
    QFont headerFont() const { return m_headerFont; }
    QFont labelFont() const { return m_labelFont; }
    // The point size of the day numbers (the selected day's included).
    void setDayFontPointSize(int points);
    // The point size of the month and year labels.
    void setLabelFontPointSize(int points);

    // Raised labels draw the month and the year as two small raised boxes; flat ones as text.
    void setRaisedLabels(bool raised);
    bool raisedLabels() const { return m_raisedLabels; }
    // A small raised bevel on each day cell.
    void setCellBevels(bool on);
    bool cellBevels() const { return m_cellBevels; }
    void setLabelsVisible(bool visible);
    bool labelsVisible() const { return m_labelsVisible; }
    void setWeekdayHeadingsVisible(bool visible);
    bool weekdayHeadingsVisible() const { return m_headingsVisible; }
    // Whether the days of the neighbouring months are shown (and can be clicked).
    void setNeighbourDaysVisible(bool visible);
    bool neighbourDaysVisible() const { return m_neighbourDaysVisible; }

    void setDayDescriber(DayDescriber describer) { m_describer = std::move(describer); }
    // The day as assistive tools read it: the long date, then the describer's text.
    QString accessibleDayText(const QDate& date) const;

    // Which drags a day cell accepts; the default accepts TaskRowMimeType.
    void setDropFilter(DropFilter filter);

    // The date of the day cell under the point (widget coordinates); invalid outside the cells
    // and on hidden neighbouring days.
    QDate dateAt(const QPoint& pos) const;
    // The rectangle of the date's cell; empty when the grid does not show the date.
    QRect cellRect(const QDate& date) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void dateChanged(const QDate& date);
    void monthChanged(int year, int month);
    // A left click on a day cell, after the selection moved there (a day of a neighbouring month
    // first moves the calendar to that month).
    void clicked(const QDate& date);
    void doubleClicked(const QDate& date);
    // Something the drop filter accepts was dropped on the day cell of the date.
    void taskDropped(const QDate& date, const QMimeData* data);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Geometry
    {
        QRect inner;    // inside the bevel
        QRect title;    // month and year labels; empty when hidden
        QRect headings; // weekday headings; empty when hidden
        QRect grid;     // the 6 x 7 day cells
    };

    Geometry geometry() const;
    QRect cellRectAt(const Geometry& geo, int row, int column) const;
    int cellIndexAt(const QPoint& pos) const;
    bool acceptsDrop(const QPoint& pos, const QMimeData* data) const;
    void setDropTarget(const QDate& date);
    void handlePress(const QDate& date);

    void paintBevel(QPainter& painter) const;
    void paintTitle(QPainter& painter, const QRect& rect) const;
    void paintHeadings(QPainter& painter, const QRect& rect) const;
    // The colours every cell of one paint shares.
    struct CellLook
    {
        QColor text;
        QColor neighbourText;
        QColor light;
        QColor shade;
        QColor dropMark;
    };
    void paintCell(QPainter& painter, const QRect& rect, const QDate& day, int index,
                   const CellLook& look);
    // Forgets the colours the cells were painted in (another month, week start or colorizer).
    void forgetCellColors();
    void prepareDayNumbers(const QFont& font);
    QFont fittedFont(const QFont& font, int maxHeight, int maxWidth, const QString& sample) const;

    QDate m_date;
    Qt::DayOfWeek m_firstDay = Qt::Sunday;
    CellColorizer m_colorizer;
    // The colours each own-month cell was last painted in, by grid index; recolour() repaints
    // only where they differ from the colorizer's answer.
    std::array<CellColors, 42> m_paintedColors{};
    std::array<bool, 42> m_paintedKnown{};
    DropFilter m_dropFilter;
    DayDescriber m_describer;
    QColor m_selBackground;
    QColor m_selText;
    bool m_selectionOverCells = true;
    bool m_raised = false;
    QColor m_background;
    QColor m_headerBackground;
    QFont m_dayFont;
    // Painting caches: fitted fonts by font and room, and the day numbers laid out once for
    // the font they were last drawn in.
    struct FittedFont
    {
        QFont font;
        int maxHeight = 0;
        int maxWidth = 0;
        QString sample;
        QFont fitted;
    };
    mutable std::vector<FittedFont> m_fittedFonts;
    std::array<QStaticText, 32> m_dayNumbers;
    QFont m_dayNumbersFont;
    bool m_dayNumbersPrepared = false;
    QFont m_headerFont;
    QFont m_labelFont;
    bool m_raisedLabels = true;
    bool m_cellBevels = true;
    bool m_labelsVisible = true;
    bool m_headingsVisible = true;
    bool m_neighbourDaysVisible = true;
    bool m_pressMovedMonth = false;
    QDate m_dropTarget;
};
