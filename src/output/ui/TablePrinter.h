#pragma once

#include <QDateTime>
#include <QFont>
#include <QString>

#include <functional>
#include <memory>

class GridTable;
class QPagedPaintDevice;
class QWidget;

// Prints a table: one paint routine lays it out for the preview, the printer and PDF. Each page
// has the title at top centre, the date ("dd/mm/yyyy") bottom left, the time ("hh:nn") bottom
// right and "Page n" bottom centre ("Page n/m" when the table takes more than one page). The
// table is scaled to the page width, cells wrap their words and are centred vertically, every
// cell has a single solid border, and the heading row (row 0) repeats on every page when asked.
//
//   TablePrinter::Job job{title, printFont, printFont, printFont, true, Clock::now()};
//   TablePrinter::print(parent, table, job);   // preview, print dialog, printer or PDF
namespace TablePrinter {

struct Job
{
    QString title;
    // The title's and the footers' font (the print font).
    QFont font;
    // The data cells' font and the heading row's font.
    QFont bodyFont;
    QFont headingFont;
    bool repeatHeading = true;
    // The date and time in the footer.
    QDateTime printedAt;
};

// Paints every page of the table on a printer (or a PDF writer) that is ready to paint;
// returns the number of pages, 0 when nothing could be painted.
int paint(QPagedPaintDevice* device, const GridTable& table, const Job& job);
// The number of pages the table takes on the device.
int pageCount(QPagedPaintDevice* device, const GridTable& table, const Job& job);

// Where a print goes. The desktop shows a print preview whose Print button opens the
// desktop's print dialog; with no printer installed the printer writes a PDF file. Tests
// replace it to write a PDF without any dialog.
class Output
{
public:
    using Paint = std::function<void(QPagedPaintDevice*)>;

    virtual ~Output() = default;
    // Sets a portrait page with 10 mm margins up (or lets the user) and runs paint on it;
    // false when cancelled or when printing is not available.
    virtual bool run(QWidget* parent, const QString& documentName, const Paint& paint) = 0;

    static Output& instance();
    // nullptr restores the desktop's preview and print dialog.
    static void setInstance(std::unique_ptr<Output> output);
};

// Writes every page to a PDF file at 1200 dots per inch, without a dialog.
class PdfOutput final : public Output
{
public:
    explicit PdfOutput(QString path) : m_path(std::move(path)) {}
    bool run(QWidget* parent, const QString& documentName, const Paint& paint) override;

private:
    QString m_path;
};

// The print command of a table: false when the user cancelled.
bool print(QWidget* parent, const GridTable& table, const Job& job);

} // namespace TablePrinter
