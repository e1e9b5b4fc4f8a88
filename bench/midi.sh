#!/usr/bin/env bash
# kivmidi against a desktop SoundFont synthesizer: each bench song (a melody, chords with the
# pedal, drums, tempo changes with bends and swells, a small band; written by midi_bench_songs)
# is rendered by Debian's fluidsynth (fast render to file, reverb and chorus off, since the song
# sets no reverb) and by kivmidi + kivrender, with the same SoundFont and output rate, and the two
# WAV files are compared (bench/midi_compare.py): audible length, the correlation of their
# note-onset envelopes (spectral flux) and of their chroma profiles over time. Per-file figures,
# then the medians.
#
# Usage: bench/midi.sh [BUILD_DIR] [SOUNDFONT]   (default build/ and the TimGM6mb General MIDI set)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
sf2=${2:-/usr/share/sounds/sf2/TimGM6mb.sf2}
rate=32000
python=/usr/bin/python3 # Debian's, with numpy
cmake -S . -B "$build" >/dev/null
cmake --build "$build" -j2 --target kivmidi kivrender midi_bench_songs >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bin/midi_bench_songs" "$work"

results="$work/results"
: >"$results"
printf '%-8s %8s %8s %7s %7s %7s\n' song fluid_s kiv_s length onset chroma
for mid in "$work"/*.mid; do
    name=$(basename "$mid" .mid)
    fluidsynth -ni -q -R 0 -C 0 -r "$rate" -F "$work/$name.fluid.wav" "$sf2" "$mid" >/dev/null 2>&1
    "$build/bin/kivmidi" "$mid" --sf2 "$sf2" -o "$work/$name" 2>"$work/$name.warnings"
    "$build/bin/kivrender" --rate "$rate" --bank "$work/$name.bank" --samples "$work/$name.samples" \
        "$work/$name.song" -o "$work/$name.kiv.wav"
    read -r length onset chroma fluid_s kiv_s < <("$python" bench/midi_compare.py "$work/$name.fluid.wav" "$work/$name.kiv.wav")
    printf '%-8s %8s %8s %6s%% %7s %7s\n' "$name" "$fluid_s" "$kiv_s" "$length" "$onset" "$chroma"
    echo "$length $onset $chroma" >>"$results"
done

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
files=$(wc -l <"$results")
echo "midi: $files files, length within $(cut -d' ' -f1 "$results" | median)%, onset correlation $(cut -d' ' -f2 "$results" | median), chroma correlation $(cut -d' ' -f3 "$results" | median)"
