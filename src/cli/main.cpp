#include "cli/CliMain.h"

// orvenda-cli: the organiser's tasks from the shell, on Qt Core and the store; the calendar
// commands run in orvenda-cli-calendar.
int main(int argc, char* argv[])
{
    return CliMain::run(argc, argv, {});
}
