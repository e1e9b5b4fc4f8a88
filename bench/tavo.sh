#!/usr/bin/env bash
# Reader benchmark: tavodump (read, check and dump) on a 64 MB scene, side by side with xxd dumping the
# same file, and the peak memory of tavodump against the file size. The runs alternate so that both
# programs see the same machine load; the figures are medians.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${RUNS:-5}
megabytes=${MEGABYTES:-64}
build=${BUILD:-build}

cmake -S . -B "$build" >/dev/null
cmake --build "$build" -j2 --target tavodump gen_big_scene >/dev/null
scene=$(mktemp "${TMPDIR:-/tmp}/tavo_bench.XXXXXX")
trap 'rm -f "$scene"' EXIT
"$build"/bin/gen_big_scene "$scene" "$megabytes" >/dev/null
size=$(stat -c %s "$scene")

# The run's output must not be thrown away by the shell before it is produced: the program writes it
# to /dev/null itself through its standard output.
timed_to_null() { /usr/bin/time -f "%e %M" "$@" 2>&1 >/dev/null | tail -1; }

tavo_s=() xxd_s=() tavo_kb=()
for ((i = 0; i < runs; i++)); do
    read -r s kb < <(timed_to_null "$build"/bin/tavodump "$scene")
    tavo_s+=("$s") tavo_kb+=("$kb")
    read -r s _ < <(timed_to_null xxd "$scene")
    xxd_s+=("$s")
done

median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
t=$(median "${tavo_s[@]}")
x=$(median "${xxd_s[@]}")
kb=$(median "${tavo_kb[@]}")
echo "scene: $size bytes, $runs runs each"
echo "tavodump median: ${t} s"
echo "xxd median:      ${x} s"
awk -v t="$t" -v x="$x" -v kb="$kb" -v size="$size" 'BEGIN {
    printf "tavodump peak memory: %d KB (%.2f x file size)\n", kb, kb * 1024 / size
    printf "tavodump/xxd time ratio: %.2f, peak memory %.2f x file size\n", t / x, kb * 1024 / size
}'
