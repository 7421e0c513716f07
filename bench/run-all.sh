#!/bin/sh
# Every benchmark: the reader's open of 200 000 entries, then the side-by-side comparison.
set -eu
cd "$(dirname "$0")/.."
build/bin/zendrel_bench_open
bench/compare.sh "$@"
