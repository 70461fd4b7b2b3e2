#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer into build-asan/ and runs the
# whole test suite there. Any sanitizer report, from a test or from a program a test starts, fails the
# run. Extra arguments go to ctest. Run ./test.sh (or scripts/setup.sh) first: it installs the packages.
#
# Measured on a 2-core machine: with a warm compiler cache the sanitized build takes about 9 minutes
# and the whole suite (-j2) about 3 minutes, 70 of 70 passing with no report. .ci/run calls it after
# the normal tests.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build-asan"
reports="$build/sanitizer-reports"

# -O1: the usual level for sanitizers, quicker to build than -O2 and still fast enough to run.
flags="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined"
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g -DNDEBUG" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build "$build" --parallel "$(nproc)"

# Every process writes its reports to a file of its own, so that a report from a child process (the
# virtual logger, pelago-cli) is seen even when the test that started it passes.
rm -rf "$reports"
mkdir -p "$reports"
common="halt_on_error=1:log_path=$reports/report"
export ASAN_OPTIONS="$common:detect_leaks=1:detect_stack_use_after_return=1:strict_init_order=1"
export UBSAN_OPTIONS="$common:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan-suppressions.txt:print_suppressions=0"
# Sanitized programs run several times slower; tests that wait for a child process stretch their limits.
export PELAGO_TEST_SLOWDOWN=4

status=0
(cd "$build" && ctest --output-on-failure --timeout 900 "$@") || status=$?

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
