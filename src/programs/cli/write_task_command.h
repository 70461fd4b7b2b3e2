#pragma once

#include "cli_options.h"

namespace pelago {

// "write-task FILE [--dry-run]": checks a task from a task file or JSON against the connected logger,
// writes it, archives it and checks what the logger then holds.
const CliCommand& writeTaskCommand();

} // namespace pelago
