// The iCalendar readers on any file: the Outlook import's reader (ICalendarFileSource) and the
// import into the tasks (ICalendarImport, series included) take any bytes without undefined
// behaviour, and what the import saves reads back as the tables it left in memory.
#include "FuzzSupport.h"

#include "importing/AutomationObject.h"
#include "importing/ICalendarFileSource.h"
#include "importing/ICalendarImport.h"
#include "importing/ICalendarTask.h"
#include "platform/Clock.h"
#include "platform/LocaleFormats.h"
#include "store/FileError.h"
#include "store/FilterState.h"
#include "store/GridFile.h"
#include "store/TaskStore.h"

#include <cstdint>
#include <ctime>

namespace {
Fuzz::Folders* g_folders = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qputenv("TZ", "Europe/Berlin");
    tzset();
    g_folders = new Fuzz::Folders;
    LocaleFormats::setCurrent(LocaleFormats());
    // The clock of the run stands still, so that a series expands the same way every time.
    Clock::setInstance(std::make_unique<ManualClock>(QDateTime(QDate(2026, 3, 1), QTime(9, 0))));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    g_folders->clearHome();
    const QString path = g_folders->homeFile(QStringLiteral("in.ics"));
    Fuzz::require(Fuzz::writeFile(path, input));

    if (std::unique_ptr<ICalendarFileSource> source = ICalendarFileSource::open(path)) {
        for (int folder = 0; folder < source->folderCount(); ++folder) {
            const int count = source->itemCount(folder);
            for (int i = 0; i < std::min(count, 64); ++i) {
                // An item that cannot be read fails as the automation interface fails.
                try {
                    source->item(folder, i);
                } catch (const AutomationError&) {
                }
            }
        }
    }
    ICalendarTask::fromComponent(QString::fromUtf8(input));

    FilterState filter;
    TaskStore tasks(filter);
    try {
        tasks.SortGridStore();
        tasks.saveNonday();
        ICalendarImport::Request request;
        request.path = path;
        request.after = QDate(2026, 1, 1);
        int components = 0;
        // A file of a million tiny events is fine for the import, too slow for the fuzzer.
        ICalendarImport(tasks).run(request, [&components] { return ++components < 2000; });
        // What the files hold reads back as the tables in memory, as far as the file form
        // carries them (a TAB in a text with line breaks comes back as a line break).
        const auto asFileHoldsIt = [](const GridTable& table) {
            GridTable read;
            GridFile::fromBytes(read, GridFile::toBytes(table));
            return read;
        };
        TaskStore again(filter);
        again.load();
        Fuzz::require(again.store() == asFileHoldsIt(tasks.store()));
        Fuzz::require(again.nonday() == asFileHoldsIt(tasks.nonday()));
    } catch (const FileError&) {
    }
    return 0;
}
