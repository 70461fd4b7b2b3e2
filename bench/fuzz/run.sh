#!/usr/bin/env bash
# Builds the libFuzzer harnesses of tests/fuzz (clang, AddressSanitizer and UndefinedBehaviorSanitizer)
# in build-fuzz/ and runs each for SECONDS on a scratch copy of its seed corpus, so the committed
# corpus never grows. One line per harness: executions, crashes (with leaks and out-of-memory), hangs
# (a single input over 1 s, again when run on its own), coverage after the seeds and at the end.
# Inputs that crash or hang are kept in build-fuzz/artifacts/<harness>/.
#
#   bench/fuzz/run.sh SECONDS [HARNESS...]
set -euo pipefail

seconds=${1:-}
if ! [[ $seconds =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: $0 SECONDS [HARNESS...]" >&2
  exit 1
fi
shift
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${PELAGO_FUZZ_BUILD:-$root/build-fuzz}
# A crashing harness is restarted on the grown corpus, but not forever.
max_restarts=5

if [ ! -f "$build/build.ninja" ]; then
  # clang with its sanitizer and fuzzer run-time libraries, besides what the normal build needs.
  "$root/scripts/install-packages.sh" clang libclang-rt-dev
  launcher=()
  if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DPELAGO_FUZZ=ON "${launcher[@]}" >/dev/null
fi
if [ $# -gt 0 ]; then
  harnesses=("$@")
else
  harnesses=()
  for dir in "$root"/tests/fuzz/corpus/*/; do harnesses+=("$(basename "$dir")"); done
fi
targets=()
for name in "${harnesses[@]}"; do targets+=(--target "fuzz_$name"); done
cmake --build "$build" --parallel 2 "${targets[@]}" >/dev/null

scratch=$(mktemp -d "${TMPDIR:-/tmp}/pelago-fuzz-run.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
# The harnesses write their files into a folder of their own under TMPDIR: memory is faster than disk.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}

# The last match of a pattern in a log, or nothing (never a failure that would end the script).
last_match() { grep -o "$1" "$2" | tail -1 || true; }

printf '%-16s %12s %8s %6s %10s %10s\n' harness executions crashes hangs cov-seeds cov-end
for name in "${harnesses[@]}"; do
  binary=$build/tests/fuzz/fuzz_$name
  if [ ! -x "$binary" ]; then
    echo "$name: no harness $binary" >&2
    exit 1
  fi
  corpus=$scratch/$name
  artifacts=$build/artifacts/$name
  mkdir -p "$corpus" "$artifacts/stalls"
  cp "$root/tests/fuzz/corpus/$name/"* "$corpus/"
  touch "$scratch/started"

  executions=0 cov_seeds='' cov_end='' restarts=0
  end=$((SECONDS + seconds))
  while :; do
    left=$((end - SECONDS))
    [ "$left" -gt 0 ] || break
    log=$scratch/$name.log
    "$binary" -max_total_time="$left" -timeout=1 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$artifacts/" "$corpus" >"$log" 2>&1 || true
    runs=$(last_match '^stat::number_of_executed_units: *[0-9]*' "$log" | tr -dc '0-9')
    # A run that ended on a crash prints no final figures: its last status line counts.
    [ -n "$runs" ] || runs=$(last_match '^#[0-9]*' "$log" | tr -dc '0-9')
    executions=$((executions + ${runs:-0}))
    [ -n "$cov_seeds" ] || cov_seeds=$(grep -m1 'INITED' "$log" | sed -n 's/.* cov: \([0-9]*\).*/\1/p' || true)
    last=$(last_match ' cov: [0-9]*' "$log" | tr -dc '0-9')
    [ -z "$last" ] || cov_end=$last
    grep -q 'Done [0-9]* runs' "$log" && break
    restarts=$((restarts + 1))
    [ "$restarts" -le "$max_restarts" ] || break
  done
  # libFuzzer's time limit is wall-clock time, so on a busy machine a quick input can miss it. Each new
  # time-out input runs again on its own; one that then finishes in time is set aside as a stall.
  while IFS= read -r input; do
    if "$binary" -timeout=1 "$input" >/dev/null 2>&1; then mv "$input" "$artifacts/stalls/"; fi
  done < <(find "$artifacts" -maxdepth 1 -type f -name 'timeout-*' -newer "$scratch/started")
  crashes=$(find "$artifacts" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'oom-*' \) \
    -newer "$scratch/started" | wc -l)
  hangs=$(find "$artifacts" -maxdepth 1 -type f -name 'timeout-*' -newer "$scratch/started" | wc -l)
  printf '%-16s %12s %8s %6s %10s %10s\n' "$name" "$executions" "$crashes" "$hangs" "${cov_seeds:--}" "${cov_end:--}"
done
