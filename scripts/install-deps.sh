#!/bin/sh
# Installs the Debian packages the build, the tests and the benchmarks need.
# Quiet and quick when everything is already there.
set -eu

group="${1:-build}"

build_packages="cmake ninja-build g++ pkg-config make
zlib1g-dev libdeflate-dev libfmt-dev libcli11-dev nlohmann-json3-dev
libgtest-dev libgmock-dev libbenchmark-dev
qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-l10n-tools libgl-dev
dpkg-dev desktop-file-utils shared-mime-info xdg-utils libfile-mimeinfo-perl
qt6-translations-l10n qt6-image-formats-plugins libuchardet-dev libsquish-dev libstb-dev
librsvg2-bin lintian appstream man-db bash-completion zsh
libfuse3-dev fuse3"
bench_packages="zip unzip libarchive-tools 7zip hyperfine time"
screenshot_packages="xvfb xauth imagemagick x11-utils openbox xdotool"
fuzz_packages="clang libclang-rt-14-dev"
windows_packages="cmake ninja-build make dpkg-dev zip libgtest-dev libfmt-dev libcli11-dev nlohmann-json3-dev
mingw-w64 g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix libz-mingw-w64-dev wine wine64"
# The window on Windows: Qt's host tools for the cross build of Qt and of the
# window, Qt's translations to ship, the installer and its icon, and the
# display its tests run on under Wine.
windows_qt_packages="$windows_packages qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-l10n-tools
qt6-translations-l10n libstb-dev nsis icoutils librsvg2-bin xvfb xauth x11-utils openbox"

case "$group" in
    build) wanted="$build_packages" ;;
    bench) wanted="$build_packages $bench_packages" ;;
    screenshot) wanted="$build_packages $screenshot_packages" ;;
    fuzz) wanted="$build_packages $fuzz_packages" ;;
    windows) wanted="$windows_packages" ;;
    windows-qt) wanted="$windows_qt_packages" ;;
    *) echo "usage: $0 [build|bench|screenshot|fuzz|windows|windows-qt]" >&2; exit 3 ;;
esac

missing=""
for package in $wanted; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    case "$status" in
        "install ok installed") ;;
        *) missing="$missing $package" ;;
    esac
done

[ -z "$missing" ] && exit 0

echo "Installing:$missing"
if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
# shellcheck disable=SC2086
$sudo apt-get install -y -qq --no-install-recommends $missing >/dev/null
