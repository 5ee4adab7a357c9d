#pragma once

#include <QString>

#include <functional>

class QPagedPaintDevice;
class QWidget;

// The desktop's printing: print preview and print dialog. Made by the print module
// (orvenda_print, Qt Print Support), loaded on the first print so that the printing libraries
// are not loaded at start. Callers paint on any paged device (printer, PDF writer).
class PrintFrontEnd
{
public:
    using Paint = std::function<void(QPagedPaintDevice*)>;

    virtual ~PrintFrontEnd() = default;
    // A print preview of `paint` on a high-resolution portrait page with 10 mm margins; its
    // Print button opens the desktop's print dialog, or, with no printer installed, writes the
    // PDF file `pdfWhenNoPrinter`. False when the user cancelled.
    virtual bool preview(QWidget* parent, const QString& documentName,
                         const QString& pdfWhenNoPrinter, const Paint& paint) = 0;
    // The desktop's print dialog, then `paint` on the chosen printer; false when cancelled.
    virtual bool printWithDialog(QWidget* parent, const Paint& paint) = 0;

    // The print module's front end, loaded on the first call; nullptr after a message that
    // says why when the module is missing or does not load (asked again on the next print).
    static PrintFrontEnd* desktop();
};

// The module's factory function: a new front end, owned by the caller.
using MakePrintFrontEnd = PrintFrontEnd*();
inline constexpr char MakePrintFrontEndSymbol[] = "orvenda_make_print_front_end";
