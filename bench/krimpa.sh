#!/usr/bin/env bash
# Compressor benchmark. Generates a 17 MiB mixed corpus (text, source code, binary records,
# samples, zero runs, random data) and worst-case inputs, then prints:
#   1. the fast matcher's speed over the literal reference search, both inside the encoder, on a
#      128 KiB slice of each corpus file (the reference is far too slow for 17 MiB), with the
#      outputs compared byte for byte;
#   2. the fast matcher's cost per byte on each whole file, worst cases included, to show that the
#      work per byte stays bounded;
#   3. krimpa -best against the default on a mixed corpus weighted as a cartridge is (text, code,
#      model data, samples, data that no longer compresses, edge files): total sizes, -best speed;
#   4. the default mode against the literal algorithm on one 24 MiB mixed file, whole programs
#      side by side in one run (the literal one once: it takes about a minute), outputs compared;
#   5. krimpa's time over gzip -6's on the whole corpus, one process per file for both;
#   6. both modes on every class of input on its own (text, source code, model records, samples,
#      random, long runs, mostly zero, zero runs, short repeats, window edge cases, and a 24 MiB
#      mix weighted towards compressible data): the speed of each, the worst over them;
#   7. the default mode against the literal algorithm on that compressible mix, whole programs.
# The last line sums up 6 and 7: the worst class of each mode and the ratio on the mix.
# Times are processor time (user + system), medians of RUNS runs: the machines are shared, and
# processor time is far less disturbed by neighbours than the wall clock (also printed).
# Usage: bench/krimpa.sh [build-dir]   (default build/; RUNS=5 by default)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build}")
runs=${RUNS:-5}

cmake -S "$root" -B "$build" >/dev/null
cmake --build "$build" -j2 --target krimpa krimpa_bench krimpa_corpus >/dev/null
bin=$build/bin

work=$(mktemp -d /tmp/krimpa-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT
"$bin/krimpa_corpus" "$work/corpus" "$work/worst" "$work/best" "$work/mixed24.bin"
"$bin/krimpa_corpus" --classes "$work/classes"
files=("$work"/corpus/*)
corpus_bytes=$(cat "${files[@]}" | wc -c)
echo "corpus: ${#files[@]} files, $corpus_bytes bytes"

echo
echo "== 1. matchers on 128 KiB slices (median of 3)"
"$bin/krimpa_bench" match 131072 3 "${files[@]}"

echo
echo "== 2. fast matcher per byte on whole files (median of 3)"
"$bin/krimpa_bench" fast 3 "${files[@]}" "$work"/worst/*

echo
echo "== 3. -best against the default on the mixed corpus (median of 3)"
"$bin/krimpa_bench" best 3 "$work"/best/*

median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# Prints "processor-seconds wall-seconds" for one pass of a command over every corpus file.
measure() {
    local TIMEFORMAT='%3U %3S %3R'
    { time (for f in "${files[@]}"; do "$@" "$f"; done); } 2>&1 >/dev/null | tail -1 |
        awk '{ printf "%.3f %.3f\n", $1 + $2, $3 }'
}
krimpa_one() { "$bin/krimpa" "$1" 2>/dev/null; }
gzip_one() { gzip -6 -c "$1" >"$1.gz"; }

# Processor seconds (user + system) of one command.
cpu_time() {
    local TIMEFORMAT='%3U %3S'
    { time "$@" >/dev/null 2>&1; } 2>&1 | tail -1 | awk '{ printf "%.3f\n", $1 + $2 }'
}

# Times the literal algorithm once and krimpa RUNS times on one file, as whole programs in processor
# time, compares their outputs, prints both and sets `ratio` to the literal time over krimpa's.
against_literal() {
    local file=$1 literal_cpu default_cpu same
    literal_cpu=$(cpu_time "$bin/krimpa_bench" literal "$file" "$work/literal.szp")
    : >"$work/d.txt"
    for _ in $(seq "$runs"); do
        cpu_time "$bin/krimpa" "$file" >>"$work/d.txt"
    done
    default_cpu=$(median <"$work/d.txt")
    same=$(cmp -s "$work/literal.szp" "${file%.*}.szp" && echo identical || echo DIFFERENT)
    echo "literal algorithm: processor ${literal_cpu} s; krimpa: processor ${default_cpu} s (median of $runs); output $same"
    ratio=$(awk -v l="$literal_cpu" -v d="$default_cpu" 'BEGIN { printf "%.0f", l / d }')
    rm -f "$work/literal.szp" "${file%.*}.szp"
}

echo
echo "== 4. default mode against the literal algorithm, 24 MiB mixed file, whole programs"
big="$work/mixed24.bin"
against_literal "$big"
echo "default mode speed over the literal algorithm: ${ratio}x (bar: at least 50x)"
rm -f "$big"

echo
echo "== 5. krimpa and gzip -6 on the whole corpus ($runs runs, alternating)"
: >"$work/k.txt"
: >"$work/g.txt"
for _ in $(seq "$runs"); do
    measure krimpa_one >>"$work/k.txt"
    measure gzip_one >>"$work/g.txt"
done
k_cpu=$(cut -d' ' -f1 "$work/k.txt" | median)
g_cpu=$(cut -d' ' -f1 "$work/g.txt" | median)
k_wall=$(cut -d' ' -f2 "$work/k.txt" | median)
g_wall=$(cut -d' ' -f2 "$work/g.txt" | median)
k_size=$(cat "$work"/corpus/*.szp | wc -c)
g_size=$(cat "$work"/corpus/*.gz | wc -c)
echo "krimpa:  processor ${k_cpu} s, wall ${k_wall} s, output $k_size bytes"
echo "gzip -6: processor ${g_cpu} s, wall ${g_wall} s, output $g_size bytes"
awk -v k="$k_wall" -v g="$g_wall" 'BEGIN { printf "krimpa time over gzip -6 (wall): %.2f\n", k / g }'
awk -v k="$k_cpu" -v g="$g_cpu" 'BEGIN { printf "krimpa time over gzip -6 (processor): %.2f (bar: at most 1.0)\n", k / g }'

echo
echo "== 6. both modes on every class of input, each file on its own (median of 3)"
"$bin/krimpa_bench" classes 3 "$work"/classes/* | tee "$work/classes.txt"
worst_default=$(awk '/^worst:/ { print $3 }' "$work/classes.txt")
worst_best=$(awk '/^worst:/ { print $7 }' "$work/classes.txt")

echo
echo "== 7. default mode against the literal algorithm on the compressible mix, whole programs"
against_literal "$work/classes/mix_compressible.bin"
echo "goals: default at least 20 MB/s on every class and 50 x literal on the mix; -best at least 2 MB/s on every class"
echo "krimpa: default $worst_default MB/s worst class, $ratio x literal on the compressible mix; -best $worst_best MB/s worst class"
