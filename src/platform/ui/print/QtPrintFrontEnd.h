#pragma once

#include "platform/ui/PrintFrontEnd.h"

// The print module's front end: Qt's print preview and print dialog over a QPrinter.
class QtPrintFrontEnd final : public PrintFrontEnd
{
public:
    bool preview(QWidget* parent, const QString& documentName, const QString& pdfWhenNoPrinter,
                 const Paint& paint) override;
    bool printWithDialog(QWidget* parent, const Paint& paint) override;
};
