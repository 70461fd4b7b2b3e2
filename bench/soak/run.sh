#!/usr/bin/env bash
# Fault soak: N runs per mode (default 100) of pelago-cli against the virtual logger on a
# pseudo-terminal whose line echoes, splits replies and damages or drops 5 % of them:
#   paged       download of file 1 page by page
#   fast        download of file 1 with the high-speed method
#   write-task  a task written and read back (then read again with `task --json` and compared)
#   freeze      one of the three with the logger stopped (SIGSTOP) somewhere in the middle
#   vanish      one of the three with the logger killed somewhere in the middle
# and prints a table per mode: byte-exact, clean fail, hung, partial, wrong bytes, unclear
# (bench/soak/soak.py explains each). Exit status 1 when any run ends in the last four.
# Time: about TODO minutes for N = 100 on a quiet 2-core machine.
# Usage: bench/soak/run.sh [N] [soak.py options]   (bench/soak/soak.py --help)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
if [ ! -x "$root/build/app/pelago-cli" ]; then
  "$root/scripts/setup.sh"
else
  cmake --build "$root/build" --target pelago-cli pelago-logger-sim >/dev/null
fi
exec python3 "$root/bench/soak/soak.py" "$@"
