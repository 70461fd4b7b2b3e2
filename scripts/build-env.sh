# Sourced by the build scripts: the CMake arguments every build folder shares (in the array
# pelago_cmake_args) and the compiler cache's settings.
# shellcheck shell=bash

# The package script installs ccache; the precompiled headers of the tests are cached only when the
# cache may ignore their time stamps and macros (the headers' own content is still hashed).
pelago_cmake_args=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros}"
# A fresh clone lies in another folder: paths below the clone are hashed as relative ones, and the
# folder itself is left out of the hash, so that its compiles still come from the cache.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}"
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-true}"
