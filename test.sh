#!/usr/bin/env bash
# The test build: installs the missing packages, configures build-test/ (every test and program,
# built with AddressSanitizer and UndefinedBehaviorSanitizer at -O1 -g, no benchmarks), builds it and
# runs the whole suite there with ctest -j$(nproc). Any sanitizer report, from a test or from a
# program a test starts, fails the run. Extra arguments go to ctest (./test.sh -L unit, -R name, -j2).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build="$root/build-test"
reports="$build/sanitizer-reports"
"$root/scripts/install-packages.sh"
# shellcheck source=scripts/build-env.sh
source "$root/scripts/build-env.sh"

# -O1: the usual level for sanitizers, quicker to build than -O2 and still fast enough to run.
sanitize="-fsanitize=address,undefined"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${pelago_cmake_args[@]}" \
  -DPELAGO_BUILD_TESTS=ON -DPELAGO_BUILD_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="$sanitize -fno-omit-frame-pointer -fno-sanitize-recover=undefined" \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g -DNDEBUG" \
  -DCMAKE_EXE_LINKER_FLAGS="$sanitize" -DCMAKE_SHARED_LINKER_FLAGS="$sanitize" >/dev/null
cmake --build "$build" --parallel "$(nproc)"

# Every process writes its reports to a file of its own, so that a report from a child process (the
# virtual logger, pelago-cli, Seastat) is seen even when the test that started it passes.
rm -rf "$reports"
mkdir -p "$reports"
common="halt_on_error=1:log_path=$reports/report"
export ASAN_OPTIONS="$common:detect_leaks=1:detect_stack_use_after_return=1:strict_init_order=1"
export UBSAN_OPTIONS="$common:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan-suppressions.txt:print_suppressions=0"
# Sanitized programs run several times slower; tests that wait for a child process stretch their limits.
export PELAGO_TEST_SLOWDOWN=4

status=0
(cd "$build" && ctest --output-on-failure --timeout 900 -j"$(nproc)" "$@") || status=$?

shopt -s nullglob
found=("$reports"/report.*)
if ((${#found[@]})); then
  for f in "${found[@]}"; do
    echo "==== $f" >&2
    cat "$f" >&2
  done
  echo "sanitizer reports: ${#found[@]}" >&2
  exit 1
fi
exit "$status"
