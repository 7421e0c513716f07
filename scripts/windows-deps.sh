#!/bin/sh
# Makes what the Windows build needs, once: Debian's cross toolchain and Wine,
# and, into a cache outside the checkout, the libraries Debian has no Windows
# build of, built from Debian's own source packages. Prints the prefix they
# are in. Quiet and quick when everything is already there.
# With --with-qt, also what the window needs (scripts/windows-qt.sh).
set -eu

with_qt=no
for arg in "$@"; do
    case "$arg" in
        --with-qt) with_qt=yes ;;
        *) echo "usage: $0 [--with-qt]" >&2; exit 3 ;;
    esac
done

here=$(cd "$(dirname "$0")" && pwd)
"$here/install-deps.sh" windows >&2

cache="${ZENDREL_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/zendrel/windows-deps}"
prefix="$cache/prefix"
sources="$cache/sources"
toolchain="$here/../cmake/mingw-w64-x86_64.cmake"
jobs="${ZENDREL_JOBS:-$(nproc)}"
mkdir -p "$prefix" "$sources"

if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi

. "$here/debian-source.sh"

# Builds and installs a CMake project for Windows into the prefix.
cross_cmake() {
    source_dir=$1; shift
    build_dir="$cache/build/$(basename "$source_dir")"
    cmake -S "$source_dir" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DZENDREL_WINDOWS_PREFIX="$prefix" "$@" >/dev/null
    cmake --build "$build_dir" -j "$jobs" >/dev/null
    cmake --install "$build_dir" >/dev/null
}

if [ ! -f "$prefix/lib/libdeflate.a" ]; then
    echo "Building libdeflate for Windows from Debian's source" >&2
    # Debian's version builds with its own Makefile, which knows MinGW.
    (cd "$(debian_source libdeflate)" &&
        make -s -j "$jobs" CC=x86_64-w64-mingw32-gcc-posix AR=x86_64-w64-mingw32-ar libdeflatestatic.lib >/dev/null &&
        mkdir -p "$prefix/lib" "$prefix/include" &&
        cp libdeflatestatic.lib "$prefix/lib/libdeflate.a" && cp libdeflate.h "$prefix/include/")
fi

# GoogleTest's source comes with Debian's libgtest-dev.
if [ ! -f "$prefix/lib/libgtest.a" ]; then
    echo "Building GoogleTest for Windows from Debian's source" >&2
    cross_cmake /usr/src/googletest -DBUILD_GMOCK=ON -Dgtest_disable_pthreads=OFF
fi

# The header-only libraries, copied so that the cross build never looks into
# the host's /usr/include.
for header in fmt CLI nlohmann; do
    if [ ! -d "$prefix/include/$header" ]; then
        cp -r "/usr/include/$header" "$prefix/include/"
    fi
done

if [ "$with_qt" = yes ]; then
    "$here/windows-qt.sh" >/dev/null
fi

echo "$prefix"
