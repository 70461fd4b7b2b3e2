#!/usr/bin/env bash
# Sets up (packages, configure, build) and starts the main program (PelagoB build) from its staged
# application folder. Without a display it runs under a virtual one.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
"$root/scripts/setup.sh"
app="$root/build/app/PelagoB"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a "$app/Pelago2" "$@"
fi
exec "$app/Pelago2" "$@"
