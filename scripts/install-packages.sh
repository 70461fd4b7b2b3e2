#!/usr/bin/env bash
# Installs the Debian packages the build and the programs need, plus any named as arguments; only
# those missing, so that a machine that has them all is left alone.
set -euo pipefail
# fonts-wqy-microhei: the captions are Chinese by default, and a bare Debian has no CJK font.
# qt6-translations-l10n: Qt's own dialogs (Yes/No, Save As) in the program's language.
# openbox, x11-utils: the window test runs the program under a real window manager and asks it (xprop)
# which windows it manages.
# libeigen3-dev: the least-squares fit of the tide analysis. qt6-svg-dev: charts saved as SVG.
# libnetcdf-dev: CF-NetCDF output; netcdf-bin, python3-netcdf4 and python3-xarray read it back in the tests.
# ccache: rebuilds in a fresh clone (CI) come from the compiler cache. lld: links the test executables
# several times faster than the default linker.
# dpkg-dev: dpkg-shlibdeps finds the package's dependencies; desktop-file-utils and appstream check the
# menu entries and the AppStream data.
packages=(qt6-base-dev qt6-serialport-dev qt6-charts-dev qt6-svg-dev libgl-dev libqt6opengl6-dev cmake ninja-build g++
  xvfb xauth fonts-wqy-microhei libssl-dev qt6-translations-l10n openbox x11-utils libeigen3-dev libnetcdf-dev
  netcdf-bin python3-netcdf4 python3-xarray ccache lld dpkg-dev desktop-file-utils appstream "$@")
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}" >&2
  sudo_cmd=""; [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${missing[@]}" >/dev/null
fi
