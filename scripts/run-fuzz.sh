#!/bin/sh
# Runs each fuzz target for SECONDS (default 60). Each run starts from the
# corpus kept in tests/fuzz/corpus/TARGET, what earlier runs found, plus seed
# volumes made by the project's own writer. A crash fails the run; its input
# is left in build-fuzz/findings/. With FUZZ_MERGE=1 the inputs that add
# coverage are merged back into the kept corpus, minimised.
set -eu
cd "$(dirname "$0")/.."
seconds="${1:-60}"
targets="${FUZZ_TARGETS:-FuzzReader FuzzData FuzzTargetPath FuzzMount FuzzWritableMount}"

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

kept=tests/fuzz/corpus
corpus=build-fuzz/corpus
findings=build-fuzz/findings
mkdir -p "$corpus/volumes" "$findings"
seed_src=build-fuzz/seed-src
rm -rf "$seed_src"
mkdir -p "$seed_src/empty"
build/bin/r3pak create -q "$seed_src/empty" -o "$corpus/volumes/empty.pak"
cp -R samples "$seed_src/samples"
build/bin/r3pak create -q "$seed_src/samples" -o "$corpus/volumes/samples.pak"
build/bin/r3pak create -q --no-comments "$seed_src/samples" -o "$corpus/volumes/nocomments.pak"

for target in $targets; do
    seeds="$corpus/volumes"
    [ "$target" = FuzzTargetPath ] && seeds=""
    mkdir -p "$kept/$target" "$corpus/$target.work"
    echo "== $target for $seconds s"
    log="build-fuzz/$target.log"
    status=0
    # shellcheck disable=SC2086
    build-fuzz/bin/$target "$corpus/$target.work" "$kept/$target" $seeds \
        -max_total_time="$seconds" -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1 \
        -artifact_prefix="$findings/$target-" >"$log" 2>&1 || status=$?
    grep -E "^(stat::number_of_executed_units|stat::peak_rss_mb|Done)|ERROR|SUMMARY" "$log" || true
    if [ "$status" -ne 0 ]; then
        echo "$target failed (exit $status); see $log and $findings" >&2
        exit 1
    fi
    if [ "${FUZZ_MERGE:-0}" = 1 ]; then
        rm -rf "$kept/$target.new"
        mkdir -p "$kept/$target.new"
        build-fuzz/bin/$target -merge=1 -max_len=65536 "$kept/$target.new" "$kept/$target" "$corpus/$target.work" \
            >"build-fuzz/$target.merge.log" 2>&1
        rm -rf "$kept/$target"
        mv "$kept/$target.new" "$kept/$target"
        echo "kept corpus: $(ls "$kept/$target" | wc -l) inputs"
    fi
done
