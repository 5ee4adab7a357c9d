/*
 * Runs Qt's preview and print dialogs and lets the caller's callback draw on the printer they work
 * with. Both calls return only after their dialog has closed, so the printer can live on the
 * stack.
 */
#include "platform/ui/print/QtPrintFrontEnd.h"

#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>

bool QtPrintFrontEnd::preview(QWidget* parent, const QString& documentName,
                              const QString& pdfWhenNoPrinter, const Paint& paint)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    printer.setDocName(documentName);
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdfWhenNoPrinter);
    }
    QPrintPreviewDialog preview(&printer, parent);
    preview.setObjectName(QStringLiteral("printPreview"));
    // The preview can ask for painting more than once, for display and again for printing, so the
    // callback must be repeatable. Capturing it by reference holds because exec() below returns
    // before the reference ends.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&paint](QPrinter* target) { paint(target); });
    return preview.exec() == QDialog::Accepted;
}

bool QtPrintFrontEnd::printWithDialog(QWidget* parent, const Paint& paint)
{
    QPrinter printer;
    QPrintDialog dialog(&printer, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    paint(&printer);
    return true;
}

// C linkage keeps the exported name unmangled, so that it matches MakePrintFrontEndSymbol;
// renaming one means renaming the other.
extern "C" Q_DECL_EXPORT PrintFrontEnd* orvenda_make_print_front_end()
{
    return new QtPrintFrontEnd;
}
