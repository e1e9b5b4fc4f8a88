#!/usr/bin/env bash
# Time from Open to a laid-out, drawn graph in the editor, for generated scenes of 1,000, 3,000 and
# 10,000 linked records, on a virtual display. Three runs each; the median is printed.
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
