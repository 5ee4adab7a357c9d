/*
 * Loads the print module's front end on demand and keeps it for later calls.
 */
#include "platform/ui/PrintFrontEnd.h"

#include "platform/MessageBoxes.h"
#include "platform/OptionalModule.h"

#include <memory>

PrintFrontEnd* PrintFrontEnd::desktop()
{
    static std::unique_ptr<PrintFrontEnd> frontEnd;
    if (frontEnd)
        return frontEnd.get();
    QString error;
    if (auto* make = OptionalModule::factory<MakePrintFrontEnd>(QStringLiteral("orvenda_print"),
                                                                MakePrintFrontEndSymbol, &error)) {
        // The static pointer owns the front end from here on; callers borrow it and must not
        // delete it.
        frontEnd.reset(make());
        return frontEnd.get();
    }
    MessageBoxes::instance().show(MessageBoxes::Kind::Error, QStringLiteral("Print"),
                                  QStringLiteral("Printing is not available: ") + error);
    return nullptr;
}
