// The Outlook data file reader on any file, through the organiser's own layer: libpst runs in
// a child process, whose records the organiser reads back; any bytes give a source or none,
// without undefined behaviour in the organiser. A crash or an exit of libpst in the child is
// what the layer is built to survive: the child dies as a plain process there, without the
// fuzzer's handlers.
#include "FuzzSupport.h"

#include "importing/PstFileSource.h"

#include <QElapsedTimer>

#include <sanitizer/common_interface_defs.h>

#include <csignal>
#include <cstdint>
#include <pthread.h>
#include <unistd.h>

namespace {
Fuzz::Folders* g_folders = nullptr;

void plainChild()
{
    for (int signal : {SIGSEGV, SIGBUS, SIGABRT, SIGFPE, SIGILL})
        std::signal(signal, SIG_DFL);
    // Runs before the fuzzer's own exit handler, which would report the child's exit.
    std::atexit([] { _exit(3); });
    // A sanitizer's report in the child (libpst's allocations are watched too) ends the
    // child, not the fuzzing.
    __sanitizer_set_death_callback(nullptr);
}
} // namespace

// libpst asks for what a damaged header says it needs, gigabytes at times: the allocation
// fails (as it would in the organiser's child) instead of stopping the sanitizer.
extern "C" const char* __asan_default_options()
{
    return "allocator_may_return_null=1:max_allocation_size_mb=1024";
}

// The library's handle is kept for good (loaded at the first file, never unloaded): the leak
// checks of each input stay, the one at the exit would report it.
extern "C" const char* __lsan_default_options()
{
    return "leak_check_at_exit=0";
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_folders = new Fuzz::Folders;
    pthread_atfork(nullptr, nullptr, plainChild);
    // libpst is loaded at the first file and stays loaded (its handle is not freed): that
    // happens here, before the leak checks of the inputs begin.
    const QString header = g_folders->homeFile(QStringLiteral("header.pst"));
    Fuzz::writeFile(header, QByteArray("!BDN") + QByteArray(508, '\0'));
    PstFileSource::open(header);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = g_folders->homeFile(QStringLiteral("in.pst"));
    Fuzz::require(
        Fuzz::writeFile(path, QByteArray(reinterpret_cast<const char*>(data), qsizetype(size))));
    QElapsedTimer clock;
    clock.start();
    // A file libpst reads for long is given up after a few seconds, as a user would.
    std::unique_ptr<PstFileSource> source =
        PstFileSource::open(path, [&clock](int) { return clock.elapsed() < 3000; });
    if (!source)
        return 0;
    for (int folder = 0; folder < source->folderCount(); ++folder) {
        source->folderName(folder);
        source->folderItemType(folder);
        for (int i = 0; i < source->itemCount(folder); ++i)
            source->item(folder, i);
    }
    return 0;
}
