// The organiser's real start (settings, single-instance guard, store load, main window) timed
// from exec to the main window's first paint: the process ends right after that paint.
// Prints the window's size when ORVENDA_PRINT_SIZE is set, for the bare twin to match.
#include "FirstPaintExit.h"

#include "main/ui/ProgramStart.h"

#include <QCoreApplication>

namespace {
void watchFirstPaint()
{
    FirstPaintExit::install(QStringLiteral("frmMain"),
                            qEnvironmentVariableIsSet("ORVENDA_PRINT_SIZE"));
}
} // namespace

Q_COREAPP_STARTUP_FUNCTION(watchFirstPaint)

int main(int argc, char* argv[])
{
    return runOrganiser(argc, argv);
}
