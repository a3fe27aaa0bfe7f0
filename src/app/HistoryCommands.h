#pragma once
// The options that read the record of rounds and exit: --export-history FILE and --stats.

#include "app/Options.h"

namespace app {

// True when the options ask for one of them.
bool WantsHistoryCommand(const Options& options);
// Opens the data folder's records (the window's folder unless --data-dir names one), writes the
// CSV file and / or prints the statistics; returns the exit code.
int runHistoryCommands(const Options& options);

}  // namespace app
