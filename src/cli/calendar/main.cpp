#include "cli/CliMain.h"
#include "cli/calendar/IcsCommands.h"

// orvenda-cli-calendar: orvenda-cli with its iCalendar commands, which orvenda-cli starts for
// them.
int main(int argc, char* argv[])
{
    return CliMain::run(argc, argv, IcsCommands::all());
}
