#pragma once

namespace pelago::sim {

// The line speed set on a terminal (the PC's side of the pseudo-terminal), also for speeds
// without a B-constant such as 691,200; 0 when it cannot be read.
int terminalBaudRate(int fd);

} // namespace pelago::sim
