#!/bin/sh
# Every benchmark: the reader on 200 000 entries, the window on the same
# number, then the side-by-side comparison with the peers.
set -eu
cd "$(dirname "$0")/.."
build/bin/zendrel_bench_open
QT_QPA_PLATFORM=offscreen build/bin/zendrel_bench_window
bench/compare.sh "$@"
