#!/bin/bash
# Side-by-side timings of r3pak and its peers on the same generated files,
# page cache warm. Usage: bench/compare.sh [MIXED_MB] [MANY_COUNT]
# Prints a table of seconds and ratios; the corpora stay in build/bench/.
set -euo pipefail
cd "$(dirname "$0")/.."

mixed_mb="${1:-400}"
many_count="${2:-200000}"
work=build/bench
r3pak="$PWD/build/bin/r3pak"
mkdir -p "$work"

corpus() {  # kind amount
    local dir="$work/$1-$2"
    if [ ! -d "$dir" ]; then python3 bench/make-corpus.py "$1" "$dir/src" "$2" >&2; fi
    echo "$dir"
}

seconds() {  # command...: the mean of three warm runs
    hyperfine --style none --warmup 1 --runs 3 --export-json "$work/run.json" "$*" >/dev/null 2>&1 ||
        { echo "failed: $*" >&2; echo nan; return; }
    python3 -c "import json;print('%.3f' % json.load(open('$work/run.json'))['results'][0]['mean'])"
}

row() {  # label ours peer-label peer-seconds
    printf "%-34s %8s s   %-24s %8s s   ratio %s\n" "$1" "$2" "$3" "$4" \
        "$(python3 -c "print('%.2f' % ($2 / $4))" 2>/dev/null || echo '?')"
}

for kind in mixed many; do
    amount=$([ $kind = mixed ] && echo "$mixed_mb" || echo "$many_count")
    dir=$(corpus $kind "$amount")
    src="$dir/src"
    ( cd "$src" && [ -f ../peer.zip ] || zip -q -r -6 -n .dds:.ogg:.wav ../peer.zip . )
    [ -f "$dir/ours.pak" ] || "$r3pak" create -q "$src" -o "$dir/ours.pak"

    echo "== $kind ($(du -sh "$src" | cut -f1), $(find "$src" -type f | wc -l) files)"
    ours=$(seconds "rm -rf $dir/x && $r3pak extract -q $dir/ours.pak -C $dir/x")
    for peer in "unzip -q -o $dir/peer.zip -d $dir/x" "bsdtar -xf $dir/peer.zip -C $dir/x" \
                "7zz x -y -bd -bb0 -o$dir/x $dir/peer.zip" "cp -r $src $dir/x"; do
        t=$(seconds "rm -rf $dir/x && mkdir -p $dir/x && $peer")
        row "extract" "$ours" "${peer%% *}" "$t"
    done
    ours=$(seconds "$r3pak create -q $src -o $dir/bench.pak")
    t=$(seconds "rm -f $dir/bench.zip && cd $src && zip -q -r -6 -n .dds:.ogg:.wav ../bench.zip .")
    row "create" "$ours" "zip -r -6" "$t"
    t=$(seconds "rm -f $dir/bench.7z.zip && 7zz a -tzip -mx=5 -bd -bb0 $dir/bench.7z.zip $src/")
    row "create" "$ours" "7zz a -tzip -mx=5" "$t"
    ours=$(seconds "$r3pak list $dir/ours.pak >/dev/null")
    t=$(seconds "7zz l $dir/peer.zip >/dev/null")
    row "list" "$ours" "7zz l" "$t"
    t=$(seconds "unzip -l $dir/peer.zip >/dev/null")
    row "list" "$ours" "unzip -l" "$t"
    ours=$(seconds "$r3pak check --data $dir/ours.pak")
    t=$(seconds "unzip -tq $dir/peer.zip")
    row "check --data" "$ours" "unzip -t" "$t"
    t=$(seconds "bsdtar -xOf $dir/peer.zip >/dev/null")
    row "check --data" "$ours" "bsdtar -xOf" "$t"
    rm -rf "$dir/x"
done
