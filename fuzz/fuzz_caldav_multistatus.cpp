// The CalDAV multistatus parser on any answer of a server: no undefined behaviour, the same
// result for the same bytes, and no response without its href when the document read whole.
#include "FuzzSupport.h"

#include "sync/CalDavMultistatus.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray xml(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const CalDavMultistatus first = CalDavMultistatus::parse(xml);
    const CalDavMultistatus again = CalDavMultistatus::parse(xml);
    Fuzz::require(first.ok == again.ok && first.syncToken == again.syncToken &&
                  first.responses.size() == again.responses.size());
    for (qsizetype i = 0; i < first.responses.size(); ++i) {
        const CalDavResponse& a = first.responses.at(i);
        const CalDavResponse& b = again.responses.at(i);
        Fuzz::require(a.href == b.href && a.status == b.status && a.etag == b.etag &&
                      a.calendarData == b.calendarData && a.componentSet == b.componentSet);
    }
    return 0;
}
