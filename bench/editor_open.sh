#!/usr/bin/env bash
# Time from Open to a laid-out, drawn graph in the editor, and of New after it, for generated
# scenes of 1,000, 3,000 and 10,000 linked records, on a virtual display; three runs each, medians
# printed. Then the layout beside Graphviz's dot (installed here if missing; it is no dependency
# of the kit) on generated scene-shaped graphs of 40 to 320 records: arc crossings and arcs through
# nodes of both drawings, and the time of both at 300 records, each the median of three runs.
# Usage: bench/editor_open.sh [BUILD_DIR]   (default build/)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
bench=$build/bin/editor_open_bench
for tool in "$bench" "$build/bin/vkgraphlayout" "$build/bin/tavolinks"; do
    [ -x "$tool" ] || { echo "editor_open.sh: $tool is missing; build first (make build)" >&2; exit 1; }
done
home=$(mktemp -d "${TMPDIR:-/tmp}/editor-bench-home.XXXXXX")
trap 'rm -rf "$home"' EXIT
printf './\n\n' > "$home/.tavocnvops"
median() { sort -n | sed -n 2p; }

log=$home/log
for run in 1 2 3; do
    HOME=$home PATH="$build/bin:$PATH" sh platform/vk/xvfb.sh run "$bench" 1000 3000 10000 2>>"$log" >/dev/null
done
for n in 1000 3000 10000; do
    open=$(grep "^$n records" "$log" | sed 's/.*graph \([0-9.]*\) s,.*/\1/' | median)
    new=$(grep "^$n records" "$log" | sed 's/.*after it \([0-9.]*\) s$/\1/' | median)
    echo "$n records: median open to drawn graph $open s, new after it $new s"
    eval "open$n=$open new$n=$new"
done
awk -v a="$open1000" -v b="$open10000" -v c="$open3000" -v o="$open10000" -v n="$new10000" 'BEGIN {
    printf "3000 records within 2 s: %s; growth 1000 -> 10000: %.1fx (quadratic would be 100x)\n",
        (c <= 2 ? "yes" : "no"), b / a
    printf "10000 records: open %s s (bar 0.5: %s), new %s s (bar 0.5: %s)\n",
        o, (o <= 0.5 ? "met" : "missed"), n, (n <= 0.5 ? "met" : "missed") }'

if ! command -v dot >/dev/null 2>&1; then
    apt-get install -y -qq graphviz >/dev/null
fi
field() { sed "s/.* $1 \([0-9.]*\).*/\1/"; }
echo "scene-shaped graphs: crossings and through-nodes, ours beside dot's"
total=0 dottotal=0 worst=0 through=0
for n in 40 80 120 160 200 240 300 320; do
    "$bench" --write-shaped "$n" "$home/s.tavo"
    "$build/bin/tavolinks" "$home/s.tavo" > "$home/s.arcs"
    ours=$("$build/bin/vkgraphlayout" "$home/s.arcs" | tail -1)
    "$build/bin/vkgraphlayout" --dot "$home/s.arcs" > "$home/s.dot"
    dot -Tplain "$home/s.dot" > "$home/s.plain"
    theirs=$("$build/bin/vkgraphlayout" --plain "$home/s.plain" | tail -1)
    c=$(echo "$ours" | field crossings) t=$(echo "$ours" | field through-nodes)
    dc=$(echo "$theirs" | field crossings) dt=$(echo "$theirs" | field through-nodes)
    nodes=$(echo "$ours" | sed "s/^nodes \([0-9]*\).*/\1/")
    awk -v n="$n" -v nodes="$nodes" -v c="$c" -v dc="$dc" -v t="$t" -v dt="$dt" 'BEGIN {
        printf "%3d records (%3d nodes): crossings ours %4d, dot %4d, ratio %.2f; through-nodes ours %d, dot %d\n",
            n, nodes, c, dc, (dc > 0 ? c / dc : (c > 0 ? 99 : 1)), t, dt }'
    total=$((total + c)) dottotal=$((dottotal + dc)) through=$((through + t))
    worst=$(awk -v w="$worst" -v c="$c" -v dc="$dc" 'BEGIN { r = dc > 0 ? c / dc : (c > 0 ? 99 : 1); print (r > w ? r : w) }')
    if [ "$n" = 300 ]; then
        cp "$home/s.arcs" "$home/t.arcs"
        cp "$home/s.dot" "$home/t.dot"
    fi
done
awk -v a="$total" -v b="$dottotal" -v w="$worst" -v t="$through" 'BEGIN {
    printf "total crossings ours %d, dot %d (bar: at most dot'"'"'s: %s); worst ratio %.2f (bar 1.25: %s); through-nodes ours %d (bar 0: %s)\n",
        a, b, (a <= b ? "met" : "missed"), w, (w <= 1.25 ? "met" : "missed"), t, (t == 0 ? "met" : "missed") }'

# Time at about 300 records: our layout alone (as vkgraphlayout reports it) and our whole
# program, beside dot's whole run, side by side in each of three rounds.
: > "$home/times"
for run in 1 2 3; do
    ms=$("$build/bin/vkgraphlayout" "$home/t.arcs" | tail -1 | field milliseconds)
    start=$(date +%s.%N)
    "$build/bin/vkgraphlayout" "$home/t.arcs" > /dev/null
    mid=$(date +%s.%N)
    dot -Tplain "$home/t.dot" > /dev/null
    end=$(date +%s.%N)
    awk -v ms="$ms" -v s="$start" -v m="$mid" -v e="$end" 'BEGIN { printf "%f %f %f\n", ms / 1000, m - s, e - m }' >> "$home/times"
done
layout=$(cut -d' ' -f1 "$home/times" | median)
program=$(cut -d' ' -f2 "$home/times" | median)
dottime=$(cut -d' ' -f3 "$home/times" | median)
awk -v l="$layout" -v p="$program" -v d="$dottime" 'BEGIN {
    printf "300 records: layout %.1f ms, our whole program %.1f ms, dot %.1f ms: dot / layout %.1fx (bar 10x: %s), dot / program %.1fx\n",
        l * 1000, p * 1000, d * 1000, d / l, (d / l >= 10 ? "met" : "missed"), d / p }'
