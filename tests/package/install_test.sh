#!/usr/bin/env bash
# Installs the build into a scratch DESTDIR (prefix /usr) and runs the installed programs as a user
# would: with a scratch HOME, no PELAGO_HOME, from an unrelated working folder. The kept files must
# land in the user's data folder and nothing may be written below the prefix.
set -euo pipefail
build=$1
scratch=$(mktemp -d)
pid=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

dest=$scratch/root
DESTDIR=$dest cmake --install "$build" --prefix /usr >/dev/null
prefix=$dest/usr
for program in pelago pelago2 seastat pelago-launcher pelago-cli pelago-logger-sim; do
  [ -x "$prefix/bin/$program" ] || fail "bin/$program not installed"
done
for file in share/pelago/Syscaco.svd share/pelago/chinese.lag share/pelago/english.lag \
  share/applications/pelago2.desktop share/icons/hicolor/scalable/apps/pelago2.svg \
  share/metainfo/org.pelago.Pelago.metainfo.xml share/man/man1/pelago-cli.1 \
  share/bash-completion/completions/pelago-cli; do
  [ -s "$prefix/$file" ] || fail "$file not installed"
done
bash -n "$prefix/share/bash-completion/completions/pelago-cli" || fail "the completion is not valid bash"

snapshot() { (cd "$dest" && find . -printf '%p %s %T@\n' | sort); }
before=$(snapshot)
mkdir -p "$scratch/home" "$scratch/cwd"
user_env=(env -u PELAGO_HOME -u XDG_DATA_HOME HOME="$scratch/home" QT_QPA_PLATFORM=offscreen)
cd "$scratch/cwd"

"${user_env[@]}" "$prefix/bin/pelago-cli" --help | grep -q '^Usage: pelago-cli' || fail "pelago-cli --help"

# The main program: started, it makes the user's folder and Dororo.ini; closed (SIGTERM closes the
# window as the close button does), it saves dororo.d there.
folder=$scratch/home/.local/share/pelago/PelagoB
"${user_env[@]}" "$prefix/bin/pelago2" >"$scratch/pelago2.log" 2>&1 &
pid=$!
for ((i = 0; i < 300; i++)); do
  [ -f "$folder/Dororo.ini" ] && break
  kill -0 "$pid" 2>/dev/null || { cat "$scratch/pelago2.log" >&2; fail "pelago2 ended early"; }
  sleep 0.1
done
[ -f "$folder/Dororo.ini" ] || fail "no Dororo.ini in $folder"
sleep 1
kill -TERM "$pid"
wait "$pid" || fail "pelago2 did not end cleanly: $(cat "$scratch/pelago2.log")"
pid=
[ -f "$folder/dororo.d" ] || fail "no dororo.d in $folder"
[ -d "$folder/bakhyr" ] && [ -d "$folder/H_recoder" ] || fail "no data folders in $folder"

# XDG_DATA_HOME moves the user's folders: the command line makes its build's folder there and reads
# the settings from it.
xdg_cli=(env -u PELAGO_HOME HOME="$scratch/home" XDG_DATA_HOME="$scratch/xdg" "$prefix/bin/pelago-cli")
"${xdg_cli[@]}" --model A ports >/dev/null || fail "pelago-cli ports"
[ -d "$scratch/xdg/pelago/PelagoA" ] || fail "no PelagoA folder under XDG_DATA_HOME"
printf '[CONFIG]\r\nEXTRAPORTS=/dev/pelago-test-a\r\n' >"$scratch/xdg/pelago/PelagoA/Dororo.ini"
"${xdg_cli[@]}" --model A ports | grep -qx /dev/pelago-test-a || fail "Dororo.ini under XDG_DATA_HOME not read"
# PELAGO_HOME still names the application folder of an installed program.
mkdir "$scratch/pelago-home"
printf '[CONFIG]\r\nEXTRAPORTS=/dev/pelago-test-home\r\n' >"$scratch/pelago-home/Dororo.ini"
env PELAGO_HOME="$scratch/pelago-home" HOME="$scratch/home" "$prefix/bin/pelago-cli" ports |
  grep -qx /dev/pelago-test-home || fail "PELAGO_HOME was not used"

[ -z "$(ls -A "$scratch/cwd")" ] || fail "files written in the working folder: $(ls -A "$scratch/cwd")"
after=$(snapshot)
[ "$before" = "$after" ] || fail "written below the prefix: $(diff <(echo "$before") <(echo "$after"))"
echo "installed layout: programs run from $prefix/bin, kept files in $folder"
