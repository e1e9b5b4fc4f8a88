#!/usr/bin/env bash
# The scene seen in 3-D, on software rendering (Mesa's llvmpipe, the floor every user has): on a
# generated scene of about a million triangles, the time from the file to tavorender's first
# picture, and the frames per second of the editor's 3-D view at 800x600 while a real left drag
# orbits it (frames counted as swapped); beside them, in the same run and on the same virtual
# display, the frame rate of a bare clear-and-swap loop in a window of that size, the machine's
# yardstick. The orbit is measured as the view draws it (big meshes from their levels of detail) and,
# as the baseline, with every mesh drawn whole. Three runs of each, medians.
# Usage: bench/scene3d.sh [BUILD_DIR]   (default build/)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
bench=$build/bin/scene3d_bench
for tool in "$bench" "$build/bin/gen_mesh_scene" "$build/bin/tavorender" "$build/bin/tavolinks"; do
    [ -x "$tool" ] || { echo "scene3d.sh: $tool is missing; build first (make build)" >&2; exit 1; }
done
export LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe
home=$(mktemp -d "${TMPDIR:-/tmp}/scene3d-bench.XXXXXX")
trap 'rm -rf "$home"' EXIT
printf './\n\n' > "$home/.tavocnvops"
# Quitting the editor runs the board tools' kill commands: harmless stand-ins take their place.
mkdir "$home/bin"
for p in killzelk killmurn; do printf '#!/bin/sh\n' > "$home/bin/$p" && chmod +x "$home/bin/$p"; done
median() { sort -n | sed -n 2p; }

"$build/bin/gen_mesh_scene" "$home/big.tavo" 1000000 > /dev/null

: > "$home/first"
for run in 1 2 3; do
    start=$(date +%s.%N)
    "$build/bin/tavorender" "$home/big.tavo" -o "$home/picture.png" --size 800x600
    end=$(date +%s.%N)
    awk -v s="$start" -v e="$end" 'BEGIN { printf "%.3f\n", e - s }' >> "$home/first"
done
first=$(median < "$home/first")

HOME=$home PATH="$home/bin:$build/bin:$PATH" sh platform/vk/xvfb.sh run sh -c \
    'for run in 1 2 3; do "$0" --orbit "$1" 4 > /dev/null; "$0" --orbit "$1" 4 --full-detail > /dev/null
         "$0" --yardstick 3; done' \
    "$bench" "$home/big.tavo" 2> "$home/log"
triangles=$(grep -m1 '^orbit:' "$home/log" | sed 's/^orbit: \([0-9]*\) triangles.*/\1/')
orbit=$(grep '^orbit:' "$home/log" | sed 's/.* \([0-9.]*\) frames\/s.*/\1/' | median)
full=$(grep '^orbit full detail:' "$home/log" | sed 's/.* \([0-9.]*\) frames\/s.*/\1/' | median)
drawn=$(grep '^orbit:' "$home/log" | sed 's/.* \([0-9]*\) drawn in the last frame.*/\1/' | median)
fulldrawn=$(grep '^orbit full detail:' "$home/log" | sed 's/.* \([0-9]*\) drawn in the last frame.*/\1/' | median)
opened=$(grep '^orbit:' "$home/log" | sed 's/.*first frame \([0-9.]*\) s after open/\1/' | median)
yard=$(grep '^yardstick:' "$home/log" | sed 's/.* \([0-9.]*\) frames\/s/\1/' | median)

echo "tavorender, file to first picture at 800x600: $(tr '\n' ' ' < "$home/first")s, median $first s"
echo "yardstick, bare clear-and-swap at 800x600: median $yard frames/s"
awk -v o="$orbit" -v y="$yard" -v e="$opened" 'BEGIN {
    printf "editor 3-D view orbiting at 800x600: median %s frames/s (%.1f%% of the yardstick); first frame %s s after Open\n",
        o, 100 * o / y, e }'
awk -v o="$orbit" -v f="$full" -v d="$drawn" -v n="$fulldrawn" 'BEGIN {
    printf "levels of detail: %s triangles drawn a frame, median %s frames/s; full detail (the baseline): %s triangles, median %s frames/s; %.1f times the baseline\n",
        d, o, n, f, o / f }'
echo "(no separate coarser level while the pointer moves: every frame is the full-quality picture)"
awk -v f="$first" -v o="$orbit" 'BEGIN {
    printf "goals: first picture within 3 s: %s; orbit at least 20 frames/s: %s\n",
        (f <= 3 ? "met" : "missed"), (o >= 20 ? "met" : "missed") }'
echo "scene3d: $triangles triangles, first picture $first s, orbit $orbit frames/s"
