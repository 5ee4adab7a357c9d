#include "cli/CliMain.h"
#include "cli/calendar/SyncCommand.h"

// orvenda-cli-sync: orvenda-cli with its sync, which orvenda-cli starts for it.
int main(int argc, char* argv[])
{
    return CliMain::run(argc, argv, SyncCommand::all());
}
