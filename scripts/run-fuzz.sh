#!/bin/sh
# Runs each fuzz target for SECONDS (default 60) from a seed corpus of small
# volumes made by the project's own writer. A crash fails the run; its input
# is left in build-fuzz/findings/.
set -eu
cd "$(dirname "$0")/.."
seconds="${1:-60}"

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

corpus=build-fuzz/corpus
findings=build-fuzz/findings
mkdir -p "$corpus/volumes" "$corpus/FuzzTargetPath" "$findings"
seed_src=build-fuzz/seed-src
rm -rf "$seed_src"
mkdir -p "$seed_src/empty"
build/bin/r3pak create -q "$seed_src/empty" -o "$corpus/volumes/empty.pak"
cp -R samples "$seed_src/samples"
build/bin/r3pak create -q "$seed_src/samples" -o "$corpus/volumes/samples.pak"
build/bin/r3pak create -q --no-comments "$seed_src/samples" -o "$corpus/volumes/nocomments.pak"
printf '\004/out../x/y' > "$corpus/FuzzTargetPath/dotdot"
printf '\000C:\\a\\..\\b' > "$corpus/FuzzTargetPath/drive"

for target in FuzzReader FuzzData FuzzTargetPath; do
    seeds="$corpus/volumes"
    [ "$target" = FuzzTargetPath ] && seeds="$corpus/FuzzTargetPath"
    mkdir -p "$corpus/$target.work"
    echo "== $target for $seconds s"
    log="build-fuzz/$target.log"
    status=0
    build-fuzz/bin/$target "$corpus/$target.work" "$seeds" \
        -max_total_time="$seconds" -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1 \
        -artifact_prefix="$findings/$target-" >"$log" 2>&1 || status=$?
    grep -E "^(stat::number_of_executed_units|stat::peak_rss_mb|Done)|ERROR|SUMMARY" "$log" || true
    if [ "$status" -ne 0 ]; then
        echo "$target failed (exit $status); see $log and $findings" >&2
        exit 1
    fi
done
