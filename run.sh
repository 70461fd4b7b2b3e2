#!/usr/bin/env bash
# The main job: sets up (packages, configure, the optimized build in build/ without the tests), then
# runs the PelagoB program against the virtual logger. A demo application folder (build/demo/PelagoB,
# refreshed from build/app/PelagoB on every run, keeping its settings and data) gets a virtual logger
# on a pseudo-terminal, listed in its Dororo.ini as CONFIG EXTRAPORTS so that the automatic search
# finds it, and CONFIG SOFTTYPE 135 (when not set) so that the high-speed download and the wave
# calculation are offered. With a display the window (Pelago2) starts; without one pelago-cli reads
# the logger and prints what it found.
# Arguments pass on to the program (for pelago-cli: a command and options, default "info").
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
"$root/scripts/setup.sh" -DPELAGO_BUILD_TESTS=OFF

app="$root/build/app"
demo="$root/build/demo/PelagoB"
link="$demo/virtual-logger"

# Refresh the demo folder from the staged one; what the user made there stays.
mkdir -p "$demo"
for entry in "$app/PelagoB"/* "$app/PelagoB"/.[!.]*; do
  [ -e "$entry" ] || continue
  name=$(basename "$entry")
  case "$name" in
    Dororo.ini | dororo.d | selfname.ini | bakhyr | H_recoder | virtual-logger) continue ;;
  esac
  rm -rf "${demo:?}/$name"
  cp -a "$entry" "$demo/"
done

# Dororo.ini: the five default entries when missing (Windows text, CR LF), then EXTRAPORTS.
ini="$demo/Dororo.ini"
if [ ! -f "$ini" ]; then
  printf '[CONFIG]\r\nAUTOSTART=1\r\nDIS_THIRD=1\r\nLINKECHO=0\r\n[SAVE]\r\nDISPLAYLENGTH=2\r\nAUTODISPLAY=1\r\n' >"$ini"
fi
set_config_key() { # file key value: sets CONFIG/key, keeping every other line, CR LF endings
  awk -v key="$2" -v val="$3" '
    function put() { if (inside && !done) { printf "%s=%s\r\n", key, val; done = 1 } }
    { line = $0; sub(/\r$/, "", line) }
    line ~ /^[ \t]*\[/ { put(); inside = (tolower(line) ~ /^[ \t]*\[config\]/); printf "%s\r\n", line; next }
    inside && tolower(line) ~ ("^[ \t]*" tolower(key) "[ \t]*=") { put(); next }
    { printf "%s\r\n", line }
    END { put(); if (!done) printf "[CONFIG]\r\n%s=%s\r\n", key, val }
  ' "$1" >"$1.tmp"
  mv "$1.tmp" "$1"
}
has_config_key() { # file key: whether CONFIG/key is set
  awk -v key="$2" '
    { line = $0; sub(/\r$/, "", line) }
    line ~ /^[ \t]*\[/ { inside = (tolower(line) ~ /^[ \t]*\[config\]/); next }
    inside && tolower(line) ~ ("^[ \t]*" tolower(key) "[ \t]*=") { found = 1 }
    END { exit !found }
  ' "$1"
}
set_config_key "$ini" EXTRAPORTS "$link"
# The demo shows the whole product: SOFTTYPE 135 offers the high-speed download (the virtual logger's
# memory is large enough) and the wave calculation. A value already there is the user's and stays.
has_config_key "$ini" SOFTTYPE || set_config_key "$ini" SOFTTYPE 135

# The virtual logger, stopped when this script ends however it ends; the program with it.
sim_out="$demo/virtual-logger.out"
"$app/pelago-logger-sim" --link "$link" >"$sim_out" 2>&1 &
sim_pid=$!
program_pid=""
cleanup() {
  [ -z "$program_pid" ] || kill "$program_pid" 2>/dev/null || true
  kill "$sim_pid" 2>/dev/null || true
  wait 2>/dev/null || true
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
for _ in $(seq 50); do
  [ -s "$sim_out" ] && [ -e "$link" ] && break
  kill -0 "$sim_pid" 2>/dev/null || { cat "$sim_out" >&2; exit 1; }
  sleep 0.1
done
echo "virtual logger on $(head -n 1 "$sim_out") (link $link)" >&2

# The program runs in the background so that a signal to this script reaches the trap at once.
run_program() {
  "$@" &
  program_pid=$!
  local status=0
  wait "$program_pid" || status=$?
  program_pid=""
  return "$status"
}

export PELAGO_HOME="$demo"
status=0
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  run_program "$demo/Pelago2" "$@" || status=$?
else
  echo "no display: reading the logger with pelago-cli" >&2
  # shellcheck source=scripts/cli-args.sh
  source "$root/scripts/cli-args.sh"
  cli_args "$@"
  run_program "$app/pelago-cli" --home "$demo" "${cli_args_out[@]}" || status=$?
fi
exit "$status"
