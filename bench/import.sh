#!/bin/bash
# Model import and export benchmark: tavoimport of a 1,000,000-triangle model (binary PLY) and
# tavoexport of the scene it makes to glTF, beside the Open Asset Import Library's own
# `assimp export` of the same model to glTF as the machine's yardstick (it reads the model and
# writes glTF: what tavoimport does, with a scene file in place of glTF).
#
#   bench/import.sh            (RUNS=3, COLUMNS=1000, ROWS=500, BUILD=build by default)
#
# Medians of RUNS runs each, run alternately. Goal: tavoimport at most 2x the yardstick.
set -euo pipefail

cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
RUNS=${RUNS:-3}
COLUMNS=${COLUMNS:-1000}
ROWS=${ROWS:-500}
WORK=$(mktemp -d "${TMPDIR:-/tmp}/import-bench.XXXXXX")
trap 'rm -rf "$WORK"' EXIT

NAME=import.sh
source bench/measure.sh
bench_build tavoimport tavoexport
BIN=$BUILD/bin
command -v assimp >/dev/null || { echo "import.sh: assimp is missing (package assimp-utils)" >&2; exit 1; }

model=$WORK/sheet.ply
/usr/bin/python3 bench/import_model.py "$model" "$COLUMNS" "$ROWS"
triangles=$((2 * COLUMNS * ROWS))
: >"$WORK/import" && : >"$WORK/export" && : >"$WORK/assimp"
for ((i = 0; i < RUNS; i++)); do
    measure "$WORK/import" "$BIN/tavoimport" "$model" -o "$WORK/sheet.tavo"
    measure "$WORK/export" "$BIN/tavoexport" "$WORK/sheet.tavo" -o "$WORK/back.gltf"
    measure "$WORK/assimp" assimp export "$model" "$WORK/yardstick.gltf"
done
import_s=$(column_median "$WORK/import" 1)
export_s=$(column_median "$WORK/export" 1)
assimp_s=$(column_median "$WORK/assimp" 1)
awk -v i="$import_s" -v e="$export_s" -v a="$assimp_s" -v ic="$(column_median "$WORK/import" 3)" \
    -v ac="$(column_median "$WORK/assimp" 3)" -v ik="$(column_median "$WORK/import" 2)" -v runs="$RUNS" 'BEGIN {
    printf "medians of %d runs each, run alternately\n", runs
    printf "  tavoimport / assimp export = %.2f elapsed, %.2f processor (goal at most 2)\n", i / a, ic / ac
    printf "  tavoimport peak memory %.0f MB\n", ik / 1024
}'
printf 'import: %d triangles, tavoimport %.2f s, tavoexport %.2f s, assimp export %.2f s\n' \
    "$triangles" "$import_s" "$export_s" "$assimp_s"
