#!/usr/bin/env bash
# Builds the Debian package of every program (CPack, into build/package/) and prints its path.
# The package depends on the distribution's Qt 6 and library packages, found by dpkg-shlibdeps.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/setup.sh" >&2
log=$(cd "$root/build" && cpack -G DEB --config CPackConfig.cmake)
echo "$log" >&2
deb=$(sed -n 's/^CPack: - package: \(.*\.deb\) generated\.$/\1/p' <<<"$log")
[ -f "$deb" ] || { echo "package.sh: no package was made" >&2; exit 1; }
echo "$deb"
