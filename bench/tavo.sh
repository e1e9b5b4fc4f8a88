#!/bin/bash
# Reader benchmark: tavodump on large generated scenes, side by side with xxd on the same file.
#
#   bench/tavo.sh               (RUNS=5, MEGABYTES=64, BUILD=build by default)
#
# Prints, for a MEGABYTES scene and one a quarter of its size: the median time of tavodump (dump to /dev/null) over the
# median time of xxd (to /dev/null), both as elapsed time and as processor time (user + system; on a
# shared, loaded machine the elapsed time is mostly waiting for a processor, so the processor time
# is the steadier figure), the peak memory of tavodump over the file size, and how the time and
# memory per byte of the large scene compare with the small one (linear growth gives about 1).
# Bars: time ratio at most 1.0, memory ratio at most 2.5.
set -euo pipefail

cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
RUNS=${RUNS:-5}
MEGABYTES=${MEGABYTES:-64}
SMALL=$((MEGABYTES / 4 > 0 ? MEGABYTES / 4 : 1))
WORK=$(mktemp -d "${TMPDIR:-/tmp}/tavo-bench.XXXXXX")
trap 'rm -rf "$WORK"' EXIT

NAME=tavo.sh
source bench/measure.sh
bench_build tavodump gen_big_scene
BIN=$BUILD/bin
command -v xxd >/dev/null || { echo "tavo.sh: xxd is missing (package xxd)" >&2; exit 1; }

# bench_size MEGABYTES: runs tavodump and xxd alternately RUNS times on one generated scene and
# leaves "bytes tavodump_cpu_seconds xxd_cpu_seconds tavodump_peak_kb tavodump_seconds xxd_seconds"
# in $WORK/result.MEGABYTES.
bench_size() {
    local mb=$1 file=$WORK/scene-$1.tavo
    "$BIN/gen_big_scene" "$file" "$mb" >/dev/null
    local bytes
    bytes=$(stat -c %s "$file")
    : >"$WORK/dump" && : >"$WORK/xxd"
    for ((i = 0; i < RUNS; i++)); do
        measure "$WORK/dump" "$BIN/tavodump" "$file"
        measure "$WORK/xxd" xxd "$file"
    done
    local dump_s xxd_s dump_kb dump_cpu xxd_cpu
    dump_s=$(column_median "$WORK/dump" 1)
    xxd_s=$(column_median "$WORK/xxd" 1)
    dump_kb=$(column_median "$WORK/dump" 2)
    dump_cpu=$(column_median "$WORK/dump" 3)
    xxd_cpu=$(column_median "$WORK/xxd" 3)
    echo "$bytes $dump_cpu $xxd_cpu $dump_kb $dump_s $xxd_s" >"$WORK/result.$mb"
    awk -v b="$bytes" -v d="$dump_s" -v x="$xxd_s" -v dc="$dump_cpu" -v xc="$xxd_cpu" -v k="$dump_kb" \
        -v mb="$mb" -v runs="$RUNS" 'BEGIN {
        printf "%3d MB scene (%d bytes), medians of %d runs each, run alternately:\n", mb, b, runs
        printf "  tavodump %.2f s elapsed, %.2f s processor; xxd %.2f s elapsed, %.2f s processor\n", d, dc, x, xc
        printf "  tavodump time / xxd time     = %.2f elapsed, %.2f processor (bar 1.0)\n", d / x, dc / xc
        printf "  tavodump peak memory / size  = %.2f (%.1f MB; bar 2.5)\n", k * 1024 / b, k / 1024
    }'
}

bench_size "$MEGABYTES"
bench_size "$SMALL"
# The check and rewrite tools on the large scene, against the same bars.
BUILD=$BUILD RUNS=$RUNS bash bench/tavo_tools.sh "$WORK/scene-$MEGABYTES.tavo"

read -r big_b big_t _ big_k big_s big_x <"$WORK/result.$MEGABYTES"
read -r small_b small_t _ small_k _ _ <"$WORK/result.$SMALL"
awk -v bb="$big_b" -v bt="$big_t" -v bk="$big_k" -v sb="$small_b" -v st="$small_t" -v sk="$small_k" \
    -v small="$SMALL" -v big="$MEGABYTES" -v bs="$big_s" -v bx="$big_x" 'BEGIN {
    printf "growth %d MB -> %d MB (per byte, 1.0 = linear): processor time %.2f, memory %.2f\n",
           small, big, (bt / bb) / (st / sb), (bk / bb) / (sk / sb)
    printf "tavodump/xxd time ratio: %.2f, peak memory %.2f x file size\n", bs / bx, bk * 1024 / bb
}'
