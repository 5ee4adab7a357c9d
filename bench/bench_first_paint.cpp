// The organiser's real start (settings, single-instance guard, store load, main window) timed
// from exec to the main window's first paint (see FirstPaintExit). Run by bench/interleave.py
// it goes on until the weekday archive of the start is written, as the start's work ends
// there, and tells when the whole store was in ("whole_store_ms=") and the archive written
// ("archive_ms="). Prints the window's size when ORVENDA_PRINT_SIZE is set, for the bare
// twin to match.
#include "FirstPaintExit.h"

#include "main/ui/MainWindow.h"
#include "main/ui/ProgramStart.h"
#include "main/ui/RecordCommands.h"
#include "main/ui/StoreStart.h"

#include <QCoreApplication>

#include <cstdio>

namespace {
void watchFirstPaint()
{
    FirstPaintExit::install(
        QStringLiteral("frmMain"), qEnvironmentVariableIsSet("ORVENDA_PRINT_SIZE"),
        [](QWidget* widget, std::function<void()> finished) {
            auto* window = static_cast<MainWindow*>(widget);
            auto tell = [](const char* what) { FirstPaintExit::stamp(what); };
            if (window->storeStart().wholeStoreIn())
                tell("whole_store_ms");
            else
                QObject::connect(&window->storeStart(), &StoreStart::wholeStoreLoaded, window,
                                 [tell] { tell("whole_store_ms"); });
            QObject::connect(window->records(), &RecordCommands::weekdayArchiveWritten, window,
                             [tell, finished](bool written) {
                                 tell("archive_ms");
                                 std::printf("archive_written=%d\n", written ? 1 : 0);
                                 finished();
                             });
        });
}
} // namespace

Q_COREAPP_STARTUP_FUNCTION(watchFirstPaint)

int main(int argc, char* argv[])
{
    FirstPaintExit::stamp("main_ms");
    return runOrganiser(argc, argv);
}
