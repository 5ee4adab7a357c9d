/*
 * Lays a table out on the pages of a paint device and draws it there. makeLayout() measures in
 * device units and fixes the column widths, then the row heights, then the page breaks; paint()
 * draws from that result and pageCount() only counts its pages, so the two agree for the same
 * device, table and job. print() wraps paint() in a callback and gives it to the current Output,
 * which chooses the device. That Output is shared by the whole process, and row 0 of a table is
 * treated as its heading.
 */
#include "output/ui/TablePrinter.h"

#include "platform/ui/PrintFrontEnd.h"
#include "store/GridTable.h"
#include "widgets/ModalFocus.h"

#include <QDir>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QTextOption>

#include <algorithm>
#include <numeric>
#include <vector>

namespace TablePrinter {

namespace {

// The sizes of the layout in screen pixels (96 per inch), scaled to the device.
constexpr double HeaderSize = 20;
constexpr double FooterSize = 20;
constexpr double SideSize = 20;
constexpr double ColumnSpacing = 10;
constexpr double RowSpacing = 25;
constexpr double TitleSpacing = 25;

// The pair is replaced first; if the lone carriage returns went first, "\r\n" would turn into two
// line feeds and add an empty line to the cell.
QString cellText(const GridTable& table, int column, int row)
{
    QString text = table.cell(column, row);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

// Used both to measure and to draw. If the two differed, the text could wrap into more lines than
// the row height allows for.
constexpr int TextFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap;

struct Page
{
    bool heading = false;
    int firstRow = 1;
    int lastRow = 0; // inclusive; lastRow < firstRow when the page holds no data row
};

// Where everything goes: column widths fitted to the page width, row heights with their
// wrapped lines, and the rows of each page.
struct Layout
{
    // Device units per layout pixel: 1 at 96 dots per inch, 12.5 at 1200.
    double unit = 1;
    double width = 0;
    double height = 0;
    double padX = 0;
    double padY = 0;
    double titleTop = 0;
    double titleHeight = 0;
    double tableTop = 0;
    double tableBottom = 0;
    double footerTop = 0;
    double tableLeft = 0;
    std::vector<double> widths;
    std::vector<double> heights;
    std::vector<Page> pages;
};

// Returns widths that add up to the available width. With natural widths 50, 300 and 600 and 350
// available, the first share is about 117 and fixes the 50; the next share is 150 and fixes
// nothing, so the remaining 300 is split in proportion to 300 and 600. The result is 50, 100 and
// 200.
std::vector<double> fitColumns(std::vector<double> natural, double available)
{
    const int n = int(natural.size());
    const double total = std::accumulate(natural.begin(), natural.end(), 0.0);
    if (total > available) {
        // Columns narrower than a fair share keep their width; the wide ones share the rest.
        std::vector<bool> fixed(n, false);
        // Fixing a narrow column can raise the share of the others, so another column may fit on
        // the next pass. The loop ends because a pass either fixes a column or divides the rest.
        for (bool changed = true; changed;) {
            changed = false;
            double room = available;
            int open = 0;
            for (int c = 0; c < n; ++c) {
                if (fixed[c])
                    room -= natural[c];
                else
                    ++open;
            }
            // Keeps the division below from running with no open column.
            if (open == 0)
                break;
            const double share = room / open;
            for (int c = 0; c < n; ++c) {
                if (!fixed[c] && natural[c] <= share) {
                    fixed[c] = true;
                    changed = true;
                }
            }
            if (!changed) {
                double wide = 0;
                for (int c = 0; c < n; ++c)
                    if (!fixed[c])
                        wide += natural[c];
                for (int c = 0; c < n; ++c)
                    if (!fixed[c])
                        natural[c] = std::max(1.0, room * natural[c] / wide);
            }
        }
    }
    // Always fitted to the page width.
    const double fitted = std::accumulate(natural.begin(), natural.end(), 0.0);
    // This also widens a table that is too narrow: 50 and 50 with 300 available become 150 each.
    // The fallback of 1 avoids dividing by zero when there is no width to scale.
    const double scale = fitted > 0 ? available / fitted : 1;
    for (double& w : natural)
        w *= scale;
    return natural;
}

// The steps depend on each other: widths come from the unwrapped text, heights from the text
// wrapped to those widths, and page breaks from the heights. The table must have its heading row,
// since the height of row 0 starts the first page.
Layout makeLayout(QPagedPaintDevice* device, const GridTable& table, const Job& job)
{
    Layout layout;
    layout.unit = device->logicalDpiX() / 96.0;
    layout.width = device->width();
    layout.height = device->height();
    const double u = layout.unit;
    layout.padX = ColumnSpacing * u / 2;
    layout.padY = RowSpacing * u / 8;

    // The device is passed so that the text is measured in its own units, the same ones the page
    // size and the paddings use.
    const QFontMetricsF print(job.font, device);
    const QFontMetricsF body(job.bodyFont, device);
    const QFontMetricsF heading(job.headingFont, device);
    layout.titleTop = HeaderSize * u;
    layout.titleHeight = job.title.isEmpty() ? 0 : print.height();
    layout.tableTop = layout.titleTop + layout.titleHeight + TitleSpacing * u / 2;
    // The footer is placed from the bottom edge upwards, and the table gets what lies between it
    // and the title.
    layout.footerTop = layout.height - FooterSize * u - print.height();
    layout.tableBottom = layout.footerTop - TitleSpacing * u / 2;

    const int columns = table.columnCount();
    const int rows = table.rowCount();
    // At least 10 units for each column, so the widths stay positive on a very narrow page.
    const double available = std::max(layout.width - 2 * SideSize * u, 10.0 * columns);
    std::vector<double> natural(columns, 0);
    for (int row = 0; row < rows; ++row) {
        const QFontMetricsF& fm = row == 0 ? heading : body;
        for (int column = 0; column < columns; ++column) {
            const QString text = cellText(table, column, row);
            // The width of a "W" is the minimum, so a column of empty cells still gets a visible
            // width.
            double w = fm.horizontalAdvance(QLatin1Char('W'));
            for (const QString& line : text.split(QLatin1Char('\n')))
                w = std::max(w, fm.horizontalAdvance(line));
            natural[column] = std::max(natural[column], w + 2 * layout.padX + 1);
        }
    }
    layout.widths = fitColumns(natural, available);
    layout.tableLeft = (layout.width - available) / 2; // centred

    layout.heights.resize(rows);
    for (int row = 0; row < rows; ++row) {
        const QFontMetricsF& fm = row == 0 ? heading : body;
        double h = fm.height();
        for (int column = 0; column < columns; ++column) {
            const QString text = cellText(table, column, row);
            if (text.isEmpty())
                continue;
            // Wraps at the width inside the padding, as drawRow() does. The huge height leaves the
            // wrapped text free to grow downwards while it is measured.
            const QRectF box(0, 0, std::max(1.0, layout.widths[column] - 2 * layout.padX), 1e6);
            h = std::max(h, fm.boundingRect(box, TextFlags, text).height());
        }
        layout.heights[row] = h + 2 * layout.padY;
    }

    // Pages: the heading row first, then as many data rows as fit; a row taller than a page
    // has a page of its own.
    const double room = layout.tableBottom - layout.tableTop;
    // The first page has the heading even when repeatHeading is false; that flag affects only the
    // pages after it.
    Page page{true, 1, 0};
    double used = layout.heights[0];
    for (int row = 1; row < rows; ++row) {
        // The first test lets a page accept its first row whatever its height, so a row taller
        // than the page cannot cause endless empty pages. With room for 100, a heading of 20 and
        // rows of 30, rows 1 and 2 reach 80, and row 3 would reach 110 and starts a new page.
        if (row > page.firstRow && used + layout.heights[row] > room) {
            layout.pages.push_back(page);
            page = Page{job.repeatHeading, row, row - 1};
            used = job.repeatHeading ? layout.heights[0] : 0;
        }
        used += layout.heights[row];
        page.lastRow = row;
    }
    // The last page is added even without data rows, so a table with only a heading still prints
    // one page.
    layout.pages.push_back(page);
    return layout;
}

void drawRow(QPainter& painter, const Layout& layout, const GridTable& table, int row, double top)
{
    double left = layout.tableLeft;
    const double h = layout.heights[row];
    QTextOption option(Qt::AlignLeft | Qt::AlignVCenter);
    option.setWrapMode(QTextOption::WordWrap);
    for (int column = 0; column < table.columnCount(); ++column) {
        const QRectF cell(left, top, layout.widths[column], h);
        painter.drawRect(cell);
        const QRectF text = cell.adjusted(layout.padX, layout.padY, -layout.padX, -layout.padY);
        // The clip keeps a word too long to wrap out of the neighbouring cell. It is undone for
        // each cell, or it would cut off the border of the next one.
        painter.save();
        painter.setClipRect(cell);
        painter.drawText(text, TextFlags, cellText(table, column, row));
        painter.restore();
        left += layout.widths[column];
    }
}

void drawPage(QPainter& painter, const Layout& layout, const GridTable& table, const Job& job,
              int index)
{
    const Page& page = layout.pages[index];
    painter.setFont(job.font);
    if (!job.title.isEmpty())
        painter.drawText(QRectF(0, layout.titleTop, layout.width, layout.titleHeight),
                         Qt::AlignHCenter | Qt::AlignTop, job.title);

    QPen pen(Qt::black);
    // The border is one layout pixel wide, so it looks equally thick on the screen and at a high
    // resolution, but never less than one device unit.
    pen.setWidthF(std::max(1.0, layout.unit));
    painter.setPen(pen);
    double top = layout.tableTop;
    if (page.heading) {
        painter.setFont(job.headingFont);
        drawRow(painter, layout, table, 0, top);
        top += layout.heights[0];
    }
    painter.setFont(job.bodyFont);
    for (int row = page.firstRow; row <= page.lastRow; ++row) {
        drawRow(painter, layout, table, row, top);
        top += layout.heights[row];
    }

    painter.setFont(job.font);
    const int pages = int(layout.pages.size());
    const QString number = pages > 1 ? QStringLiteral("Page %1/%2").arg(index + 1).arg(pages)
                                     : QStringLiteral("Page %1").arg(index + 1);
    // All three footer texts share this rectangle and differ only in alignment. It spans the
    // table's width, so the date and the time line up with the table's edges.
    const QRectF footer(layout.tableLeft, layout.footerTop, layout.width - 2 * layout.tableLeft,
                        layout.height - layout.footerTop);
    painter.drawText(footer, Qt::AlignLeft | Qt::AlignTop,
                     job.printedAt.date().toString(QStringLiteral("dd/MM/yyyy")));
    painter.drawText(footer, Qt::AlignHCenter | Qt::AlignTop, number);
    painter.drawText(footer, Qt::AlignRight | Qt::AlignTop,
                     job.printedAt.time().toString(QStringLiteral("HH:mm")));
}

// The reference lets instance() fill the pointer and setInstance() replace it. The static makes it
// one owner for the whole process, created at first use.
std::unique_ptr<Output>& current()
{
    static std::unique_ptr<Output> output;
    return output;
}

// A print preview; its Print button opens the desktop's print dialog, or, with no printer
// installed, writes the PDF file tasks.pdf in the home folder.
class DesktopOutput final : public Output
{
public:
    bool run(QWidget* parent, const QString& documentName, const Paint& paint) override
    {
        ModalFocus focus;
        PrintFrontEnd* printing = PrintFrontEnd::desktop();
        // Without a desktop front end the result is false and no preview is tried.
        return printing &&
               printing->preview(parent, documentName,
                                 QDir::home().filePath(QStringLiteral("tasks.pdf")), paint);
    }
};

} // namespace

int pageCount(QPagedPaintDevice* device, const GridTable& table, const Job& job)
{
    return int(makeLayout(device, table, job).pages.size());
}

int paint(QPagedPaintDevice* device, const GridTable& table, const Job& job)
{
    const Layout layout = makeLayout(device, table, job);
    QPainter painter;
    if (!painter.begin(device))
        return 0;
    for (int index = 0; index < int(layout.pages.size()); ++index) {
        // The device is already on its first page after begin(), so a call before page 0 would
        // leave a blank sheet in front.
        if (index > 0)
            device->newPage();
        drawPage(painter, layout, table, job, index);
    }
    painter.end();
    return int(layout.pages.size());
}

Output& Output::instance()
{
    if (!current())
        current() = std::make_unique<DesktopOutput>();
    return *current();
}

// The previous output is destroyed at once, so a reference taken from instance() earlier must not
// be used afterwards. After a null pointer the next instance() call creates the desktop output
// again.
void Output::setInstance(std::unique_ptr<Output> output)
{
    current() = std::move(output);
}

bool PdfOutput::run(QWidget*, const QString& documentName, const Paint& paint)
{
    QPdfWriter writer(m_path);
    // Resolution, orientation and margins are set before paint runs, because the layout is
    // computed from the device's size and resolution at that moment.
    writer.setResolution(1200);
    writer.setTitle(documentName);
    writer.setPageOrientation(QPageLayout::Portrait);
    writer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    paint(&writer);
    return true;
}

// The callback holds references to the table and the job, so an Output has to run it before run()
// returns and must not keep it. An empty title is replaced only in the document name; the page
// itself then has no title.
bool print(QWidget* parent, const GridTable& table, const Job& job)
{
    return Output::instance().run(parent,
                                  job.title.isEmpty() ? QStringLiteral("Orvenda") : job.title,
                                  [&](QPagedPaintDevice* target) { paint(target, table, job); });
}

} // namespace TablePrinter
