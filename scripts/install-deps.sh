#!/bin/sh
# Installs from Debian's packages whatever the build needs and is missing.
set -e
need=""
command -v cmake >/dev/null 2>&1 || need="$need cmake"
command -v g++ >/dev/null 2>&1 || need="$need g++"
command -v make >/dev/null 2>&1 || need="$need make"
[ -f /usr/include/gtest/gtest.h ] || need="$need libgtest-dev"
[ -f /usr/include/gmock/gmock.h ] || need="$need libgmock-dev"
[ -f /usr/include/benchmark/benchmark.h ] || need="$need libbenchmark-dev"
[ -f /usr/include/ncursesw/curses.h ] || [ -f /usr/include/ncurses.h ] || need="$need libncurses-dev"
[ -f /usr/include/png.h ] || need="$need libpng-dev"
[ -f /usr/include/gdal/gdal.h ] || need="$need libgdal-dev"
[ -f /usr/include/geos_c.h ] || need="$need libgeos-dev"
command -v pkg-config >/dev/null 2>&1 || need="$need pkg-config"
[ -f /usr/include/chafa/chafa.h ] || need="$need libchafa-dev"
# Debian's libchafa-dev does not pull in the GLib headers its own need.
[ -f /usr/include/glib-2.0/glib.h ] || need="$need libglib2.0-dev"
command -v python3 >/dev/null 2>&1 || need="$need python3"
# The browser front end: Boost.Beast and Boost.System; its tests drive
# Debian's chromium from node.
[ -f /usr/include/boost/beast.hpp ] || need="$need libboost-dev"
ls /usr/lib/*/libboost_system.so >/dev/null 2>&1 || need="$need libboost-system-dev"
command -v node >/dev/null 2>&1 || need="$need nodejs"
command -v chromium >/dev/null 2>&1 || need="$need chromium"
if [ "${1:-}" = fuzz ]; then
  # The fuzz targets: clang and its libFuzzer and sanitizer runtimes.
  command -v clang++ >/dev/null 2>&1 || need="$need clang"
  [ -f "$(clang++ -print-file-name=libclang_rt.fuzzer-x86_64.a 2>/dev/null)" ] ||
    need="$need libclang-rt-dev"
fi
# The clang build (make test-clang) asks for clang with KORA_CLANG=1.
if [ -n "${KORA_CLANG:-}" ]; then
  command -v clang++ >/dev/null 2>&1 || need="$need clang"
fi
# The network benchmark's generator runs on Debian's own python3.
/usr/bin/python3 -c "import numpy" >/dev/null 2>&1 || need="$need python3-numpy"
/usr/bin/python3 -c "import scipy" >/dev/null 2>&1 || need="$need python3-scipy"
if [ -n "$need" ]; then
  echo "Installing:$need"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update
  # shellcheck disable=SC2086
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends $need
fi
