// Kept apart from every file that includes <termios.h>: the kernel's termios2 structure, which
// carries the real speed, clashes with the C library's definitions.
#include "pty_baud.h"

#include <asm/termbits.h>
#include <sys/ioctl.h>

namespace pelago::sim {

int terminalBaudRate(int fd) {
    struct termios2 settings {};
    if (ioctl(fd, TCGETS2, &settings) != 0) return 0;
    return static_cast<int>(settings.c_ospeed);
}

} // namespace pelago::sim
