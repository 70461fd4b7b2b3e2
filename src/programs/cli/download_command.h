#pragma once

#include "cli_options.h"

namespace pelago {

// "list" and "download": the logger's file list as the window shows it, and downloads of its files
// (paged, --fast, or --memory for the whole memory) into the raw-file folder the window uses.
const CliCommand& listCommand();
const CliCommand& downloadCommand();

} // namespace pelago
