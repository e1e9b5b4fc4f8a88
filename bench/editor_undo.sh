#!/usr/bin/env bash
# Memory and time of Undo on the 64 MB benchmark scene: 100 link edits and 100 record Applies (every
# tenth with a rename), each one step, then every step undone. The bar: at most +16 MB peak memory
# for the 200 steps and at most 50 ms per undo. Three runs; the run of the median undo time is
# reported. Usage: bench/editor_undo.sh [BUILD_DIR]   (default build/)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
bench=$build/bin/editor_undo_bench
gen=$build/bin/gen_big_scene
for tool in "$bench" "$gen"; do
    [ -x "$tool" ] || { echo "editor_undo.sh: $tool is missing; build first (make build)" >&2; exit 1; }
done
work=$(mktemp -d "${TMPDIR:-/tmp}/editor-undo-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
"$gen" "$work/big.tavo" 64 >/dev/null
for run in 1 2 3; do
    "$bench" "$work/big.tavo" | tee -a "$work/log" | grep -v '^undo:' || true
done
line=$(grep '^undo:' "$work/log" | sort -t' ' -k8,8n | sed -n 2p)
awk -v line="$line" 'BEGIN {
    split(line, w, " "); mb = substr(w[4], 2) + 0; ms = w[8] + 0
    printf "bar: +16 MB peak %s, 50 ms per undo %s\n", (mb <= 16 ? "met" : "missed"), (ms <= 50 ? "met" : "missed") }'
echo "$line"
