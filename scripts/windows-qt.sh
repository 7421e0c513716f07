#!/bin/sh
# Makes, once, what the window needs on Windows beside what windows-deps.sh
# makes: Qt 6 (Core, Gui, Widgets, Test, the windows platform and style
# plugins, the image format plugins), libsquish, uchardet and stb, built from
# Debian's own source packages into the same cache. Qt goes into its own
# folder, the others into the prefix. Prints the Qt folder. Quiet and quick
# when everything is already there.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
"$here/install-deps.sh" windows-qt >&2

cache="${ZENDREL_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/zendrel/windows-deps}"
prefix="$cache/prefix"
qt="$cache/qt"
sources="$cache/sources"
toolchain="$here/../cmake/mingw-w64-x86_64.cmake"
jobs="${ZENDREL_JOBS:-$(nproc)}"
log="$cache/log"
mkdir -p "$prefix" "$sources" "$log"

if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi

. "$here/debian-source.sh"

# Configures, builds and installs a CMake project for Windows, then drops
# the build tree; the output goes to a log in the cache, shown only when a
# step fails.
cross_cmake() {
    name=$1 source_dir=$2 install_prefix=$3; shift 3
    build_dir="$cache/build/$name"
    rm -rf "$build_dir"
    run "$name" cmake -S "$source_dir" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$install_prefix" \
        -DZENDREL_WINDOWS_PREFIX="$prefix" "$@"
    run "$name" cmake --build "$build_dir" -j "$jobs"
    run "$name" cmake --install "$build_dir"
    # Qt's tree is 1.5 GB and nothing installed refers to it.
    rm -rf "$build_dir"
}

run() {
    name=$1; shift
    echo "+ $*" >>"$log/$name.log"
    if ! "$@" >>"$log/$name.log" 2>&1; then
        tail -n 40 "$log/$name.log" >&2
        echo "failed: $* (whole output in $log/$name.log)" >&2
        exit 1
    fi
}

# Qt's own build tools (moc, rcc, uic, the CMake helpers) are Debian's host
# ones, which are of the same version as the source.
host_qt="-DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake"

if [ ! -f "$qt/lib/cmake/Qt6Widgets/Qt6WidgetsConfig.cmake" ]; then
    echo "Building Qt for Windows from Debian's source (long, once)" >&2
    rm -rf "$log/qt6-base.log" "$qt"
    # Only the modules and plugins the window uses; all of Qt's copies of
    # libraries so that no DLL beyond Qt's own is needed. Debian leaves out
    # the tablet header, hence no tablet events; OpenGL cannot be left out of
    # this version's Windows build. Test is for the window's tests. The
    # DirectWrite font database (opt-in there, GDI's is the default) is built
    # only along with Direct2D, yet the plugin refers to it all the same.
    qtbase_source=$(debian_source qt6-base)
    # shellcheck disable=SC2086
    cross_cmake qt6-base "$qtbase_source" "$qt" $host_qt \
        -DQT_QMAKE_TARGET_MKSPEC=win32-g++ -DBUILD_SHARED_LIBS=ON \
        -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
        -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF \
        -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF \
        -DFEATURE_testlib=ON -DFEATURE_widgets=ON \
        -DFEATURE_tabletevent=OFF -DFEATURE_direct2d=OFF -DFEATURE_directwrite3=OFF -DFEATURE_freetype=OFF \
        -DFEATURE_vulkan=OFF -DFEATURE_pdf=OFF -DFEATURE_textodfwriter=OFF \
        -DFEATURE_icu=OFF -DFEATURE_glib=OFF -DFEATURE_zstd=OFF \
        -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF \
        -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_pcre2=OFF \
        -DFEATURE_system_doubleconversion=OFF
fi

# The TGA reader of the preview; none of the readers that need libraries
# Debian has no Windows build of.
if [ ! -f "$qt/plugins/imageformats/qtga.dll" ]; then
    echo "Building Qt's image format plugins for Windows from Debian's source" >&2
    rm -f "$log/qt6-imageformats.log"
    imageformats_source=$(debian_source qt6-imageformats)
    # shellcheck disable=SC2086
    cross_cmake qt6-imageformats "$imageformats_source" "$qt" $host_qt \
        -DCMAKE_PREFIX_PATH="$qt" -DZENDREL_WINDOWS_QT="$qt" \
        -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
        -DFEATURE_tiff=OFF -DFEATURE_webp=OFF -DFEATURE_jasper=OFF -DFEATURE_mng=OFF
fi

# The preview's DXT decoder, with OpenMP as Debian builds it.
if [ ! -f "$prefix/lib/libsquish.a" ]; then
    echo "Building libsquish for Windows from Debian's source" >&2
    rm -f "$log/libsquish.log"
    squish_source=$(debian_source libsquish)
    cross_cmake libsquish "$squish_source" "$prefix" \
        -DBUILD_SHARED_LIBS=OFF -DBUILD_SQUISH_WITH_OPENMP=ON
fi

# The code page guess.
if [ ! -f "$prefix/lib/libuchardet.a" ]; then
    echo "Building uchardet for Windows from Debian's source" >&2
    rm -f "$log/uchardet.log"
    uchardet_source=$(debian_source uchardet)
    cross_cmake uchardet "$uchardet_source" "$prefix" \
        -DBUILD_SHARED_LIBS=OFF -DBUILD_BINARY=OFF
fi

# stb_image for the preview: Debian's own Makefile makes the static library
# and its pkg-config file.
if [ ! -f "$prefix/lib/libstb.a" ]; then
    echo "Building stb for Windows from Debian's source" >&2
    rm -f "$log/libstb.log"
    stb_source=$(debian_source libstb)
    stb_make="make -C $stb_source CC=x86_64-w64-mingw32-gcc-posix AR=x86_64-w64-mingw32-ar"
    stb_make="$stb_make CFLAGS=-O2\ -fwrapv MULTIARCH=x86_64-w64-mingw32 PREFIX=$prefix LIBDIR=lib"
    run libstb sh -c "$stb_make clean && $stb_make -j $jobs libstb.a stb.pc && $stb_make install-static install-header"
fi

echo "$qt"
