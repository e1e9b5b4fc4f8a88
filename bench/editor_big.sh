#!/usr/bin/env bash
# The editor on the 64 MB benchmark scene, through its real window on a virtual display: the time
# from Open to a window ready for input, a link drawn with the pointer and undone with Ctrl+Z (from
# the key press to the redrawn graph), Ctrl+Q to the end of the process, and the peak memory; three
# runs, medians. Goals: open 10 s, quit 1 s, 1536 MB, undo 100 ms. Then the 10,000-record open of
# bench/editor_open.sh (median of three), beside the same figure of BASELINE_BUILD when given
# (a build of the code before the change), which must not be worse.
# Usage: bench/editor_big.sh [BUILD_DIR [BASELINE_BUILD_DIR]]   (default build/)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
baseline=${2:-}
for tool in editor_big_bench editor_open_bench gen_big_scene tavolinks; do
    [ -x "$build/bin/$tool" ] || { echo "editor_big.sh: $build/bin/$tool is missing; build first (make build)" >&2; exit 1; }
done
command -v xdotool >/dev/null || { echo "editor_big.sh: xdotool is missing (scripts/deps/editor.txt)" >&2; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/editor-big-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
printf './\n\n' > "$work/.tavocnvops"
# Quit stops the board tools; stand-ins that do nothing take their place.
mkdir "$work/bin"
for p in killzelk killmurn; do printf '#!/bin/sh\n' > "$work/bin/$p" && chmod +x "$work/bin/$p"; done
"$build/bin/gen_big_scene" "$work/big.tavo" 64 >/dev/null
median() { sort -n | sed -n 2p; }

: > "$work/runs"
for run in 1 2 3; do
    HOME=$work PATH="$work/bin:$build/bin:$PATH" sh platform/vk/xvfb.sh run \
        sh -c '"$1" "$2" 2>"$3"; date +%s.%N >> "$3"' sh "$build/bin/editor_big_bench" "$work/big.tavo" "$work/log" \
        >/dev/null
    grep -q '^quit pressed' "$work/log" || { cat "$work/log" >&2; exit 1; }
    awk '/^nodes/ {n = $2} /^shown/ {s = $2} /^open/ {o = $2} /^undo/ {u = $2} /^zoom/ {z = $2} /^peak/ {m = $2}
         /^quit pressed/ {q = $3} /^[0-9.]+$/ {e = $1}
         END { printf "%d %.2f %.1f %d %.2f %.1f %d\n", n, o, u, m, e - q, z, s }' "$work/log" >> "$work/runs"
    tail -1 "$work/runs" | awk '{ printf "run: open %s s, undo %s ms, peak %s MB, quit %s s, zoom step %s ms (%s nodes shown)\n",
        $2, $3, $4, $5, $6, $7 }'
done
nodes=$(cut -d' ' -f1 "$work/runs" | head -1)
open=$(cut -d' ' -f2 "$work/runs" | median)
undo=$(cut -d' ' -f3 "$work/runs" | median)
peak=$(cut -d' ' -f4 "$work/runs" | median)
quit=$(cut -d' ' -f5 "$work/runs" | median)

# The 10,000-record figure of editor_open.sh: median of three opens, here and in the baseline.
open10k() {
    local dir=$1
    for run in 1 2 3; do
        HOME=$work PATH="$dir/bin:$PATH" sh platform/vk/xvfb.sh run "$dir/bin/editor_open_bench" 10000 2>&1 >/dev/null |
            sed -n 's/^10000 records: .*graph \([0-9.]*\) s,.*/\1/p'
    done | median
}
ours=$(open10k "$build")
if [ -n "$baseline" ]; then
    base=$(open10k "$baseline")
    awk -v a="$ours" -v b="$base" 'BEGIN {
        printf "10000 records: median open to drawn graph %s s, baseline %s s, ratio %.2f (not worse: %s)\n",
            a, b, a / b, (a <= b * 1.1 ? "met" : "missed") }'
else
    echo "10000 records: median open to drawn graph $ours s (no baseline build given)"
fi
awk -v o="$open" -v q="$quit" -v m="$peak" -v u="$undo" 'BEGIN {
    printf "goals: open <= 10 s %s, quit <= 1 s %s, peak <= 1536 MB %s, undo <= 100 ms %s\n",
        (o <= 10 ? "met" : "missed"), (q <= 1 ? "met" : "missed"), (m <= 1536 ? "met" : "missed"),
        (u <= 100 ? "met" : "missed") }'
echo "editor big: $nodes nodes, open $open s, quit $quit s, peak $peak MB, undo $undo ms"
