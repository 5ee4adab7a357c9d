#include "cli/CliMain.h"
#include "cli/calendar/SyncCommand.h"
#include "platform/SecretMemory.h"

// orvenda-cli-sync: orvenda-cli with its sync, which orvenda-cli starts for it. It holds the
// server's password, so a crash leaves no core dump.
int main(int argc, char* argv[])
{
    SecretMemory::forbidCoreDumps();
    return CliMain::run(argc, argv, SyncCommand::all());
}
