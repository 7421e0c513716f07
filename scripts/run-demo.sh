#!/bin/sh
# Builds build/demo.pak from samples/ and shows it: in the window when there
# is a display, else as r3pak's listing and extraction.
set -eu
cd "$(dirname "$0")/.."

demo_src=build/demo-src
rm -rf "$demo_src"
cp -R -p samples "$demo_src"
mkdir -p "$demo_src/maps/unused"   # git keeps no empty folders
build/bin/r3pak create -q "$demo_src" -o build/demo.pak

if [ -n "${DISPLAY:-}" ] && [ -x build/bin/zendrel ]; then
    exec build/bin/zendrel build/demo.pak
fi
build/bin/r3pak info build/demo.pak
build/bin/r3pak list --long build/demo.pak
build/bin/r3pak extract build/demo.pak -C build/demo-extracted
echo "Extracted into build/demo-extracted"
