#include "cli/CliMain.h"
#include "cli/calendar/CalendarCommands.h"

// orvenda-cli-calendar: orvenda-cli with its calendar commands, which orvenda-cli starts for
// them.
int main(int argc, char* argv[])
{
    return CliMain::run(argc, argv, CalendarCommands::all());
}
