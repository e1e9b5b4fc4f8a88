#!/bin/bash
# Check and rewrite tools benchmark: tavocheck and tavorewrite on one scene file, side by side with xxd
# on the same file (all output to /dev/null except tavorewrite's copy of the scene).
#
#   bench/tavo_tools.sh FILE        (RUNS=5, BUILD=build by default; bench/tavo.sh calls it on its
#                                    large generated scene)
#
# Prints the median time of each tool over the median time of xxd, as elapsed and as processor time
# (user + system), and each tool's peak memory over the file size. Bars: time ratio at most 1.0,
# memory ratio at most 2.5.
set -euo pipefail

cd "$(dirname "$0")/.."
FILE=${1:?usage: bench/tavo_tools.sh FILE}
BUILD=${BUILD:-build}
RUNS=${RUNS:-5}
WORK=$(mktemp -d "${TMPDIR:-/tmp}/tavo-tools-bench.XXXXXX")
trap 'rm -rf "$WORK"' EXIT

NAME=tavo_tools.sh
source bench/measure.sh
bench_build tavocheck tavorewrite
BIN=$BUILD/bin

: >"$WORK/check" && : >"$WORK/rewrite" && : >"$WORK/xxd"
for ((i = 0; i < RUNS; i++)); do
    measure "$WORK/check" "$BIN/tavocheck" "$FILE"
    measure "$WORK/rewrite" "$BIN/tavorewrite" "$FILE" "$WORK/copy.tavo"
    measure "$WORK/xxd" xxd "$FILE"
done
cmp -s "$FILE" "$WORK/copy.tavo" || { echo "tavo_tools.sh: tavorewrite's copy differs from $FILE" >&2; exit 1; }

bytes=$(stat -c %s "$FILE")
xxd_s=$(column_median "$WORK/xxd" 1)
xxd_cpu=$(column_median "$WORK/xxd" 3)
for tool in check rewrite; do
    awk -v name="tavo$tool" -v b="$bytes" -v runs="$RUNS" -v x="$xxd_s" -v xc="$xxd_cpu" \
        -v s="$(column_median "$WORK/$tool" 1)" -v k="$(column_median "$WORK/$tool" 2)" \
        -v c="$(column_median "$WORK/$tool" 3)" 'BEGIN {
        printf "%-11s %.2f s elapsed, %.2f s processor; xxd %.2f s, %.2f s (medians of %d runs)\n", name, s, c, x, xc, runs
        printf "  %s time / xxd time     = %.2f elapsed, %.2f processor (bar 1.0)\n", name, s / x, c / xc
        printf "  %s peak memory / size  = %.2f (%.1f MB; bar 2.5)\n", name, k * 1024 / b, k / 1024
    }'
done
