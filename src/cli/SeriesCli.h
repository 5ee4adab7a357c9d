#pragma once

#include <QString>

class CliProgram;
struct CliOptions;

// orvenda-cli's commands on series: "done KEY --series later|all", "delete KEY --series
// later|all" and "move KEY DATE [--series later|all]". Without --series a command changes the
// one task; with it, the task and every later task of its series, or all of its tasks.
namespace SeriesCli {

// Whether the command, with the value of --series (empty when it was not given), is one of
// these.
bool handles(const QString& command, const QString& series);
// Runs it and returns the exit code (0 done, 1 no such task or series, 2 usage or data
// error).
int run(CliProgram& program, const QString& command, const CliOptions& options);

// The help of move (before its --wait line), and the lines done and delete add for --series.
extern const char MoveHelp[];
extern const char SeriesOption[];

} // namespace SeriesCli
