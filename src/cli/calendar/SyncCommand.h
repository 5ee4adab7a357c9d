#pragma once

#include "cli/CliProgram.h"

// orvenda-cli sync, which needs the network, the desktop's secret store and libical. It runs
// in orvenda-cli-sync, which orvenda-cli starts for it.
namespace SyncCommand {

CliProgram::Commands all();

int sync(CliProgram& program, const CliOptions& options);

} // namespace SyncCommand
