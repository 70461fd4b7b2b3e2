#!/usr/bin/env bash
# The optimized build: installs the missing Debian packages, configures build/ (RelWithDebInfo) and
# builds it: the programs, the benchmarks and (unless -DPELAGO_BUILD_TESTS=OFF, as .ci/run and run.sh
# pass) the tests, unsanitized. Extra arguments go to CMake.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/install-packages.sh"
# shellcheck source=scripts/build-env.sh
source "$root/scripts/build-env.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${pelago_cmake_args[@]}" \
  -DPELAGO_BUILD_TESTS=ON -DPELAGO_BUILD_BENCH=ON "$@" >/dev/null
cmake --build "$root/build" --parallel "$(nproc)"
