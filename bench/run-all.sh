#!/bin/sh
# Every benchmark: the reader on 200 000 entries, then the side-by-side
# comparison with the peers, which includes the window's benchmark.
set -eu
cd "$(dirname "$0")/.."
build/bin/zendrel_bench_open
bench/compare "$@"
