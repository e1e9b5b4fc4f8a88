#!/bin/bash
# First-picture benchmark of the 3-D scene model: tavorender on a generated landscape of at least a
# million triangles (tests/support/gen_mesh_scene.cpp), from the file to the PNG written, on Mesa's
# software rasteriser. Beside it, in the same run: tavodump reading the same file (the reader alone,
# the floor any picture of the file pays) and tavorender on the small example scene (the fixed cost
# of the off-screen context and the shaders). Also the scene model alone (scene3d_build_bench): the
# build of the whole drawable scene after the read (goal: well under a second) and the rebuild of one
# object, as a live edit in the editor's view does it.
#
#   bench/scene3d_render.sh          (RUNS=5, TRIANGLES=1000000, BUILD=build by default)
#
# Goal: first picture within 3 s. The last line is
#   scene3d_render: N triangles, first picture T s, reader alone R s, example scene E s
# (medians of RUNS runs, run alternately); bench/scene3d.sh takes T from it.
set -euo pipefail

cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
RUNS=${RUNS:-5}
TRIANGLES=${TRIANGLES:-1000000}
WORK=$(mktemp -d "${TMPDIR:-/tmp}/scene3d-bench.XXXXXX")
trap 'rm -rf "$WORK"' EXIT

NAME=scene3d_render.sh
source bench/measure.sh
bench_build tavorender tavodump gen_mesh_scene scene3d_build_bench
BIN=$BUILD/bin

scene=$WORK/landscape.tavo
made=$("$BIN/gen_mesh_scene" "$scene" "$TRIANGLES")
triangles=$(echo "$made" | awk '{ print $(NF - 1) }')
: >"$WORK/render" && : >"$WORK/reader" && : >"$WORK/example" && : >"$WORK/model"
for ((i = 0; i < RUNS; i++)); do
    measure "$WORK/render" "$BIN/tavorender" "$scene" -o "$WORK/landscape.png"
    measure "$WORK/reader" "$BIN/tavodump" "$scene"
    measure "$WORK/example" "$BIN/tavorender" examples/scene.tavo -o "$WORK/example.png"
    "$BIN/scene3d_build_bench" "$scene" | awk '{ print $4, $6 }' >>"$WORK/model"
done
render_s=$(column_median "$WORK/render" 1)
render_kb=$(column_median "$WORK/render" 2)
render_cpu=$(column_median "$WORK/render" 3)
reader_s=$(column_median "$WORK/reader" 1)
example_s=$(column_median "$WORK/example" 1)
build_s=$(column_median "$WORK/model" 1)
rebuild_s=$(column_median "$WORK/model" 2)
awk -v n="$triangles" -v b="$(stat -c %s "$scene")" -v t="$render_s" -v c="$render_cpu" -v k="$render_kb" \
    -v r="$reader_s" -v e="$example_s" -v runs="$RUNS" -v mb="$build_s" -v mr="$rebuild_s" 'BEGIN {
    printf "%d-triangle landscape (%d bytes), 640x480, medians of %d runs each, run alternately:\n", n, b, runs
    printf "  tavorender %.2f s elapsed (%.2f s processor, peak %.0f MB; goal 3 s)\n", t, c, k / 1024
    printf "  tavodump (reader alone) %.2f s; tavorender of the example scene %.2f s\n", r, e
    printf "  first picture / reader alone = %.2f\n", t / r
    printf "  scene model: build %.3f s (goal well under 1 s), rebuild of one object %.3f s\n", mb, mr
    printf "scene3d_render: %d triangles, first picture %.2f s, reader alone %.2f s, example scene %.2f s\n", n, t, r, e
}'
