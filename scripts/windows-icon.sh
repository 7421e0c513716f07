#!/bin/sh
# Makes the window's Windows icon from its SVG: the sizes Explorer and the
# Start menu ask for, the largest kept as PNG inside the .ico as Windows
# expects.
#   windows-icon.sh OUTPUT.ico [SVG]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
output=$1
svg=${2:-$here/../data/zendrel.svg}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
small=""
for size in 16 24 32 48 64 128; do
    rsvg-convert -w $size -h $size -o "$work/$size.png" "$svg"
    small="$small $work/$size.png"
done
rsvg-convert -w 256 -h 256 -o "$work/256.png" "$svg"
# shellcheck disable=SC2086
icotool -c -o "$output" $small -r "$work/256.png"
