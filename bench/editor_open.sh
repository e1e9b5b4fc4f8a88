#!/usr/bin/env bash
# Time from Open to a laid-out, drawn graph in the editor, for generated scenes of 1,000, 3,000 and
# 10,000 linked records, on a virtual display. Three runs each; the median is printed. Then the arc
# crossings of our layout beside those of Graphviz's dot (installed here if missing; it is no
# dependency of the kit) on generated scenes of about 200 records.
# Usage: bench/editor_open.sh [BUILD_DIR]   (default build/)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
bench=$build/bin/editor_open_bench
[ -x "$bench" ] || { echo "editor_open.sh: $bench is missing; build first (make build)" >&2; exit 1; }
home=$(mktemp -d "${TMPDIR:-/tmp}/editor-bench-home.XXXXXX")
trap 'rm -rf "$home"' EXIT
printf './\n\n' > "$home/.tavocnvops"
log=$home/log
for run in 1 2 3; do
    HOME=$home PATH="$build/bin:$PATH" sh platform/vk/xvfb.sh run "$bench" 1000 3000 10000 2>>"$log" >/dev/null
done
for n in 1000 3000 10000; do
    median=$(grep "^$n records" "$log" | sed 's/.* \([0-9.]*\) s$/\1/' | sort -n | sed -n 2p)
    echo "$n records: median open to drawn graph $median s"
    eval "t$n=$median"
done
awk -v a="$t1000" -v b="$t10000" -v c="$t3000" 'BEGIN {
    printf "3000 records within 2 s: %s; growth 1000 -> 10000: %.1fx (quadratic would be 100x)\n",
        (c <= 2 ? "yes" : "no"), b / a }'

if ! command -v dot >/dev/null 2>&1; then
    apt-get install -y -qq graphviz >/dev/null
fi
for n in 150 200 250; do
    "$bench" --write "$n" "$home/s.tavo"
    "$build/bin/tavolinks" "$home/s.tavo" > "$home/s.arcs"
    ours=$("$build/bin/vkgraphlayout" "$home/s.arcs" | sed 's/.*crossings \([0-9]*\).*/\1/')
    "$build/bin/vkgraphlayout" --dot "$home/s.arcs" | dot -Tplain > "$home/s.plain"
    theirs=$("$build/bin/vkgraphlayout" --plain "$home/s.plain" | sed 's/.*crossings \([0-9]*\).*/\1/')
    awk -v n="$n" -v a="$ours" -v b="$theirs" 'BEGIN {
        printf "%d records: crossings ours %d, dot %d, ratio %.2f (bar 1.5)\n", n, a, b, (b > 0 ? a / b : 0) }'
done
