#pragma once

#include <QtGlobal>

namespace pelago::test {

// How many times slower than a plain build the programs run (PELAGO_TEST_SLOWDOWN, default 1): the
// sanitized build sets it, so that waits for a child process and allowances on measured times stretch.
inline int slowdown() {
    bool ok = false;
    const int factor = qEnvironmentVariableIntValue("PELAGO_TEST_SLOWDOWN", &ok);
    return ok && factor > 1 ? factor : 1;
}

// `ms` stretched by the slowdown.
inline int scaledMs(int ms) {
    return ms * slowdown();
}

} // namespace pelago::test
