#!/usr/bin/env bash
# Fault soak: N runs per mode (default 100) of pelago-cli against the virtual logger on a
# pseudo-terminal whose line echoes, splits replies and damages or drops 5 % of them:
#   paged       download of file 2 page by page
#   fast        download of file 2 with the high-speed method
#   write-task  a task written and read back (then read again with `task --json` and compared)
#   freeze      one of the three with the logger stopped (SIGSTOP) somewhere in the middle
#   vanish      one of the three with the logger killed somewhere in the middle
# and prints a table per mode: byte-exact, clean fail, hung, partial, wrong bytes, unclear
# (bench/soak/soak.py explains each). Exit status 1 when any run ends in the last four.
# Time, N = 100, six runs at a time on a busy 2-core machine: paged 16 minutes; a high-speed run
# takes three times as long (a block of 1 MiB is 16 s at 691,200 baud), and a frozen logger costs
# the 20 s time-out: plan on over an hour for all five modes (--modes picks some).
# Usage: bench/soak/run.sh [N] [soak.py options]   (bench/soak/soak.py --help)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
if [ ! -x "$root/build/app/pelago-cli" ]; then
  "$root/scripts/setup.sh"
else
  cmake --build "$root/build" --target pelago-cli pelago-logger-sim >/dev/null
fi
exec python3 "$root/bench/soak/soak.py" "$@"
