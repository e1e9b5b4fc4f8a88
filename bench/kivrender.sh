#!/usr/bin/env bash
# Rendering speed of kivrender: a dense 16-voice song with reverb on every voice, rendered for
# 60 s of audio at 32000 Hz stereo, timed with the mixer on and, side by side, with the mixer
# switched off (--no-mixer: the sequencer and the synthesizer's player driving run as usual, the
# output is silence), so the mixer's own cost shows. Runs alternate; medians of 5 are quoted.
# Times are processor time of the render on one core (the program is single-threaded).
#
# Usage: bench/kivrender.sh [BUILD_DIR]   (default build/; the tools and the example bank are built)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
cmake -S . -B "$build" >/dev/null
cmake --build "$build" -j2 --target kivasm kivrender music_examples >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bank="$build/examples/music/demo.bank"
samples="$build/examples/music/demo.samples"
seconds=60
runs=5

# 16 tracks, each an endless loop of eighth notes with its own wave, envelope, vibrato and reverb.
{
    echo ".envelope e 1 0 2 127 30 90 12"
    waves=(0 1 2 6)
    notes=(C4 E4 G4 B4 D5 F4 A4 C5)
    for t in $(seq 0 15); do
        echo ".track $t"
        echo "    wave ${waves[$((t % 4))]}"
        echo "    envelope e"
        echo "    reverb 90"
        echo "    volume 40"
        [[ ${waves[$((t % 4))]} == 1 ]] && echo "    trans -12" # the bass wave sounds C3 at its own rate
        echo "    pan $(((t * 17) % 256))"
        echo "    vibup 8 12 10"
        echo "    for forever"
        line="       "
        for k in 0 1 2 3 4 5 6 7; do
            line+=" ${notes[$(((k + t) % 8))]}:24"
        done
        echo "$line"
        echo "    next"
    done
} > "$work/dense.kas"
"$build/bin/kivasm" "$work/dense.kas" -o "$work/dense.song"

# The processor time (user + system) of one render, in seconds: on a shared, busy machine the
# wall clock mostly measures the other jobs, while processor time is what one core spends.
time_run() {
    local TIMEFORMAT='%3U %3S' t
    t=$( { time "$build/bin/kivrender" --bank "$bank" --samples "$samples" --seconds $seconds "$@" \
        "$work/dense.song" -o "$work/out.wav" 2>/dev/null; } 2>&1 )
    echo "$t" | awk '{printf "%.3f\n", $1 + $2}'
}

median() { sort -n | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }

on=()
off=()
for _ in $(seq $runs); do
    on+=("$(time_run)")
    off+=("$(time_run --no-mixer)")
done
on_median=$(printf '%s\n' "${on[@]}" | median)
off_median=$(printf '%s\n' "${off[@]}" | median)
speed() { echo "scale=0; $seconds / $1" | bc; }

echo "audio rendered:            $seconds s, 16 voices, reverb, 32000 Hz stereo"
echo "mixer on  (median of $runs):  $on_median s CPU -> $(speed "$on_median") x real time"
echo "mixer off (median of $runs):  $off_median s CPU -> $(speed "$off_median") x real time"
echo "mixer's own share:         $(echo "scale=1; 100 * ($on_median - $off_median) / $on_median" | bc) % of the render"
echo "render speed: $(speed "$on_median") x real time"
